// Starting a world, moving on to the next stage or world, resuming after a
// won roulette, and what the map's numbers can and cannot do to that.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/input/FrameTimer.h"
#include "game/ball/CellKinds.h"
#include "game/flow/GameConfig.h"
#include "game/play/PlayField.h"
#include "platform/crt/Random.h"
#include "platform/win32/Win32Testing.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempFolder.h"
#include "tools/writers/MapWriter.h"

namespace {

// Checks what the start calls leave in the one PlayField. The fixture builds a four-stage map in
// memory; a test then changes its numbers, writes it to disk, sets the settings word and calls
// StartWorld, AdvanceStage, StartNextWorld or ResumeAfterRoulette. That order matters, as a start
// takes its tiles and times from the written file and its difficulty from the settings word. The
// field and the settings word are singletons, so a value set for one case stays until something
// overwrites it.
constexpr PlayStartArgs LIVE_WORLD_1 = {0, 0, nullptr, 0, 0, 3, 0};

class PlayFieldLifecycle : public ::testing::Test {
protected:
    // The four stages differ in time, start column and tile, so a start that loads the wrong stage
    // shows in all three. Nothing is written yet, which lets a test alter the map first.
    void SetUp() override
    {
        platform_testing::SetModuleFolder(folder.Slashed());
        field = PlayField::Instance();
        for (int s = 0; s < STAGES_PER_WORLD; ++s) {
            map.SetStageTime(s, 60.0f - 5.0f * static_cast<float>(s));  // 60, 55, 50, 45
            map.SetStart(s, 10 + s, 20);
            map.SetTile(s, 3, 4, static_cast<std::uint32_t>(66 + s) | SINGLE_CELL_OBJECT);
        }
    }
    void TearDown() override { platform_testing::SetModuleFolder(""); }

    // World index n is read from world(n+1).tqe, so index 2 needs world3.tqe. A failed ASSERT
    // leaves just this helper, and the test runs on without its map.
    void WriteWorld(const char* file = "world1.tqe") { ASSERT_EQ(map.Write(nullptr, file), 1); }
    void SetSettings(std::uint32_t word) { GameConfig::Instance()->settingsWord = word; }

    void ExpectStageStarted(int stage)
    {
        EXPECT_EQ(field->stage, stage);
        EXPECT_EQ(field->state, PLAY_READY_GO);
        EXPECT_EQ(field->power, 1);
        EXPECT_EQ(field->drumAngle, 0);
        EXPECT_EQ(field->drumSpin, 0);
        EXPECT_EQ(field->boardAngle, 0.0f);
        EXPECT_EQ(field->frameTick, 0u);
        EXPECT_EQ(field->checkersPassed, 0);
        EXPECT_EQ(field->gauge, 0);
        EXPECT_EQ(field->gaugeAccumulator, 0);
        EXPECT_TRUE(field->timedCells.empty());
        EXPECT_TRUE(field->floatingMessages.empty());
        EXPECT_TRUE(field->gaugeFullMessage.animation.empty());
        EXPECT_EQ(CellKindOf(field->CellAt(3, 4).kind), 66 + stage);  // this stage's tiles
        EXPECT_EQ(field->CellAt(3, 4).state, 0u);
        // A cell is 40 units wide and the ball starts at its centre: column 10 gives 40 * 10 + 20
        // = 420, and row 20 gives 820.
        EXPECT_EQ(field->balls.GetMainPosition().x, 40.0f * static_cast<float>(10 + stage) + 20.0f);
        EXPECT_EQ(field->balls.GetMainPosition().y, 820.0f);
        EXPECT_EQ(field->timeAtStageStart, field->timeLeft);
    }

