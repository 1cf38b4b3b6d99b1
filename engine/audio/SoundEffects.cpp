// Until the audio is built, sounds are accepted and not heard.
#include "engine/audio/SoundEffects.h"

namespace {
SoundEffects* g_soundEffects = nullptr;
}

SoundEffects* SoundEffects::Instance()
{
    if (g_soundEffects == nullptr) g_soundEffects = new SoundEffects();
    return g_soundEffects;
}

std::int32_t SoundEffects::Init(HWND) { return 1; }
std::int32_t SoundEffects::Play(const std::string&) { return 1; }
void SoundEffects::StopAll() {}

void SoundEffects::Shutdown()
{
    delete g_soundEffects;
    g_soundEffects = nullptr;
}
