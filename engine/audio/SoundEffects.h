// Short WAV sounds by resource name, overlapping, never interrupting music.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/Win32Types.h"

class SoundEffects {
public:
    static SoundEffects* Instance();

    std::int32_t Init(HWND window);
    std::int32_t Play(const std::string& name);
    void StopAll();
    // The process-wide switch: 0 silences every sound effect.
    void SetEnabled(std::int32_t on) { enabled_ = on; }
    std::int32_t IsEnabled() const { return enabled_; }
    // Closes the audio and deletes the singleton.
    void Shutdown();

private:
    SoundEffects() = default;
    std::int32_t enabled_ = 1;
};