    TempFolder folder;
    FakeClock clock{123456};
    WorldMapBuilder map;
    PlayField* field = nullptr;
};

TEST_F(PlayFieldLifecycle, ConstructedWithAMainBall)
{
    EXPECT_EQ(field->balls.GetMainPosition().x, 400.0f);
    EXPECT_EQ(field->balls.GetMainPosition().y, 300.0f);
    EXPECT_EQ(field->stage, 0);
    EXPECT_EQ(field->gaugeBarScale, 1.0f);
    EXPECT_EQ(field->bestTime, 0u);
    EXPECT_EQ(field->timeLeft, 0u);
    EXPECT_EQ(field->balls.MainBall()->barrierLevel, 0);  // nothing stray is drawn before the first step
}

// The time is cut to whole milliseconds first and then multiplied by 4 on the easiest difficulty:
// 12.3456 s becomes 12345, and 12345 * 4 = 49380, where multiplying first would give 49382.
TEST_F(PlayFieldLifecycle, WorldStartByDifficulty)
{
    struct Case {
        std::uint32_t settings;
        float stageTime;
        std::uint32_t timeLeft;
        int luck;
        int bombs;
    };
    const Case cases[] = {
        {0x10, 60.0f, 240000, 5, 3},
        {0x11, 60.0f, 60000, 3, 3},
        {0x12, 60.0f, 60000, 0, 3},
        {0x13, 60.0f, 60000, 0, 3},  // a damaged settings word counts as the hardest
        {0x10, 12.3456f, 49380, 5, 3},
        {0x11, 12.3456f, 12345, 3, 3},
        {0x11 | CONFIG_INFINITE_BOMBS, 60.0f, 60000, 3, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.settings << " " << c.stageTime);
        map.SetStageTime(0, c.stageTime);
        WriteWorld();
        SetSettings(c.settings);
        // Leftovers of an earlier run, in other stages' slots too, so that a start which clears
        // just its own stage fails.
        field->recording.push_back({});
        field->elapsed[2] = 5;
        field->cleared[1] = 1;
        field->boardAngle = 30.0f;
        field->gauge = 7;
        // Gives each case its own seed; with the clock standing still, a seed kept from the case
        // before would pass.
        clock.Advance(1000);
        field->StartWorld(LIVE_WORLD_1);
        ExpectStageStarted(0);
        EXPECT_EQ(field->timeLeft, c.timeLeft);
        EXPECT_EQ(field->luck, c.luck);
        EXPECT_EQ(field->bombs, c.bombs);
        // bombs is 3 here all the same: 0 stands for no recorded count, and a replay started with
        // 0 gets the same 3.
        EXPECT_EQ(field->bombsAtStageStart, 0);  // live play: the default
        EXPECT_EQ(field->live, 1u);
        EXPECT_EQ(field->seed, clock.now);
        EXPECT_TRUE(field->recording.empty());
        EXPECT_EQ(field->elapsed[2], 0u);
        EXPECT_EQ(field->cleared[1], 0);
        EXPECT_EQ(field->infiniteBombs, c.settings & CONFIG_INFINITE_BOMBS);
    }

    // The seed is the clock, and the random generator starts from it.
    GameSrand(clock.now);
    // The first number after seeding. The start must lead to the same one, so this also fails if
    // StartWorld draws from the generator after seeding it.
    const int expected = GameRand();
    field->StartWorld(LIVE_WORLD_1);
    EXPECT_EQ(GameRand(), expected);

    SetSettings(0x11 | CONFIG_FAST_BALL);
    field->StartWorld(LIVE_WORLD_1);
    EXPECT_EQ(field->fastBall, CONFIG_FAST_BALL);
    EXPECT_EQ(field->balls.fast, 1);
    EXPECT_EQ(field->balls.MainBall()->speedLimit, FAST_SPEED_LIMIT);
}

// A non-null header makes the start a replay: live becomes 0, and bombs, time and both flags come
// from the arguments. The header's seed goes to the generator, while field->seed and the recording
// stay as they were.
TEST_F(PlayFieldLifecycle, ReplayStartTakesTheRecordedValues)
{
    WriteWorld("world3.tqe");
    SetSettings(0x11 | CONFIG_INFINITE_BOMBS);  // the replay's own flags count, not the settings
    struct Case {
        std::int32_t bombsAtStart;
        std::uint32_t infinite;
        std::int32_t bombs;
    };
    // Infinite bombs override the recorded count and give 13. Otherwise 0 or less means the
    // default of 3, and 99 is cut to 13.
    const Case cases[] = {{5, 0, 5}, {0, 0, 3}, {5, 1, 13}, {0, 1, 13}, {99, 0, 13}, {-4, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bombsAtStart << " infinite " << c.infinite);
        ReplayHeader header = {};
        header.seed = 777;
        field->seed = 42;
        field->recording.assign(1, {});
        const PlayStartArgs args = {2, 2, &header, c.infinite, CONFIG_FAST_BALL, c.bombsAtStart, 33333};
        field->StartWorld(args);
        ExpectStageStarted(2);
        EXPECT_EQ(field->world, 2);
        EXPECT_EQ(field->bombs, c.bombs);
        EXPECT_EQ(field->timeLeft, 33333u);
        EXPECT_EQ(field->live, 0u);
        EXPECT_EQ(field->seed, 42u);  // left alone
        EXPECT_EQ(field->recording.size(), 1u);
        EXPECT_EQ(field->balls.MainBall()->speedLimit, FAST_SPEED_LIMIT);
    }
    ReplayHeader header = {};
    header.seed = 777;
    GameSrand(777);
    const int expected = GameRand();
    field->StartWorld({2, 1, &header, 0, 0, 0, 0});
    EXPECT_EQ(GameRand(), expected);
    EXPECT_EQ(field->timeLeft, 55000u);  // time 0: from the map

    // A replay file naming a stage a world does not have starts its last one.
    field->StartWorld({2, 9, &header, 0, 0, 0, 0});
    // Stages run from 0 to 3, so 9 is cut to 3, and -1 below is raised to 0.
    EXPECT_EQ(field->stage, 3);
    field->StartWorld({2, -1, &header, 0, 0, 0, 0});
    EXPECT_EQ(field->stage, 0);
}

// AdvanceStage marks the current stage cleared and adds the next one's time to what is left: 1000
// + 55000 * 4 = 221000 on the easiest difficulty, 1000 + 55000 = 56000 on the middle one, nothing
// on the hardest. It returns 0 while a stage follows.
TEST_F(PlayFieldLifecycle, NextStageAddsTimeByDifficulty)
{
    WriteWorld();
    struct Case {
        std::uint32_t settings;
        std::uint32_t timeLeft;
    };
    // 1000 ms left at the clear; stage 1 is 55 s.
    const Case cases[] = {{0x10, 221000}, {0x11, 56000}, {0x12, 1000}, {0x13, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        SetSettings(c.settings);
        field->StartWorld(LIVE_WORLD_1);
        field->timeLeft = 1000;
        field->bombs = 7;
        field->luck = 2;
        field->elapsed[0] = 4321;
        field->checkersPassed = 3;
        field->recording.push_back({});
        field->floatingMessages.push_back({});
        EXPECT_EQ(field->AdvanceStage(), 0);
        ExpectStageStarted(1);
        EXPECT_EQ(field->timeLeft, c.timeLeft);
        EXPECT_EQ(field->bombs, 7);  // kept
        EXPECT_EQ(field->bombsAtStageStart, 7);
        EXPECT_EQ(field->luck, 2);
        EXPECT_EQ(field->elapsed[0], 4321u);
        EXPECT_EQ(field->cleared[0], 1);
        EXPECT_TRUE(field->recording.empty());
    }
    SetSettings(0x11 | CONFIG_INFINITE_BOMBS);
    field->StartWorld(LIVE_WORLD_1);
    field->bombs = 4;
    field->AdvanceStage();
    EXPECT_EQ(field->bombs, 13);
}

// The stage number reaches 4, one past the last index, and stays there. The call then returns 1
// and starts nothing, leaving the next step to the caller.
TEST_F(PlayFieldLifecycle, LastStageClearedEndsTheWorld)
{
    WriteWorld();
    SetSettings(0x11);
    field->StartWorld(LIVE_WORLD_1);
    for (int s = 0; s < 3; ++s) ASSERT_EQ(field->AdvanceStage(), 0);
    ExpectStageStarted(3);
    // A stage start would overwrite both values, so finding them unchanged proves that none ran.
    field->state = PLAY_CLEAR_DONE;
    field->timeLeft = 999;
    EXPECT_EQ(field->AdvanceStage(), 1);
    EXPECT_EQ(field->stage, 4);
    EXPECT_EQ(field->cleared[3], 1);
    EXPECT_EQ(field->state, PLAY_CLEAR_DONE);  // nothing started
    EXPECT_EQ(field->timeLeft, 999u);
    EXPECT_EQ(field->AdvanceStage(), 1);  // again: still the end, nothing written past the four stages
    EXPECT_EQ(field->stage, 4);
}

// The first stage's time is added even on the hardest difficulty, where AdvanceStage adds nothing:
// 30000 + 50000 = 80000, or 30000 + 50000 * 4 = 230000 on the easiest. A start time other than 0
// replaces the whole sum, as in the 5000 case.
TEST_F(PlayFieldLifecycle, NextWorldCarriesTheTimeLeft)
{
    map.SetStageTime(0, 50.0f);
    WriteWorld("world2.tqe");
    struct Case {
        std::uint32_t settings;
        std::uint32_t timeAtStart;
        std::uint32_t timeLeft;
    };
    const Case cases[] = {{0x10, 0, 230000}, {0x11, 0, 80000}, {0x12, 0, 80000}, {0x10, 5000, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        SetSettings(c.settings);
        field->timeLeft = 30000;
        field->StartNextWorld({1, 0, nullptr, 0, 0, 3, c.timeAtStart});
        ExpectStageStarted(0);
        EXPECT_EQ(field->world, 1);
        EXPECT_EQ(field->timeLeft, c.timeLeft);
    }
}

// A won roulette gives half the stage's time, 45 s * 500 = 22500 ms, times 4 on the easiest
// difficulty = 90000. Bombs and luck are refilled by the same rules as at a world start, but the
// grid is not loaded again.
TEST_F(PlayFieldLifecycle, ResumeAfterAWonRoulette)
{
    map.SetStageTime(2, 45.0f);
    WriteWorld();
    struct Case {
        std::uint32_t settings;
        std::uint32_t timeLeft;
        int luck;
        int bombs;
    };
    const Case cases[] = {{0x11, 22500, 3, 3}, {0x10, 90000, 5, 3}, {0x12 | CONFIG_INFINITE_BOMBS, 22500, 0, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        SetSettings(c.settings);
        field->StartWorld({0, 2, nullptr, 0, 0, 3, 0});
        const std::uint32_t stageStartTime = field->timeAtStageStart;
        const std::int32_t stageStartBombs = field->bombsAtStageStart;
        // From here the stage is made to look played. The tile, checkers, ball, elapsed time and
        // recording must survive the resume; the values from timeLeft on must be reset.
        field->CellAt(3, 4).kind = 0;  // broken
        field->CellAt(9, 9).state = CELL_CHECKER_PASSED | CELL_CHECKER_SHOWN;
        field->checkersPassed = 2;
        field->balls.MainBall()->x = 777.0f;
        field->elapsed[2] = 3000;
        field->recording.resize(5);
        field->timeLeft = 0;
        field->bombs = 0;
        field->luck = 0;
        field->frameTick = 400;
        field->gauge = 9;
        field->boardAngle = -50.0f;
        field->power = 3;
        field->state = PLAY_ROULETTE_WON;
        field->ResumeAfterRoulette();
        EXPECT_EQ(field->timeLeft, c.timeLeft);
        EXPECT_EQ(field->bombs, c.bombs);
        EXPECT_EQ(field->luck, c.luck);
        EXPECT_EQ(field->state, PLAY_READY_GO);
        EXPECT_EQ(field->frameTick, 0u);
        EXPECT_EQ(field->gauge, 0);
        EXPECT_EQ(field->boardAngle, 0.0f);
        EXPECT_EQ(field->power, 1);
        // Kept: the grid as played, the checkers, the ball, the times, the recording.
        EXPECT_EQ(field->CellAt(3, 4).kind, 0u);
        EXPECT_EQ(field->CellAt(9, 9).state, CELL_CHECKER_PASSED | CELL_CHECKER_SHOWN);
        EXPECT_EQ(field->checkersPassed, 2);
        EXPECT_EQ(field->balls.MainBall()->x, 777.0f);
        EXPECT_EQ(field->elapsed[2], 3000u);
        EXPECT_EQ(field->recording.size(), 5u);
        // The recording begins at the stage's real start: a replay of it
        // must start with the values of that start.
        EXPECT_EQ(field->timeAtStageStart, stageStartTime);
        EXPECT_EQ(field->bombsAtStageStart, stageStartBombs);
    }
}

// Cell numbers are clamped to 0..255, so column -5 becomes 0 and row 300 becomes 255. NaN and
// negative times count as 0, and a time too long for 32 bits stays at the largest value.
TEST_F(PlayFieldLifecycle, MapNumbersAreKeptOnTheGrid)
{
    map.SetStart(0, -5, 300);
    map.SetStageTime(0, std::nanf(""));
    map.SetStageTime(1, -3.0f);
    map.SetStageTime(2, 1e12f);
    WriteWorld();
    SetSettings(0x10);
    field->StartWorld(LIVE_WORLD_1);
    EXPECT_EQ(field->StartCell().column, 0);
    EXPECT_EQ(field->StartCell().row, 255);
    EXPECT_EQ(field->balls.GetMainPosition().x, 20.0f);
    EXPECT_EQ(field->balls.GetMainPosition().y, 10220.0f);
    EXPECT_EQ(field->timeLeft, 0u);
    field->AdvanceStage();
    EXPECT_EQ(field->timeLeft, 0u);
    field->AdvanceStage();
    EXPECT_EQ(field->timeLeft, 0xFFFFFFFFu);  // no wrap round to a short time
    EXPECT_EQ(StageTimeMs(12.3456f, 1000.0f), 12345u);
    EXPECT_EQ(StageTimeMs(45.0f, 500.0f), 22500u);
    EXPECT_EQ(StageTimeMs(-std::numeric_limits<float>::infinity(), 1000.0f), 0u);

    // No map at all: an empty stage, the ball on cell (0, 0), no time.
    field->StartWorld({5, 0, nullptr, 0, 0, 3, 0});
    EXPECT_EQ(field->balls.GetMainPosition().x, 20.0f);
    EXPECT_EQ(field->balls.GetMainPosition().y, 20.0f);
    EXPECT_EQ(field->timeLeft, 0u);
    EXPECT_EQ(field->state, PLAY_READY_GO);

    StageHeader stage = {};
    // Off the grid as well, to show that the cell the holes fall back on is itself clamped to 255.
    stage.startColumn = 300;
    stage.startRow = 7;
    stage.holeDestinations[1] = {-1, 5};
    stage.holeDestinations[2] = {5, 256};
    stage.holeDestinations[3] = {255, 0};
    const auto link = [](int k) { return static_cast<std::uint32_t>(k << HOLE_LINK_SHIFT | KIND_BLACK_HOLE); };
    const struct {
        int link;
        int column, row;
    } holes[] = {{0, 255, 7}, {1, 255, 7}, {2, 255, 7}, {3, 255, 0}};
    // Link 3 names a cell on the grid and goes there. Links 1 and 2 have a coordinate outside
    // 0..255, and link 0 has an entry left at zero; these three lead to the start cell.
    for (const auto& h : holes) {
        SCOPED_TRACE(h.link);
        EXPECT_EQ(HoleDestination(stage, link(h.link)).column, h.column);
        EXPECT_EQ(HoleDestination(stage, link(h.link)).row, h.row);
    }
}

}  // namespace
