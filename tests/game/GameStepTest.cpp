/*
 * Checks the pacing of Game::Step against a clock placed by hand around nextFrameTime. A step
 * before the deadline sleeps; one at or after it runs a tick, which is drawn only when it has
 * caught up with the clock. SetUp keeps the first deadline, so most expectations are offsets from
 * it, and drawEnabled tells a drawn tick from a skipped one.
 */
#include "game/flow/Game.h"

#include <gtest/gtest.h>

#include "engine/graphics/Graphics.h"
#include "engine/input/FrameTimer.h"
#include "tests/support/FakeClock.h"

namespace {

class GameStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = Game::Instance();
        game->ResetFrameClock();
        deadline = game->nextFrameTime;
    }
    void TearDown() override
    {
        Game::DestroyInstance();
        FrameTimer::DestroyInstance();
    }
    bool Drawn() const { return Graphics::Instance()->sprites.drawEnabled != 0; }

    FakeClock clock{5000};
    Game* game = nullptr;
    std::uint32_t deadline = 0;
};

TEST_F(GameStepTest, EarlyStepSleepsAndReturns)
{
    clock.now = deadline - 10;
    EXPECT_EQ(game->Step(), 1);
    EXPECT_EQ(clock.sleeps, 1);
    EXPECT_EQ(game->tickCount, 0u);
    EXPECT_EQ(game->nextFrameTime, deadline);
}

TEST_F(GameStepTest, OnTimeTickIsDrawnAndMovesTheDeadline)
{
    clock.now = deadline;
    EXPECT_EQ(game->Step(), 1);
    EXPECT_EQ(clock.sleeps, 0);
    EXPECT_EQ(game->tickCount, 1u);
    EXPECT_EQ(game->animFrame, 1u);
    EXPECT_EQ(game->nextFrameTime, deadline + FRAME_INTERVAL_MS);
    EXPECT_TRUE(Drawn());
}

TEST_F(GameStepTest, LateTickIsNotDrawn)
{
    clock.now = deadline + 50;
    game->Step();
    EXPECT_FALSE(Drawn());
    // Moved on by 34 ms, the deadline is still 16 ms behind the clock, which is why this tick goes
    // undrawn.
    EXPECT_EQ(game->nextFrameTime, deadline + FRAME_INTERVAL_MS) << "a short backlog is caught up";
}

// Steps at a standing clock until one is drawn; returns the undrawn ticks before it.
int UndrawnTicksAt(Game* game)
{
    for (int undrawn = 0; undrawn < 1000; ++undrawn) {
        game->Step();
        if (Graphics::Instance()->sprites.drawEnabled != 0) return undrawn;
    }
    return -1;
}

TEST_F(GameStepTest, StallsUnderASecondAreCaughtUpUndrawn)
{
    clock.now = deadline + 800;
    // After 23 ticks the deadline stands at +782, still behind +800; the 24th takes it to +816 and
    // is drawn.
    EXPECT_EQ(UndrawnTicksAt(game), 23);
    EXPECT_EQ(game->tickCount, 24u);
}

TEST_F(GameStepTest, StallsOverASecondAreDropped)
{
    clock.now = deadline + 5000;
    // The first late tick gives up the backlog and the second is on time; catching up would take
    // about 147 ticks.
    EXPECT_EQ(UndrawnTicksAt(game), 1);
    EXPECT_EQ(game->tickCount, 2u);
    EXPECT_EQ(game->nextFrameTime, clock.now + FRAME_INTERVAL_MS);
}

TEST_F(GameStepTest, ClockWrapNeitherStallsNorBursts)
{
    clock.now = 0xFFFFFFE0u;
    game->ResetFrameClock();
    game->nextFrameTime = 0xFFFFFFF0u;
    game->Step();
    EXPECT_EQ(game->tickCount, 0u) << "before the deadline across the wrap";
    // This is 32 ms past the deadline although the number is smaller, so a plain comparison would
    // call it early. 0xFFFFFFF0 + 34 wraps to 0x12, 2 ms ahead of the clock, so the tick is drawn.
    clock.now = 0x00000010u;
    game->Step();
    EXPECT_EQ(game->tickCount, 1u);
    EXPECT_EQ(game->nextFrameTime, 0x00000012u);
    EXPECT_TRUE(Drawn());
}

TEST_F(GameStepTest, PausedStepsOnlyDraw)
{
    game->Begin();
    game->paused = 1;
    clock.now = game->nextFrameTime;
    const std::uint32_t timer = game->stateTimer;
    EXPECT_EQ(game->Step(), 1);
    EXPECT_EQ(game->state, CreditLogo) << "no update while paused";
    EXPECT_EQ(game->stateTimer, timer);
    EXPECT_EQ(game->tickCount, 1u);
    game->paused = 0;
    clock.Advance(FRAME_INTERVAL_MS);
    game->Step();
    EXPECT_EQ(game->state, TitleOpening);
}

}  // namespace
