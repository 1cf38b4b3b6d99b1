// A replay: the stage's seed, options and starting counters, then one
// recorded tick after another (the frame time and the tick's input).
#pragma once

#include <cstdint>

#include "engine/input/InputSnapshot.h"

struct ReplayHeader {
    std::uint32_t seed;           // the random generator's seed when the world started
    std::uint32_t frameCount;
    std::uint32_t byteCount;      // frameCount x 36
    std::uint32_t infiniteBombs;  // nonzero: on
    std::uint32_t fastBall;       // nonzero: on
    std::int32_t stage;           // 0..3
    std::int32_t world;           // 0..7, -1 the tutorial
    std::int32_t bombsAtStart;
    std::uint32_t timeAtStart;    // ms
};
static_assert(sizeof(ReplayHeader) == 36);

struct ReplayFrame {
    std::uint32_t frameTime;
    InputSnapshot input;
};
static_assert(sizeof(ReplayFrame) == 36);
