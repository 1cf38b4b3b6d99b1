// The ball's step, its caps, the sub-step mover, the bounce and the ball's
// own reaction to the cell it touches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/input/FrameTimer.h"
#include "game/ball/Ball.h"
#include "game/ball/Contact.h"
#include "game/play/StageMap.h"
#include "tests/support/FakeClock.h"

namespace {

// Exercises a Ball on its own, without a play field. A test sets the ball's fields and calls Step
// with a board angle, then checks velocity, displacement and remaining step, or drains that step
// with AdvanceSubstep until it returns 0. Step takes its frame time from the shared FrameTimer,
// whose delta outlives a test, so tests that step set it first. Bounces and touches are called
// directly with hand-made contacts.
Ball RestingBall(float x = 400.0f, float y = 400.0f, std::uint32_t fast = 0)
{
    Ball ball;
    ball.Reset(x, y);
    ball.SetMaxSpeed(fast);
    return ball;
}

// Step lengths and speed caps are measured as |x| + |y|, so a diagonal move counts as longer than
// its straight-line distance: (3, -4) is 7, not 5.
float Manhattan(float x, float y) { return std::fabs(x) + std::fabs(y); }

TEST(BallTest, FieldsStartAtZeroAndResetKeepsWhatItShould)
{
    const Ball fresh;
    EXPECT_EQ(fresh.state, 0);
    EXPECT_EQ(fresh.barrierLevel, 0);
    EXPECT_EQ(fresh.holdTimer, 0);
    EXPECT_EQ(fresh.barrierCountdown, 0);
    EXPECT_EQ(fresh.displacementX, 0.0f);
    EXPECT_EQ(fresh.displacementY, 0.0f);
    EXPECT_EQ(fresh.remainingStep, 0.0f);
    EXPECT_EQ(fresh.lastBounceTime, 0u);
    EXPECT_EQ(fresh.speedLimit, 0.0f);
    EXPECT_EQ(fresh.lifetime, 0);
    EXPECT_EQ(fresh.spinAngle, 0.0f);
    EXPECT_EQ(fresh.spinSpeed, 0.0f);
    EXPECT_EQ(fresh.accelerating, 0);
    EXPECT_EQ(fresh.boardAngle, 90.0f);
    EXPECT_TRUE(fresh.trail.empty());

    Ball ball;
    // The values differ from the ones Reset gives, so a skipped field can be told from a cleared
    // one.
    ball.barrierLevel = 2;
    ball.displacementX = 5.0f;
    ball.remainingStep = 5.0f;
    ball.lastBounceTime = 77;
    ball.speedLimit = 32.0f;
    ball.lifetime = 1234;
    ball.velocityX = ball.impulseY = ball.forceX = 3.0f;
    ball.state = BALL_DAMAGE;
    ball.hitTimer = ball.damageCooldown = ball.holdTimer = ball.barrierCountdown = 9;
    ball.spinAngle = ball.spinSpeed = 9.0f;
    ball.remove = ball.accelerating = 1;
    ball.trail.push_back({1, 2, 3});
    ball.Reset(60.0f, 100.0f);
    EXPECT_EQ(ball.x, 60.0f);
    EXPECT_EQ(ball.previousY, 100.0f);
    EXPECT_EQ(ball.velocityX, 0.0f);
    EXPECT_EQ(ball.impulseY, 0.0f);
    EXPECT_EQ(ball.forceX, 0.0f);
    EXPECT_EQ(ball.state, BALL_NORMAL);
    EXPECT_EQ(ball.hitTimer + ball.damageCooldown + ball.holdTimer + ball.barrierCountdown, 0);
    EXPECT_EQ(ball.spinAngle + ball.spinSpeed, 0.0f);
    EXPECT_EQ(ball.remove + ball.accelerating, 0);
    EXPECT_TRUE(ball.trail.empty());
    // Carried over.
    EXPECT_EQ(ball.barrierLevel, 2);
    EXPECT_EQ(ball.displacementX, 5.0f);
    EXPECT_EQ(ball.remainingStep, 5.0f);
    EXPECT_EQ(ball.lastBounceTime, 77u);
    EXPECT_EQ(ball.speedLimit, 32.0f);
    EXPECT_EQ(ball.lifetime, 1234);
}

// One 34 ms step from rest: the velocity gains m * G along the board's down,
// the displacement adds the gravity term K (0.5157 rolling, twice that
// accelerating) along it.
TEST(BallTest, BallAtRestAcceleratesAlongTheBoardsDown)
{
    struct Case {
        float angle;
        int accelerating;
        // The unit vector (cos(angle + 90), sin(angle + 90)): 0 degrees gives (0, 1) and 90 gives
        // (-1, 0).
        float downX, downY;
    };
    const float h = 0.70710678f;
    const Case cases[] = {
        {0.0f, 0, 0.0f, 1.0f},  {90.0f, 0, -1.0f, 0.0f}, {-90.0f, 0, 1.0f, 0.0f},
        {45.0f, 0, -h, h},      {0.0f, 1, 0.0f, 1.0f},   {180.0f, 1, 0.0f, -1.0f},
    };
    FrameTimer::Instance()->SetDelta(34);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " accelerating " << c.accelerating);
        Ball ball = RestingBall();
        if (c.accelerating) ball.StartAcceleration();
        ball.Step(c.angle);
        // For 34 ms the factor m is 0.34, so rolling gains 0.34 * 9.8 = 3.332 and accelerating
        // four times that, while K only doubles.
        const float speed = c.accelerating ? 13.328f : 3.332f;
        const float K = c.accelerating ? 1.0314891f : 0.51574457f;
        EXPECT_NEAR(ball.velocityX, speed * c.downX, 1e-4);
        EXPECT_NEAR(ball.velocityY, speed * c.downY, 1e-4);
        // The displacement is built from the new velocity, so the gain moves the ball in the same
        // tick: rolling, 3.332 + 0.5157 = 3.8477.
        EXPECT_NEAR(ball.displacementX, (speed + K) * c.downX, 1e-4);
        EXPECT_NEAR(ball.displacementY, (speed + K) * c.downY, 1e-4);
        EXPECT_FLOAT_EQ(ball.remainingStep, Manhattan(ball.displacementX, ball.displacementY));
        EXPECT_EQ(ball.boardAngle, c.angle);
        EXPECT_EQ(ball.previousX, 400.0f);
    }

    // Tick after tick the ball rolls faster down a board turned by 30 degrees.
    Ball ball = RestingBall();
    float lastSpeed = 0.0f;
    // Five gains of 3.332 come to about 16.7, or 22.8 as |x| + |y| in this direction. That is
    // below the rolling cap of 32, so the speed can still grow on the last tick.
    for (int tick = 0; tick < 5; ++tick) {
        ball.Step(30.0f);
        while (ball.AdvanceSubstep() != 0) {
        }
        const float speed = std::hypot(ball.velocityX, ball.velocityY);
        EXPECT_GT(speed, lastSpeed);
        lastSpeed = speed;
    }
    const float cosDown = std::cos(120.0f * 3.14159265f / 180.0f);
    const float sinDown = std::sin(120.0f * 3.14159265f / 180.0f);
    // With down at 30 + 90 = 120 degrees, this cross product is 0 when the path is parallel to it,
    // whatever the distance covered.
    EXPECT_NEAR((ball.x - 400.0f) * sinDown - (ball.y - 400.0f) * cosDown, 0.0f, 1e-3);  // along the down
    EXPECT_NEAR(ball.velocityX * sinDown - ball.velocityY * cosDown, 0.0f, 1e-4);
}

