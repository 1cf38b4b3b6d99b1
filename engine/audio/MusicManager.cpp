// Until the stream player is built, tracks are accepted and not heard.
#include "engine/audio/MusicManager.h"

namespace {
MusicManager* g_musicManager = nullptr;
}

MusicManager* MusicManager::Instance()
{
    if (g_musicManager == nullptr) g_musicManager = new MusicManager();
    return g_musicManager;
}

void MusicManager::DestroyInstance()
{
    delete g_musicManager;
    g_musicManager = nullptr;
}

void MusicManager::Play(const std::string&) {}
void MusicManager::StopAll() {}

void MusicManager::OnDeactivate()
{
    keptVolume = volume;
    volume = 0.0f;
}

void MusicManager::OnActivate() { volume = keptVolume; }
void MusicManager::EnableMusic() { musicFactor = 1.0f; }
void MusicManager::DisableMusic() { musicFactor = 0.0f; }
