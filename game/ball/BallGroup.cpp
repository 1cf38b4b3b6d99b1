/*
 * Owns the main ball and the burst clones and controls how long they live. Respawn and Burst set
 * up each ball with Reset followed by SetMaxSpeed, since Reset leaves the speed limit alone.
 * UpdateClones then ages the clones and erases them.
 */
#include "game/ball/BallGroup.h"

#include "engine/input/FrameTimer.h"

void BallGroup::Respawn(float x, float y)
{
    if (!mainBall) mainBall = std::make_unique<Ball>();
    mainBall->Reset(x, y);
    mainBall->SetMaxSpeed(static_cast<std::uint32_t>(fast));
    clones.clear();
}

BoardVector BallGroup::GetMainPosition() const
{
    if (!mainBall) return {0.0f, 0.0f};
    return {mainBall->x, mainBall->y};
}

void BallGroup::Burst()
{
    clones.clear();
    if (!mainBall) return;
    float angle = 0.0f;
    for (int k = 0; k < BURST_CLONES; ++k) {
        const float radians = angle * DEGREES_TO_RADIANS;
        auto clone = std::make_unique<Ball>();
        clone->Reset(mainBall->x, mainBall->y);
        // Angle 0 gives (0, -64), straight up; 90 degrees gives (64, 0), to the right.
        clone->velocityX = 64.0f * BoardSin(radians);
        clone->velocityY = -64.0f * BoardCos(radians);
        clone->lifetime = CLONE_LIFETIME_MS;
        clone->SetMaxSpeed(static_cast<std::uint32_t>(fast));
        clones.push_back(std::move(clone));
        angle += 45.0f;
    }
}

void BallGroup::UpdateClones()
{
    if (clones.empty()) return;
    const std::uint32_t ms = FrameTimer::Instance()->Delta();
    for (auto it = clones.begin(); it != clones.end();) {
        Ball& clone = **it;
        if (clone.remove == 0) clone.lifetime = TimerMinusMs(clone.lifetime, ms);
        // A clone with exactly 0 ms left survives until the next update that takes time off.
        if (clone.remove != 0 || clone.lifetime < 0) it = clones.erase(it);
        else ++it;
    }
}

void BallGroup::HoldAnimations()
{
    if (mainBall) mainBall->animationCounter = 1;
    for (auto& clone : clones) clone->animationCounter = 1;
}
