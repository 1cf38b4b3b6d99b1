// One tick of input as replays record it: 32 bytes, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

// State of a key or mouse button this tick, from its previous and current bit 7.
using PressCode = std::uint32_t;
constexpr PressCode PRESS_UP = 0;        // up, and up before
constexpr PressCode PRESS_DOWN = 1;      // went down this tick
constexpr PressCode PRESS_HELD = 2;      // down, and down before
constexpr PressCode PRESS_RELEASED = 4;  // went up this tick

constexpr PressCode PressCodeOf(std::uint8_t previous, std::uint8_t current)
{
    const bool was = (previous & 0x80) != 0;
    const bool is = (current & 0x80) != 0;
    if (is) return was ? PRESS_HELD : PRESS_DOWN;
    return was ? PRESS_RELEASED : PRESS_UP;
}

// The nine recorded keys, in snapshot order (virtual-key codes).
constexpr int SNAPSHOT_KEY_COUNT = 9;
constexpr int SNAPSHOT_KEYS[SNAPSHOT_KEY_COUNT] = {0x5A /*Z*/,      0x58 /*X*/,    0x43 /*C*/,
                                                   0xA1 /*RShift*/, 0xA0 /*LShift*/, 0x26 /*Up*/,
                                                   0x28 /*Down*/,   0x25 /*Left*/,  0x27 /*Right*/};

struct InputSnapshot {
    // Bytes 0-19 are the mouse state as the device reports it.
    std::int32_t lX;
    std::int32_t lY;
    std::int32_t lZ;
    std::uint8_t buttons[8];  // bit 7 = down; 0 left, 1 right, 2 middle
    // Bytes 20-28: keyboard-state bytes of SNAPSHOT_KEYS.
    std::uint8_t keys[SNAPSHOT_KEY_COUNT];
    std::uint8_t reserved[3];  // written as 0
};
static_assert(sizeof(InputSnapshot) == 32);
static_assert(offsetof(InputSnapshot, buttons) == 12);
static_assert(offsetof(InputSnapshot, keys) == 20);
static_assert(offsetof(InputSnapshot, reserved) == 29);
