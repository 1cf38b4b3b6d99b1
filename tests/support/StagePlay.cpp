/*
 * Runs the play field on a fake clock and a temporary game folder. The constructor redirects the
 * module folder before it fetches the play field; Start must come before the ticks, as it writes
 * the map and starts the world. The managers are singletons shared by the whole process, so the
 * destructor destroys them and the next test gets new ones.
 */
#include "tests/support/StagePlay.h"

#include "engine/animation/AnimationLibrary.h"
#include "engine/audio/MusicManager.h"
#include "engine/audio/SoundEffects.h"
#include "engine/input/Controls.h"
#include "engine/input/FrameTimer.h"
#include "game/flow/GameConfig.h"
#include "game/ball/CellKinds.h"
#include "game/play/WorldMapFile.h"
#include "platform/win32/Win32Testing.h"
#include "tests/support/KeyInput.h"

StagePlay::StagePlay(std::uint32_t clockStart) : clock(clockStart)
{
    platform_testing::SetModuleFolder(folder.Slashed());
    platform_testing::ClearKeyboard();
    field = PlayField::Instance();
}

StagePlay::~StagePlay()
{
    platform_testing::ClearKeyboard();
    platform_testing::SetModuleFolder("");
    MusicManager::Instance()->StopAll();
    MusicManager::DestroyInstance();
    SoundEffects::Instance()->Shutdown();
    PlayField::DestroyInstance();
    AnimationLibrary::DestroyInstance();
    Controls::DestroyInstance();
    FrameTimer::DestroyInstance();
    GameConfig::DestroyInstance();
}

void StagePlay::Start(int world, std::uint32_t settings)
{
    // The map file is written first so that it is in place when StartWorld runs.
    map.Write(nullptr, WorldMapFileName(world));
    GameConfig::Instance()->settingsWord = settings;
    field->StartWorld({world, 0, nullptr, 0, 0, 3, 0});
}

int StagePlay::Tick(const std::vector<int>& keys, std::uint32_t ms)
{
    // The clock moves before the frame timer ticks, so this tick already sees the `ms` that
    // passed.
    clock.Advance(ms);
    return TickWithKeys(keys, [this] {
        FrameTimer::Instance()->Tick();
        return field->Update();
    });
}

int StagePlay::TickUntil(std::int32_t state, int limit)
{
    // It ticks before it looks, so a state that already holds still costs one tick and the least
    // result is 1.
    for (int n = 1; n <= limit; ++n) {
        Tick();
        if (field->state == state) return n;
    }
    return -1;
}

int StagePlay::PressAndRelease(int key)
{
    Tick({key});
    return Tick();
}

void BuildShaft(WorldMapBuilder& map, int stage, float seconds)
{
    map.SetStageTime(stage, seconds);
    map.SetStart(stage, 10, 10);
    // This count has to agree with the number of checkers placed below.
    map.Block(stage).header.checkerCount = 2;
    map.PlaceLargeObject(stage, 10, 13, KIND_CHECKER);
    map.PlaceLargeObject(stage, 10, 17, KIND_CHECKER);
    map.PlaceLargeObject(stage, 10, 21, KIND_GOAL_GATE);
}
