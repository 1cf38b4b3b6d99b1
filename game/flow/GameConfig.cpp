#include "game/flow/GameConfig.h"

#include "engine/audio/MusicManager.h"
#include "engine/audio/SoundEffects.h"
#include "engine/graphics/LowResolution.h"
#include "game/flow/Game.h"

namespace {
GameConfig* g_gameConfig = nullptr;
}

GameConfig* GameConfig::Instance()
{
    if (g_gameConfig == nullptr) g_gameConfig = new GameConfig();
    return g_gameConfig;
}

void GameConfig::DestroyInstance()
{
    delete g_gameConfig;
    g_gameConfig = nullptr;
}

void GameConfig::SetFlags(std::uint32_t word)
{
    settingsWord = word;
    Apply();
}

void GameConfig::ResetData()
{
    Game::Instance()->ResetSaveData();
    settingsWord = (settingsWord & CONFIG_LOW_RESOLUTION) | CONFIG_DEFAULT;
}

void GameConfig::Apply()
{
    if (settingsWord & CONFIG_MUSIC_OFF) MusicManager::Instance()->DisableMusic();
    else MusicManager::Instance()->EnableMusic();
    SoundEffects::Instance()->SetEnabled((settingsWord & CONFIG_SOUND_OFF) ? 0 : 1);
    // The graphics side reads the low-resolution bit from here on; the display
    // changes only when the device is made or Graphics::ChangeResolution runs.
    SetLowResolutionMode((settingsWord & CONFIG_LOW_RESOLUTION) ? 1 : 0);
}
