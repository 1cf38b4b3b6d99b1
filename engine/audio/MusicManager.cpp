/*
 * Maps names to stream players and keeps one track sounding. Play finds or loads the track, sets
 * its volume, starts it and pauses the one displaced from the started list. Volume changes go
 * through ApplyVolume to every player, as the product of volume and musicFactor.
 */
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

MusicManager::~MusicManager()
{
    DeleteAllPlayers();
    started.clear();
}

void MusicManager::DeleteAllPlayers() { tracks_.clear(); }

int MusicManager::Load(const std::string& name, const char*)
{
    if (tracks_.find(name) != tracks_.end()) return 1;
    // The track is stored before it is opened, so a failed open is not tried again: the next Load
    // finds the name and returns 1.
    MusicTrack& track = tracks_[name];
    track.name = name;
    track.player = std::make_unique<OggStreamPlayer>();
    if (track.player->Open(name) == 0) return 0;
    return 1;
}

int MusicManager::LoadByString(const std::string& name) { return Load(name, nullptr); }

MusicTrack* MusicManager::GetOrLoad(const std::string& name)
{
    if (name.empty()) return nullptr;
    auto it = tracks_.find(name);
    if (it == tracks_.end()) {
        Load(name, nullptr);
        it = tracks_.find(name);
    }
    return it == tracks_.end() ? nullptr : &it->second;
}

MusicTrack* MusicManager::GetOrLoadByString(const std::string& name) { return GetOrLoad(name); }

void MusicManager::Play(const std::string& name)
{
    MusicTrack* track = GetOrLoad(name);
    if (track == nullptr) return;
    if (track->player->GetState() == OGG_PLAYING) return;
    // Pause leaves a player at volume 0, so the volume has to be set again before it resumes.
    track->player->SetVolume(volume * musicFactor);
    track->player->Play();
    started.push_back(name);
    // After A, playing B makes the list A, B; A is taken off and paused, leaving B.
    if (started.size() >= 2) {
        const std::string oldest = started.front();
        started.pop_front();
        MusicTrack* before = GetOrLoadByString(oldest);
        if (before != nullptr) before->player->Pause();
    }
}

void MusicManager::StopAll()
{
    for (auto& [name, track] : tracks_) {
        // Stop waits for the player's thread to end, so this call can block for a moment.
        track.player->Stop();
        track.player.reset();
    }
    started.clear();
    tracks_.clear();
}

void MusicManager::ApplyVolume()
{
    for (auto& [name, track] : tracks_) track.player->SetVolume(musicFactor * volume);
}

// A second deactivation before the next activation keeps the volume saved by
// the first, so the activation brings the music back.
void MusicManager::OnDeactivate()
{
    if (!inactive_) keptVolume = volume;
    inactive_ = true;
    volume = 0.0f;
    ApplyVolume();
}

void MusicManager::OnActivate()
{
    inactive_ = false;
    volume = keptVolume;
    ApplyVolume();
}

void MusicManager::EnableMusic()
{
    musicFactor = 1.0f;
    ApplyVolume();
}

void MusicManager::DisableMusic()
{
    // A factor apart from volume lets music stay off across a deactivation and activation.
    musicFactor = 0.0f;
    ApplyVolume();
}
