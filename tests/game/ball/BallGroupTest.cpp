// The ball group (respawn, burst, clone expiry, animation hold) and the
// per-step status of a ball (hold, barrier, state animations).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/Controls.h"
#include "engine/input/FrameTimer.h"
#include "game/ball/BallGroup.h"

namespace {

TEST(BallGroupTest, RespawnCreatesOnceAndDeletesClones)
{
    BallGroup group;
    EXPECT_EQ(group.MainBall(), nullptr);
    EXPECT_EQ(group.GetMainPosition().x, 0.0f);
    group.fast = 1;
    group.Respawn(420.0f, 460.0f);
    Ball* first = group.MainBall();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->speedLimit, FAST_SPEED_LIMIT);
    first->velocityX = 9.0f;
    group.Burst();
    ASSERT_EQ(group.clones.size(), 8u);

    group.fast = 0;
    group.Respawn(20.0f, 60.0f);
    EXPECT_EQ(group.MainBall(), first);  // reset, never replaced
    EXPECT_EQ(first->velocityX, 0.0f);
    EXPECT_EQ(first->speedLimit, NORMAL_SPEED_LIMIT);
    EXPECT_EQ(group.GetMainPosition().x, 20.0f);
    EXPECT_EQ(group.GetMainPosition().y, 60.0f);
    EXPECT_TRUE(group.clones.empty());
}

TEST(BallGroupTest, BurstSendsEightClonesRoundTheMainBall)
{
    BallGroup group;
    group.fast = 1;
    group.Respawn(400.0f, 300.0f);
    group.MainBall()->x = 500.0f;
    group.MainBall()->velocityX = 7.0f;
    group.Burst();
    group.Burst();  // a second burst replaces the first: never more than eight
    ASSERT_EQ(group.clones.size(), 8u);
    const float d = 45.254834f;  // 64 / sqrt(2)
    const float expected[8][2] = {{0, -64}, {d, -d}, {64, 0}, {d, d}, {0, 64}, {-d, d}, {-64, 0}, {-d, -d}};
    int k = 0;
    for (const auto& clone : group.clones) {
        SCOPED_TRACE(k);
        EXPECT_EQ(clone->x, 500.0f);
        EXPECT_EQ(clone->y, 300.0f);
        EXPECT_NEAR(clone->velocityX, expected[k][0], 1e-4);
        EXPECT_NEAR(clone->velocityY, expected[k][1], 1e-4);
        EXPECT_EQ(clone->lifetime, CLONE_LIFETIME_MS);
        EXPECT_EQ(clone->speedLimit, FAST_SPEED_LIMIT);
        EXPECT_EQ(clone->state, BALL_NORMAL);
        ++k;
    }
    EXPECT_EQ(group.MainBall()->velocityX, 7.0f);  // the main ball is not changed
}

TEST(BallGroupTest, ClonesExpireOrGoWhenFlagged)
{
    BallGroup group;
    group.Respawn(400.0f, 300.0f);
    group.Burst();
    FrameTimer::Instance()->SetDelta(34);
    // 88 x 34 = 2992 ms leaves 8 ms; the 89th update takes it below 0.
    for (int update = 1; update <= 88; ++update) group.UpdateClones();
    EXPECT_EQ(group.clones.size(), 8u);
    EXPECT_EQ(group.clones.front()->lifetime, 8);

    // Flagged clones go at the next update, whatever their time; the walk
    // ages each remaining clone once.
    auto second = std::next(group.clones.begin());
    (*second)->remove = 1;
    group.clones.back()->remove = 1;
    FrameTimer::Instance()->SetDelta(8);
    group.UpdateClones();
    ASSERT_EQ(group.clones.size(), 6u);
    for (const auto& clone : group.clones) EXPECT_EQ(clone->lifetime, 0);  // exactly 0 stays
    FrameTimer::Instance()->SetDelta(1);
    group.UpdateClones();
    EXPECT_TRUE(group.clones.empty());
    group.UpdateClones();  // nothing to do

    // A frame time beyond i32 does not wrap a lifetime back to positive.
    group.Burst();
    FrameTimer::Instance()->SetDelta(0xFFFFFFFFu);
    group.UpdateClones();
    EXPECT_TRUE(group.clones.empty());
}

