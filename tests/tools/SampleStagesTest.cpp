// Every stage of the sample data's world 1 and tutorial clears with the ball
// left alone, so that a scripted player who only acknowledges can play
// them from the title to the world select; the later stages of the other
// worlds do not, and clear for a player who turns the board.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/ball/CellKinds.h"
#include "tests/support/FakeAudioResources.h"
#include "tests/support/StagePlay.h"
#include "tools/writers/SampleData.h"

namespace {

TEST(SampleStages, WorldOneAndTheTutorialClearWithTheBallLeftAlone)
{
    FakeAudioResources sounds;
    StagePlay play;
    std::string error;
    ASSERT_TRUE(WriteSampleData(play.folder.Path().string(), false, &error)) << error;
    struct Case {
        int world;
        int stage;
        bool clears;
    };
    const Case cases[] = {{-1, 0, true}, {-1, 1, true}, {-1, 2, true}, {-1, 3, true}, {0, 0, true},
                          {0, 1, true},  {0, 2, true},  {0, 3, true},  {1, 0, true},  {1, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "world " << c.world << " stage " << c.stage);
        play.field->StartWorld({c.world, c.stage, nullptr, 0, 0, 3, 0});
        const int ticks = play.TickUntil(PLAY_STAGE_CLEAR, 600);
        EXPECT_EQ(ticks > 0, c.clears) << ticks;
        if (c.clears) {
            EXPECT_EQ(play.field->checkersPassed, play.field->CurrentStageHeader().checkerCount);
        }
    }
}

// The centre of a 2x2 object on the grid, in board units, and its anchor.
struct Target {
    float x, y;
    int column, row;
};

std::vector<Target> ObjectsOfKind(PlayField* field, std::uint32_t kind)
{
    std::vector<Target> found;
    for (int row = 0; row < 64; ++row) {
        for (int column = 0; column < 64; ++column) {
            const std::uint32_t word = field->CellAt(column, row).kind;
            if ((word & KIND_MASK) != kind || (word & (OBJECT_RIGHT_COLUMN | OBJECT_BOTTOM_ROW)) != 0) continue;
            found.push_back({(column + 1.0f) * CELL_UNITS, (row + 1.0f) * CELL_UNITS, column, row});
        }
    }
    return found;
}

// A player who turns the board as the mouse does, by any angle in a tick,
// so that the fall brings the ball's speed towards the next checker still
// to pass (then the gate), slower as it comes near. Live ticks until the
// stage is cleared; how many it took, -1 if it never was.
int SteerToTheGate(StagePlay& play, int limit)
{
    const std::vector<Target> checkers = ObjectsOfKind(play.field, KIND_CHECKER);
    const std::vector<Target> gates = ObjectsOfKind(play.field, KIND_GOAL_GATE);
    if (gates.empty()) return -1;
    for (int n = 1; n <= limit; ++n) {
        const Ball* ball = play.field->balls.MainBall();
        const Target* target = &gates.front();
        for (const Target& c : checkers) {
            if ((play.field->CellAt(c.column, c.row).state & CELL_CHECKER_PASSED) == 0) {
                target = &c;
                break;
            }
        }
        float wantX = (target->x - ball->x) * 0.05f;
        float wantY = (target->y - ball->y) * 0.05f;
        const float want = std::hypot(wantX, wantY);
        if (want > 8.0f) {
            wantX *= 8.0f / want;
            wantY *= 8.0f / want;
        }
        // The fall points along the board's angle + 90 degrees.
        play.field->boardAngle =
            std::atan2(wantY - ball->velocityY, wantX - ball->velocityX) * 57.29578f - 90.0f;
        play.Tick();
        if (play.field->state == PLAY_STAGE_CLEAR) return n;
    }
    return -1;
}

// Worlds 2 to 8, stages 2 to 4: cleared well inside the stage's time, so
// with no time-up and no roulette on the way.
TEST(SampleStages, TheOtherWorldsLaterStagesClearWhenSteered)
{
    FakeAudioResources sounds;
    StagePlay play;
    std::string error;
    ASSERT_TRUE(WriteSampleData(play.folder.Path().string(), false, &error)) << error;
    for (int world = 1; world <= 7; ++world) {
        for (int stage = 1; stage < 4; ++stage) {
            SCOPED_TRACE(testing::Message() << "world " << world << " stage " << stage);
            play.field->StartWorld({world, stage, nullptr, 0, 0, 3, 0});
            EXPECT_GT(SteerToTheGate(play, 1200), 0);
            EXPECT_EQ(play.field->checkersPassed, play.field->CurrentStageHeader().checkerCount);
        }
    }
}

}  // namespace
