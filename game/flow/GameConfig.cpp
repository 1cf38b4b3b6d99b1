#include "game/flow/GameConfig.h"

#include "engine/audio/MusicManager.h"
#include "engine/audio/SoundEffects.h"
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
}
