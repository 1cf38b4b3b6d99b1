// A fixed run of the ball physics on a fixed stage: the main ball's position
// and velocity after every tick, and the clones' positions every eighth
// tick, bit for bit as recorded in tests/game/fixtures/golden_trajectory.txt.
// Replays depend on exactly this. After a deliberate change to the physics,
// write the fixture again with
//   test_game --gtest_also_run_disabled_tests --gtest_filter='*WriteGoldenTrajectory'
// and commit it with the change.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/FrameTimer.h"
#include "game/ball/CellKinds.h"
#include "game/flow/GameConfig.h"
#include "game/play/PlayField.h"
#include "platform/win32/Win32Testing.h"
#include "tests/support/FakeClock.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/TempFolder.h"
#include "tools/writers/MapWriter.h"

namespace {

const char* const FIXTURE = "tests/game/fixtures/golden_trajectory.txt";
constexpr int TICKS = 420;

// A walled box of 22 x 22 cells holding one of most solid shapes.
void BuildStage(WorldMapBuilder& map)
{
    map.SetStageTime(0, 60.0f);
    map.SetStart(0, 10, 4);
    for (int c = 0; c <= 20; c += 2) {
        map.PlaceLargeObject(0, c, 0, 1);
        map.PlaceLargeObject(0, c, 20, 21);
        map.PlaceLargeObject(0, 0, c, 11);
        map.PlaceLargeObject(0, 20, c, 1);
    }
    map.PlaceLargeObject(0, 6, 8, KIND_BUMPER);
    map.PlaceLargeObject(0, 14, 8, 11);
    map.PlaceLargeObject(0, 2, 2, 8);
    map.PlaceLargeObject(0, 17, 2, 9);
    map.PlaceLargeObject(0, 2, 18, 2);
    map.PlaceLargeObject(0, 18, 18, 5);
    map.PlaceLargeObject(0, 8, 16, 61);
    map.PlaceLargeObject(0, 13, 14, 62);
    map.PlaceLargeObject(0, 16, 12, KIND_STOPPER);
    map.PlaceLargeObject(0, 12, 4, KIND_GOAL_GATE);
    map.PlaceLargeObject(0, 6, 13, 3);
    map.PlaceLargeObject(0, 10, 8, 4);
    map.PlaceLargeObject(0, 9, 18, 27);
    map.PlaceLargeObject(0, 3, 6, 10);
    for (int c = 9; c <= 12; ++c) map.SetTile(0, c, 12, static_cast<std::uint32_t>(120 + c - 8) | SINGLE_CELL_OBJECT);
    map.SetTile(0, 4, 12, 68 | SINGLE_CELL_OBJECT);
    map.SetTile(0, 5, 12, 66 | SINGLE_CELL_OBJECT);
    map.SetTile(0, 16, 6, 67 | SINGLE_CELL_OBJECT);
}

std::string Bits(float value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", std::bit_cast<std::uint32_t>(value));
    return text;
}

// The run: the frame times, aiming, acceleration and bursts of a fixed
// script, moved as the play tick moves the balls.
std::string RunGoldenStage()
{
    TempFolder folder;
    platform_testing::SetModuleFolder(folder.Slashed());
    FakeClock clock(5000);
    WorldMapBuilder map;
    BuildStage(map);
    EXPECT_EQ(map.Write(nullptr, "world1.tqe"), 1);
    GameConfig::Instance()->settingsWord = CONFIG_DEFAULT;
    PlayField* field = PlayField::Instance();
    field->StartWorld({0, 0, nullptr, 0, 0, 3, 0});
    platform_testing::SetModuleFolder("");

    const std::uint32_t frameTimes[] = {34, 34, 34, 35, 33, 34, 51, 17};
    const float aim[] = {3.0f, 0.0f, -4.0f, 1.0f, -10.0f, 5.0f};
    std::ostringstream out;
    out << "# tick, then the main ball's x y vx vy as float bits; clone lines: tick, index, x y\n";
    for (int tick = 1; tick <= TICKS; ++tick) {
        std::uint32_t ms = frameTimes[tick % 8];
        if (tick == 200) ms = 0;
        if (tick == 300) ms = 1000;
        clock.Advance(ms);
        FrameTimer::Instance()->SetDelta(ms);
        field->boardAngle -= aim[(tick / 40) % 6];
        Ball* ball = field->balls.MainBall();
        if (tick % 60 < 25) ball->StartAcceleration();
        else ball->StopAcceleration();
        if (tick == 120 || tick == 260) field->balls.Burst();
        field->MoveMainBall();
        field->MoveClones();
        ++field->frameTick;
        out << tick << ' ' << Bits(ball->x) << ' ' << Bits(ball->y) << ' ' << Bits(ball->velocityX) << ' '
            << Bits(ball->velocityY) << '\n';
        if (tick % 8 == 0) {
            int index = 0;
            for (const auto& clone : field->balls.clones) {
                out << "clone " << tick << ' ' << index++ << ' ' << Bits(clone->x) << ' ' << Bits(clone->y) << '\n';
            }
        }
    }
    return out.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(GoldenTrajectory, MatchesTheRecordedRun)
{
    std::ifstream file(SourceFile(FIXTURE));
    ASSERT_TRUE(file.good()) << FIXTURE;
    std::stringstream recorded;
    recorded << file.rdbuf();
    const std::vector<std::string> expected = Lines(recorded.str());
    const std::vector<std::string> actual = Lines(RunGoldenStage());
    for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
        ASSERT_EQ(actual[i], expected[i]) << "first difference at line " << i + 1;
    }
    EXPECT_EQ(actual.size(), expected.size());
}

TEST(GoldenTrajectory, DISABLED_WriteGoldenTrajectory)
{
    std::ofstream file(SourceFile(FIXTURE), std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(file.good());
    file << RunGoldenStage();
}

}  // namespace