// The mode picks the caps, impulse before accelerating before rolling, and a nonzero fast value
// doubles them. The row with both acceleration and an impulse therefore expects 256 and 256, not
// 64 and 128.
TEST(BallTest, SpeedCapsAndStepCaps)
{
    struct Case {
        const char* name;
        std::uint32_t fast;
        int accelerating;
        float impulseX;
        // With 0 ms gravity adds nothing, so the last three rows test the edge of the caps alone:
        // a speed of 32 is kept while its step is cut to 16, and 32.5 is scaled back to 32.
        std::uint32_t ms;
        float startVelocity;
        float step;   // the remaining step after the step
        float speed;  // |vx| + |vy| after the step
    };
    const Case cases[] = {
        {"rolling", 0, 0, 0, 34, 1000, 16, 32},
        {"accelerating", 0, 1, 0, 34, 1000, 32, 64},
        {"impulse", 0, 0, 2, 34, 1000, 128, 128},
        {"fast rolling", 1, 0, 0, 34, 1000, 32, 64},
        {"fast accelerating", 1, 1, 0, 34, 1000, 64, 128},
        {"fast impulse", 1, 1, 2, 34, 1000, 256, 256},
        {"a velocity equal to its cap stays", 0, 0, 0, 0, 32, 16, 32},
        {"a step equal to its cap stays", 0, 0, 0, 0, 16, 16, 16},
        {"just above the cap", 0, 0, 0, 0, 32.5f, 16, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameTimer::Instance()->SetDelta(c.ms);
        Ball ball = RestingBall(400.0f, 400.0f, c.fast);
        if (c.accelerating) ball.StartAcceleration();
        ball.impulseX = c.impulseX;
        // The split makes |vx| + |vy| equal startVelocity, 1000 giving 600 and -400. The opposite
        // signs would expose a cap that sums the components without their absolute values.
        ball.velocityX = c.startVelocity * 0.6f;
        ball.velocityY = -c.startVelocity * 0.4f;
        ball.Step(0.0f);
        EXPECT_EQ(ball.remainingStep, c.step);
        EXPECT_NEAR(Manhattan(ball.displacementX, ball.displacementY), c.step, c.step * 1e-6);
        EXPECT_NEAR(Manhattan(ball.velocityX, ball.velocityY), c.speed, c.speed * 1e-6);
    }
}

// A zero frame time takes gravity and the scaled force out of the velocity, which leaves the
// choice of branch to be seen. The impulse has to be above 1, so 1.0 itself still rolls.
TEST(BallTest, ZeroTickAndTheImpulseThreshold)
{
    FrameTimer::Instance()->SetDelta(0);
    struct Case {
        float impulseX;
        bool impulseBranch;
    };
    for (const Case& c : {Case{0.0f, false}, Case{1.0f, false}, Case{1.0001f, true}}) {
        SCOPED_TRACE(c.impulseX);
        Ball ball = RestingBall();
        ball.velocityX = 3.0f;
        ball.velocityY = -2.0f;
        ball.impulseX = c.impulseX;
        ball.forceX = 5.0f;
        ball.Step(0.0f);
        EXPECT_EQ(ball.velocityX, 3.0f);  // m = 0: the force is scaled away as well
        EXPECT_EQ(ball.velocityY, -2.0f);
        // Only the impulse branch adds the force to the displacement unscaled.
        EXPECT_EQ(ball.displacementX, c.impulseBranch ? 8.0f : 3.0f);
        EXPECT_EQ(ball.displacementY, -2.0f);
        // The impulse fades by a quarter per step in its own branch: 1.0001 drops to about 0.75,
        // under the threshold. A smaller one is left as it is.
        EXPECT_EQ(ball.impulseX, c.impulseBranch ? c.impulseX * 0.75f : c.impulseX);
        // Both branches use the force up, so it has to be applied anew before the next step.
        EXPECT_EQ(ball.forceX, 0.0f);
    }
}

TEST(BallTest, SubStepsAreTwoUnitsLong)
{
    struct Case {
        float length;
        int calls;
    };
    // The number of calls is the length divided by 2, rounded up, and at least one: 2.5 takes a
    // move of 2 and one of 0.5, and 33 takes sixteen moves of 2 and one of 1. A length of 0 has to
    // end after one call with the ball where it was.
    const Case cases[] = {{0.0f, 1}, {2.0f, 1}, {2.5f, 2}, {16.0f, 8}, {32.0f, 16}, {33.0f, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Ball ball = RestingBall(100.0f, 100.0f);
        ball.StartAcceleration();
        // The two shares add up to the length, because remainingStep has to be the |x| + |y| of
        // the displacement.
        ball.displacementX = c.length * 0.75f;
        ball.displacementY = -c.length * 0.25f;
        ball.remainingStep = c.length;
        int calls = 0;
        int more = 1;
        while (more != 0) {
            const float x0 = ball.x;
            const float y0 = ball.y;
            more = ball.AdvanceSubstep();
            ++calls;
            // The call that returns 0 makes the last, possibly shorter move, so its length is not
            // checked.
            if (more != 0) {
                EXPECT_NEAR(Manhattan(ball.x - x0, ball.y - y0), 2.0f, 1e-4);
            }
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(ball.remainingStep, 0.0f);
        EXPECT_NEAR(ball.x, 100.0f + c.length * 0.75f, 1e-4);
        EXPECT_NEAR(ball.y, 100.0f - c.length * 0.25f, 1e-4);
        // The last call adds no trail point: a length of 16 takes 8 calls and leaves 7 points,
        // unless TRAIL_LENGTH is smaller.
        EXPECT_EQ(ball.trail.size(), static_cast<std::size_t>(std::min(c.calls - 1, TRAIL_LENGTH)));
    }

    // While held the ball does not move at all.
    Ball held = RestingBall(100.0f, 100.0f);
    held.holdTimer = 500;
    held.displacementX = 8.0f;
    held.remainingStep = 8.0f;
    EXPECT_EQ(held.AdvanceSubstep(), 0);
    // The pending step is dropped and not saved, so it cannot be made up when the hold ends.
    EXPECT_EQ(held.remainingStep, 0.0f);
    EXPECT_EQ(held.x, 100.0f);
}

// The bounce puts the ball 20.5 off the surface, reflects a tenth of what is
// left of its step, turns the velocity along it with the restitution (times
// 0.75, or 2 while accelerating) and sets the spin from the sideways move.
TEST(BallTest, BounceReflectsAndSpins)
{
    struct Case {
        const char* name;
        // The push counts by its direction alone: lengths 5, 2 and 1.41 move the ball the same
        // 20.5 from the contact point. A zero push has no direction, so the ball lands on the
        // contact point and its motion is scaled but not reflected.
        float pushX, pushY, contactX, contactY;
        float velocityX, velocityY;
        int accelerating;
        float restitution;
        float angle, previousX, previousY;
        float x, y, displacementX, displacementY, newVelocityX, newVelocityY, spin;
    };
    const float h = 0.70710678f;
    // In the first row (3, 4) mirrors to (3, -4), a tenth of which is (0.3, -0.4). The speed 5 *
    // 1.2 * 0.75 = 4.5 along that direction gives (2.7, -3.6). The spin has the size of the new
    // speed and the opposite sign of the sideways move, here from 90 to 100, hence -4.5.
    const Case cases[] = {
        {"top face, stone", 0, -5, 100, 200, 3, 4, 0, 1.2f, 0, 90, 170, 100, 179.5f, 0.3f, -0.4f, 2.7f, -3.6f, -4.5f},
        {"top face, wood, accelerating", 0, -5, 100, 200, 3, 4, 1, 0.7f, 0, 110, 170, 100, 179.5f, 0.3f, -0.4f, 4.2f,
         -5.6f, 7.0f},
        {"slope", 1, -1, 100, 200, 0, 5, 0, 1.2f, 0, 100 + 20.5f * h, 200 - 20.5f * h, 100 + 20.5f * h,
         200 - 20.5f * h, 0.5f, 0.0f, 4.5f, 0.0f, 7.0f /* no sideways move: kept */},
        {"left face, board turned", -2, 0, 100, 200, 5, 0, 0, 1.2f, 90, 79.5f, 190, 79.5f, 200, -0.5f, 0.0f, -4.5f, 0.0f,
         -4.5f},
        {"no push", 0, 0, 100, 200, 3, 4, 0, 1.2f, 0, 100, 200, 100, 200, 0.3f, 0.4f, 2.7f, 3.6f, 7.0f},
    };
    FakeClock clock(5000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ball ball = RestingBall();
        ball.velocityX = ball.displacementX = c.velocityX;
        ball.velocityY = ball.displacementY = c.velocityY;
        ball.accelerating = c.accelerating;
        // Sideways is measured along the turned board: at 90 degrees the move from y 190 to 200
        // counts like one to the right at 0 degrees, so that row spins -4.5 as well.
        ball.boardAngle = c.angle;
        ball.previousX = c.previousX;
        ball.previousY = c.previousY;
        ball.spinSpeed = 7.0f;
        ball.remainingStep = 6.0f;
        ball.BounceOffWall(c.pushX, c.pushY, c.contactX, c.contactY, 12.0f, c.restitution);
        EXPECT_NEAR(ball.x, c.x, 1e-4);
        EXPECT_NEAR(ball.y, c.y, 1e-4);
        EXPECT_NEAR(ball.displacementX, c.displacementX, 1e-5);
        EXPECT_NEAR(ball.displacementY, c.displacementY, 1e-5);
        EXPECT_NEAR(ball.velocityX, c.newVelocityX, 1e-5);
        EXPECT_NEAR(ball.velocityY, c.newVelocityY, 1e-5);
        EXPECT_NEAR(ball.spinSpeed, c.spin, 1e-5);
        // The bounce shortens the displacement but leaves the remaining step as it was.
        EXPECT_EQ(ball.remainingStep, 6.0f);
        EXPECT_EQ(ball.lastBounceTime, 5000u);
    }
}

TEST(BallTest, TouchReactionByKind)
{
    struct Case {
        // Kind 36 sets the velocity to length 64 in its old direction, (3, 4) / 5 * 64 = (38.4,
        // 51.2). Kind 37 stops the ball by clearing velocity and displacement. Kinds 76, 99, 114
        // and 116 start the hit timer at 1000.
        int kind;
        int result;
        int hitTimer;
        float velocityX, velocityY, displacementX, impulseX;
    };
    // Velocity and displacement before the touch: (3, 4); impulse (-1, 6).
    const Case cases[] = {
        {1, 1, 0, 3, 4, 3, -1},        {20, 1, 0, 3, 4, 3, -1},     {21, 1, 0, 3, 4, 3, -1},
        {68, 1, 0, 3, 4, 3, -1},       {36, 1, 0, 38.4f, 51.2f, 3, 38.4f},
        {37, 1, 0, 0, 0, 0, -1},       {38, 0, 0, 3, 4, 3, -1},     {39, 0, 0, 3, 4, 3, -1},
        {43, 0, 0, 3, 4, 3, -1},       {46, 0, 0, 3, 4, 3, -1},     {47, 0, 0, 3, 4, 3, -1},
        {76, 1, 1000, 3, 4, 3, -1},    {99, 1, 1000, 3, 4, 3, -1},  {114, 1, 1000, 3, 4, 3, -1},
        {116, 1, 1000, 3, 4, 3, -1},   {71, 1, 0, 3, 4, 3, -1},     {80, 1, 0, 3, 4, 3, -1},
        {31, 1, 0, 3, 4, 3, -1},       {121, 1, 0, 3, 4, 3, -1},    {200, 1, 0, 3, 4, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Ball ball = RestingBall();
        ball.velocityX = ball.displacementX = 3.0f;
        ball.velocityY = ball.displacementY = 4.0f;
        ball.impulseX = -1.0f;
        ball.impulseY = 6.0f;
        // The column flag shares the word with the kind, so TouchCell has to mask it off before it
        // compares kinds.
        StageCell cell = {static_cast<std::uint32_t>(c.kind) | OBJECT_RIGHT_COLUMN, 0, 0, 0, 0};
        const Contact contact = {};
        EXPECT_EQ(ball.TouchCell(&cell, &contact), c.result);
        EXPECT_EQ(ball.hitTimer, c.hitTimer);
        EXPECT_NEAR(ball.velocityX, c.velocityX, 1e-5);
        EXPECT_NEAR(ball.velocityY, c.velocityY, 1e-5);
        EXPECT_EQ(ball.displacementX, c.displacementX);
        EXPECT_NEAR(ball.impulseX, c.impulseX, 1e-5);
        EXPECT_EQ(ball.impulseY, 6.0f);  // the bumper leaves it alone
    }
}

// A replay's recorded frame time or a machine that slept for days: the step
// stays finite and the timers do not wrap round to running again.
TEST(BallTest, HugeFrameTimesKeepTheBallFinite)
{
    // The values straddle the signed range. Read as signed, 0xFFFFFFFF is -1, and taking -1 from a
    // timer would lengthen it instead of ending it. 300000000 ms is about three and a half days.
    for (std::uint32_t ms : {300000000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        for (int branch = 0; branch < 3; ++branch) {
            SCOPED_TRACE(testing::Message() << ms << " branch " << branch);
            FrameTimer::Instance()->SetDelta(ms);
            Ball ball = RestingBall();
            if (branch == 1) ball.StartAcceleration();
            if (branch == 2) ball.impulseX = 50.0f;
            ball.hitTimer = 1000;
            ball.damageCooldown = 1;
            ball.velocityX = 5.0f;
            ball.Step(33.0f);
            EXPECT_LE(ball.hitTimer, 0);
            EXPECT_LE(ball.damageCooldown, 0);
            // isfinite is false for NaN as well as for infinity, so a NaN made from an overflowed
            // factor is caught too.
            for (float v : {ball.velocityX, ball.velocityY, ball.displacementX, ball.displacementY, ball.remainingStep}) {
                EXPECT_TRUE(std::isfinite(v)) << v;
            }
            int calls = 0;
            while (ball.AdvanceSubstep() != 0) ++calls;
            // The highest step cap, 256, makes 128 moves of 2, so a larger count would mean a step
            // that escaped its cap.
            EXPECT_LE(calls, 128);
            EXPECT_TRUE(std::isfinite(ball.x) && std::isfinite(ball.y));
        }
    }
}

}  // namespace
