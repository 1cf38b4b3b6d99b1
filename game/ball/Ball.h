// One rolling ball: the player's ball or a clone of the burst power. Its
// step applies the board's gravity, the acceleration and the cell forces;
// it then moves in pieces of at most 2 units so that the collide step can
// test the cells between pieces.
#pragma once

#include <cstdint>
#include <deque>

#include "game/ball/BoardMath.h"

struct StageCell;
struct Contact;

struct TrailPoint {
    float x;
    float y;
    float spinAngle;  // degrees
};

constexpr int TRAIL_LENGTH = 10;
constexpr float NORMAL_SPEED_LIMIT = 16.0f;
constexpr float FAST_SPEED_LIMIT = 32.0f;
constexpr std::int32_t HIT_FLASH_MS = 1000;

// A millisecond timer minus the tick's milliseconds, kept inside i32.
std::int32_t TimerMinusMs(std::int32_t timer, std::uint32_t ms);

enum BallState : std::int32_t {
    BALL_NORMAL = 1,
    BALL_DAMAGE = 2,
    BALL_POWER_USE = 3,
};

class Ball {
public:
    Ball();

    // The ball at rest at (x, y). The barrier level, displacement, remaining
    // step, last bounce time, speed limit and lifetime carry over.
    void Reset(float x, float y);
    void SetMaxSpeed(std::uint32_t fast);
    void SetState(std::int32_t newState);
    void DamageBarrier(std::int32_t n);
    void StartAcceleration();
    void StopAcceleration();

    void Step(float angle);
    // 1 while some of the step remains after this piece.
    std::int32_t AdvanceSubstep();
    // `distance` is not used.
    void BounceOffWall(float pushX, float pushY, float contactX, float contactY, float distance,
                       float restitution);
    // The ball's own reaction to the cell it touched: 1 asks for a bounce.
    std::int32_t TouchCell(StageCell* cell, const Contact* contact);
    // Hold timer, barrier countdown and the end of the state animations.
    void UpdateStatus();
    // The main ball at the screen's centre, with its trail while it accelerates.
    void Draw();
    // A clone; `offset` is the main ball's position less the clone's, turned
    // against the board.
    void DrawClone(BoardVector offset);

    std::int32_t state = 0;             // BallState
    std::int32_t barrierLevel = 0;      // 0 none, 1 green, 2 yellow, 3 red
    std::int32_t holdTimer = 0;         // ms; the hold power keeps the ball still
    std::int32_t animationCounter = 0;  // frame of the ball's animations
    std::int32_t barrierCountdown = 0;  // steps
    std::int32_t hitTimer = 0;          // ms; the hit image shows
    float x = 0.0f;
    float y = 0.0f;
    float previousX = 0.0f;  // at the start of the current step
    float previousY = 0.0f;
    std::deque<TrailPoint> trail;  // oldest first, only while accelerating
    float velocityX = 0.0f;  // units per step
    float velocityY = 0.0f;
    float impulseX = 0.0f;  // from a bumper
    float impulseY = 0.0f;
    float forceX = 0.0f;  // cell forces since the last step
    float forceY = 0.0f;
    float displacementX = 0.0f;  // what is left of this step's movement
    float displacementY = 0.0f;
    std::uint32_t lastBounceTime = 0;  // system clock, ms
    float boardAngle = 90.0f;          // degrees, as given to the last step
    float remainingStep = 0.0f;        // |dx| + |dy| still to move
    float spinAngle = 0.0f;            // degrees
    float spinSpeed = 0.0f;            // degrees per step
    std::int32_t damageCooldown = 0;   // ms
    std::int32_t accelerating = 0;
    float speedLimit = 0.0f;  // 16, or 32 with the fast ball
    std::int32_t remove = 0;  // clones: delete at the next update of the group
    std::int32_t lifetime = 0;  // clones: ms left

private:
    void PushTrailPoint();
    void RollingStep(float m, float c, float s);
    void ImpulseStep(float m, float c, float s);
};
