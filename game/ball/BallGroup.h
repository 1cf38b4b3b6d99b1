// The play field's balls: the player's ball, which the camera follows, and
// the clones of the burst power, which roll and break blocks on their own
// for 3000 ms.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "game/ball/Ball.h"
#include "game/ball/BoardMath.h"

constexpr int BURST_CLONES = 8;
constexpr std::int32_t CLONE_LIFETIME_MS = 3000;

class BallGroup {
public:
    BallGroup() = default;

    // Creates the main ball if there is none, puts it at rest at (x, y) and
    // deletes every clone.
    void Respawn(float x, float y);
    // The camera centre; (0, 0) before the first respawn.
    BoardVector GetMainPosition() const;
    // Eight clones leave the main ball's place at 45-degree steps, the first
    // straight up the board.
    void Burst();
    // Deletes the clones flagged for removal or out of time.
    void UpdateClones();
    // Keeps every ball's animations on frame 1 (time-up).
    void HoldAnimations();
    // The main ball, then every clone.
    void Draw();

    Ball* MainBall() { return mainBall.get(); }

    std::int32_t fast = 0;  // every ball created or respawned gets this speed limit
    std::unique_ptr<Ball> mainBall;
    std::list<std::unique_ptr<Ball>> clones;  // in creation order
};
