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

// What a replay keeps of its stage's start beyond the header: the luck the
// stage began with (carried over from the world's earlier stages) and the
// difficulty it was played on, which scales a resumed stage's time and sets
// its luck. It lies in the first frame's reserved input bytes, which readers
// without it never read; older files hold zeros there, which say "not kept",
// and play as they always did.
struct ReplayStart {
    bool kept = false;
    std::int32_t luck = 0;        // 0..5
    std::int32_t difficulty = 0;  // settings bits 0-1
};

void KeepReplayStart(const ReplayStart& start, InputSnapshot* firstFrame);
ReplayStart ReplayStartOf(const InputSnapshot& firstFrame);
