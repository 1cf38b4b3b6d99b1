// Music by resource name: one stream player per track, one track sounding.
#pragma once

#include <string>

class MusicManager {
public:
    static MusicManager* Instance();
    static void DestroyInstance();

    void Play(const std::string& name);
    void StopAll();
    void OnDeactivate();
    void OnActivate();
    void EnableMusic();
    void DisableMusic();

    float volume = 0.4f;
    float keptVolume = 0.4f;
    float musicFactor = 1.0f;

private:
    MusicManager() = default;
};