TEST(BallGroupTest, HoldAnimationsKeepsEveryBallOnFrameOne)
{
    BallGroup group;
    group.Respawn(400.0f, 300.0f);
    group.Burst();
    group.MainBall()->animationCounter = 40;
    group.clones.front()->animationCounter = 12;
    group.HoldAnimations();
    EXPECT_EQ(group.MainBall()->animationCounter, 1);
    for (const auto& clone : group.clones) EXPECT_EQ(clone->animationCounter, 1);
}

// Applies a tick of input with Z down or up, as a replay does.
void HoldZ(bool down)
{
    InputSnapshot snapshot = {};
    snapshot.keys[0] = down ? 0x80 : 0;
    Controls::Instance()->ApplySnapshot(snapshot);
}

TEST(BallStatusTest, HoldDrainsWhileHeldAndEndsOnRelease)
{
    FrameTimer::Instance()->SetDelta(34);
    Ball ball;
    ball.Reset(400.0f, 300.0f);
    ball.SetMaxSpeed(0);
    ball.holdTimer = 1000;
    HoldZ(true);
    ball.UpdateStatus();
    EXPECT_EQ(ball.holdTimer, 966);
    HoldZ(true);  // held
    ball.Step(0.0f);
    EXPECT_EQ(ball.holdTimer, 932);
    EXPECT_EQ(ball.velocityY, 0.0f);  // held still: the step leaves the velocity
    EXPECT_EQ(ball.AdvanceSubstep(), 0);
    EXPECT_EQ(ball.y, 300.0f);
    FrameTimer::Instance()->SetDelta(5000);
    HoldZ(true);
    ball.UpdateStatus();
    EXPECT_EQ(ball.holdTimer, 0);  // drained, not below

    ball.holdTimer = 900;
    FrameTimer::Instance()->SetDelta(34);
    HoldZ(false);  // let go
    ball.UpdateStatus();
    EXPECT_EQ(ball.holdTimer, 0);
    Controls::DestroyInstance();
}

TEST(BallStatusTest, BarrierColoursAndHits)
{
    Ball ball;
    ball.Reset(400.0f, 300.0f);
    ball.barrierCountdown = 150;
    std::vector<int> levels;
    for (int step = 0; step < 151; ++step) {
        ball.UpdateStatus();
        levels.push_back(ball.barrierLevel);
    }
    // Green for 50 steps, yellow for 50, red for 50, then none.
    for (int step = 0; step < 151; ++step) {
        const int expected = step < 50 ? 1 : step < 100 ? 2 : step < 150 ? 3 : 0;
        EXPECT_EQ(levels[static_cast<std::size_t>(step)], expected) << step;
    }

    // Two hits on a fresh barrier leave 50 (red at the next step), a third ends it.
    ball.barrierCountdown = 150;
    ball.barrierLevel = 1;
    ball.DamageBarrier(50);
    ball.DamageBarrier(50);
    EXPECT_EQ(ball.barrierCountdown, 50);
    ball.UpdateStatus();
    EXPECT_EQ(ball.barrierLevel, 3);
    ball.DamageBarrier(50);
    EXPECT_EQ(ball.barrierCountdown, 0);
    EXPECT_EQ(ball.barrierLevel, 0);
    ball.barrierCountdown = 10;
    ball.barrierLevel = 3;
    ball.DamageBarrier(50);
    EXPECT_EQ(ball.barrierCountdown, 0);
    EXPECT_EQ(ball.barrierLevel, 0);
}

// Without animation data every state animation has no frames, so a state
// ends at the first status update that may end it.
TEST(BallStatusTest, StatesEndWithTheirAnimation)
{
    struct Case {
        int state;
        int barrier;
        int stateAfter;
    };
    const Case cases[] = {
        {BALL_DAMAGE, 0, BALL_NORMAL},
        {BALL_POWER_USE, 0, BALL_NORMAL},
        {BALL_POWER_USE, 100, BALL_NORMAL},
        {BALL_DAMAGE, 100, BALL_DAMAGE},  // damage lasts while the barrier is up
        {BALL_NORMAL, 0, BALL_NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " barrier " << c.barrier);
        Ball ball;
        ball.Reset(0.0f, 0.0f);
        ball.SetState(c.state);
        ball.animationCounter = 3;
        ball.barrierCountdown = c.barrier;
        ball.UpdateStatus();
        EXPECT_EQ(ball.state, c.stateAfter);
        EXPECT_EQ(ball.animationCounter, c.stateAfter == c.state ? 3 : 0);
    }
}

}  // namespace
