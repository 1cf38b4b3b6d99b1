/*
 * Sets up the game's singletons for a test of whole modes and destroys them at the end. Time moves
 * only through the fake clock, which Tick advances before running one update with the given keys.
 * The other helpers are built on Tick and read the play field's state to decide when to stop.
 */
#include "tests/support/ModePlay.h"

#include "engine/animation/AnimationLibrary.h"
#include "engine/audio/MusicManager.h"
#include "engine/audio/SoundEffects.h"
#include "engine/graphics/Graphics.h"
#include "engine/input/Controls.h"
#include "engine/input/FrameTimer.h"
#include "game/flow/GameConfig.h"
#include "game/play/WorldMapFile.h"
#include "platform/win32/Win32Testing.h"
#include "tests/support/KeyInput.h"
#include "tests/support/StagePlay.h"
#include "tools/writers/MapWriter.h"

ModePlay::ModePlay(std::uint32_t clockStart) : clock(clockStart)
{
    platform_testing::SetModuleFolder(folder.Slashed());
    platform_testing::ClearKeyboard();
    Controls::Instance()->Init(nullptr);
    game = Game::Instance();
    game->ResetSaveData();  // fresh records, as a start without a save file
    field = PlayField::Instance();
    FrameTimer::Instance()->Reset();
}

ModePlay::~ModePlay()
{
    platform_testing::ClearKeyboard();
    platform_testing::SetModuleFolder("");
    MusicManager::Instance()->StopAll();
    MusicManager::DestroyInstance();
    SoundEffects::Instance()->Shutdown();
    Game::DestroyInstance();
    AnimationLibrary::DestroyInstance();
    Controls::DestroyInstance();
    FrameTimer::DestroyInstance();
    GameConfig::DestroyInstance();
}

void ModePlay::WriteShaftWorlds(float seconds)
{
    // One file for each world number from -1 to 7, nine in all, with every stage a shaft.
    for (int world = -1; world <= 7; ++world) {
        WorldMapBuilder map;
        for (int stage = 0; stage < STAGES_PER_WORLD; ++stage) BuildShaft(map, stage, seconds);
        map.Write(nullptr, WorldMapFileName(world));
    }
}

int ModePlay::Tick(const std::vector<int>& keys, std::uint32_t ms)
{
    clock.Advance(ms);
    return TickWithKeys(keys, [this] { return game->Update(); });
}

int ModePlay::TickUntilPhase(std::int32_t phase, int limit)
{
    for (int n = 1; n <= limit; ++n) {
        // Ticks before checking, so the result is at least 1 even if the phase was already
        // reached.
        Tick();
        if (game->modePhase == phase) return n;
    }
    return -1;
}

int ModePlay::PressAndRelease(int key)
{
    // The result of the press is dropped; callers get that of the release tick.
    Tick({key});
    return Tick();
}

int ModePlay::ClearStage(std::uint32_t elapsedMs)
{
    // The bound turns a stage that never clears into -1 instead of an endless test.
    for (int n = 0; n < 2000 && field->state != PLAY_STAGE_CLEAR; ++n) Tick();
    if (field->state != PLAY_STAGE_CLEAR) return -1;
    // Replaces the measured time once the stage is cleared, so a test can choose the time that
    // later code reads.
    if (elapsedMs != 0) field->elapsed[field->stage] = elapsedMs;
    while (field->clearFrame < 75) Tick();
    return PressAndRelease(MODE_KEY_LEFT);
}

int ModePlay::LoseStage()
{
    // Leaves no luck and almost no time, then lets normal ticks bring about the game over.
    field->luck = 0;
    field->timeLeft = 1;
    for (int n = 0; n < 2000 && field->state != PLAY_GAME_OVER; ++n) Tick();
    if (field->state != PLAY_GAME_OVER) return -1;
    return PressAndRelease(MODE_KEY_LEFT);
}
