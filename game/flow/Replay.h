// One recorded tick of a replay: the frame time and the tick's input.
#pragma once

#include <cstdint>

#include "engine/input/InputSnapshot.h"

struct ReplayFrame {
    std::uint32_t frameTime;
    InputSnapshot input;
};
static_assert(sizeof(ReplayFrame) == 36);
