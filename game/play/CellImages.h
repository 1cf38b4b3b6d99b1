// What a cell kind shows in a given state: a still image laid on its quad,
// or an animation drawn in the stage plane, or nothing.
#pragma once

#include <cstdint>
#include <string>

struct CellLook {
    std::string image;                // empty: no still image
    const char* animation = nullptr;  // null: no animation
    std::int32_t frame = -1;          // the animation's frame whatever the cell's clock; -1: the clock's
};

// By the kind byte, the cell's state bits, whether the goal gate is open
// (every checker of the stage passed) and the frame tick (the bars).
CellLook CellLookOf(int kind, std::uint32_t state, bool gateOpen, std::uint32_t frameTick);
