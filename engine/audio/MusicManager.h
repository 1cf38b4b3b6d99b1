// Music by resource name: one stream player per track, one track sounding.
// Starting a track pauses the one started before it; asked for again, that
// one resumes where it stopped. Every player gets volume x music factor.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/OggStreamPlayer.h"

struct MusicTrack {
    std::string name;
    std::unique_ptr<OggStreamPlayer> player;
};

class MusicManager {
public:
    static constexpr float MASTER_VOLUME = 0.4f;

    static MusicManager* Instance();
    static void DestroyInstance();

    // Starts or resumes the track unless it is playing; pauses the one before.
    void Play(const std::string& name);
    // Stops and forgets every track.
    void StopAll();
    void OnDeactivate();
    void OnActivate();
    void EnableMusic();
    void DisableMusic();

    // Makes the track of an unknown name (a new player, opened on the name);
    // 0 when opening fails, the track staying silent in the map.
    int Load(const std::string& name, const char* secondName);
    int LoadByString(const std::string& name);
    // The track of that name, loaded first if unknown; null for an empty name.
    MusicTrack* GetOrLoad(const std::string& name);
    MusicTrack* GetOrLoadByString(const std::string& name);
    void DeleteAllPlayers();

    float volume = MASTER_VOLUME;
    float keptVolume = MASTER_VOLUME;
    float musicFactor = 1.0f;
    // Names that started a track and were not displaced, oldest first.
    std::list<std::string> started;

private:
    MusicManager() = default;
    ~MusicManager();
    void ApplyVolume();

    std::map<std::string, MusicTrack> tracks_;
    // Set between a deactivation and the next activation.
    bool inactive_ = false;
};
