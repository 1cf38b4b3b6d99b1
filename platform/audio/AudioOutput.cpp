// SDL's audio device, opened once on first use; its callback pulls the mix.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <mutex>

#include "platform/audio/AudioTesting.h"
#include "platform/audio/Mixer.h"

namespace {

std::mutex g_outputMutex;
bool g_tried = false;
bool g_present = false;
bool g_manual = false;
SDL_AudioDeviceID g_device = 0;

// SDL passes the length in bytes; dividing by the size of one sample per channel gives frames, so
// 4096 bytes of 16-bit stereo ask for 1024.
void SDLCALL MixCallback(void*, Uint8* stream, int length)
{
    platform_audio::Mixer::Instance().Render(reinterpret_cast<std::int16_t*>(stream),
                                             length / static_cast<int>(sizeof(std::int16_t) * platform_audio::MIX_CHANNELS));
}

void CloseOutput()
{
    if (g_device != 0) SDL_CloseAudioDevice(g_device);
    g_device = 0;
}

}  // namespace

namespace platform_audio {

// The first call decides for good: after a failure g_tried is set while g_present stays false, so
// later calls return false without trying the device again.
bool EnsureOutput()
{
    std::lock_guard<std::mutex> lock(g_outputMutex);
    if (g_tried) return g_present;
    g_tried = true;
    if (g_manual) {
        g_present = true;
        return true;
    }
    // The mixer must exist before the device can call it, and outlive it.
    Mixer::Instance();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = MIX_RATE;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = MIX_CHANNELS;
    wanted.samples = MIX_PERIOD_FRAMES;
    wanted.callback = MixCallback;
    SDL_AudioSpec obtained{};
    // Allowing no changes makes SDL convert from the requested format itself, so the callback can
    // count on 16-bit samples at MIX_RATE. The device opens paused.
    g_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (g_device == 0) return false;
    // Registered after the mixer was constructed, so at exit it runs before the mixer's destructor
    // and ends the callbacks first.
    std::atexit(CloseOutput);
    SDL_PauseAudioDevice(g_device, 0);
    g_present = true;
    return true;
}

}  // namespace platform_audio

namespace platform_testing {

void UseManualAudio()
{
    std::lock_guard<std::mutex> lock(g_outputMutex);
    g_manual = true;
}

}  // namespace platform_testing
