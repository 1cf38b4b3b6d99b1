// Short WAV sounds by resource name, overlapping, never interrupting music.
// Loaded on first use or handed over by the animation reader, counted per
// load, played as secondary segments through DirectMusic.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/dmusic/DirectMusic.h"
#include "platform/win32/Win32Types.h"

struct SoundEntry {
    std::string name;
    std::int32_t referenceCount = 0;
    IDirectMusicSegment8* segment = nullptr;
    IDirectMusicAudioPath8* audioPath = nullptr;
    unsigned char* wavBytes = nullptr;  // the whole WAV file (new[]), owned by the entry
};

class SoundEffects {
public:
    static SoundEffects* Instance();

    // Sets DirectMusic up. Leaves the sound switch as the settings left it.
    std::int32_t Init(HWND window);
    // Plays the sound, loading it first if needed; 1 at once while sound is off.
    std::int32_t Play(std::string_view name);
    // Loads from the resource loader, or counts one more load of a loaded name.
    IDirectMusicSegment8* Load(const std::string& name, const std::string& secondName);
    // As Load with the caller's bytes (new[]), which this takes over: freed at
    // once when the name is already loaded or the sound cannot be made.
    IDirectMusicSegment8* LoadFromMemory(const std::string& name, unsigned char* bytes, int size);
    // Drops one load; the last releases the sound. 1 if the name was loaded.
    std::int32_t Unload(std::string_view name);
    // Stops every sound effect (music goes on); called when play pauses.
    void StopAll();
    // Plays and empties the pending queue (nothing ever adds to it).
    void PlayQueued();
    // The process-wide switch: 0 silences every sound effect.
    void SetEnabled(std::int32_t on);
    std::int32_t IsEnabled() const;
    // Loads not yet unloaded, 0 for a name not loaded.
    std::int32_t ReferenceCount(std::string_view name) const;
    // Closes DirectMusic, releases every sound and deletes the singleton.
    void Shutdown();

private:
    SoundEffects() = default;
    ~SoundEffects() = default;
    IDirectMusicSegment8* MakeSound(const std::string& name, unsigned char* bytes, int size);
    void Release(SoundEntry& entry);

    // Looked up without a string of their own: an animation's sound layers
    // play on every drawn frame.
    std::map<std::string, SoundEntry, std::less<>> sounds_;
    std::deque<SoundEntry*> pending_;
};
