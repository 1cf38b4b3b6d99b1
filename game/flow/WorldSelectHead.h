// What the world select and the picture gallery share: the cursor over the
// ring of nine entries, each entry's progress word and the completion flags.
#pragma once

#include <cstdint>

struct SaveData;

constexpr int WORLD_ENTRIES = 9;          // worlds 1..8, then the tutorial
constexpr int WORLD_CENTRE_ENTRY = 8;     // the tutorial, in the middle of the ring
constexpr std::uint32_t FLAG_MARATHON_COMPLETED = 1u << 31;
constexpr std::uint32_t FLAG_WORLD_MODE_COMPLETED = 1u << 30;
constexpr std::uint32_t FLAG_TUTORIAL_CLEARED = 1u << 29;

// Top-left corners of the entries' 200 x 150 places: clockwise from the top
// left, then the centre.
struct WorldPlace {
    float x, y;
};
constexpr WorldPlace WORLD_PLACES[WORLD_ENTRIES] = {{60, 45},   {300, 45},  {540, 45},  {540, 225}, {540, 405},
                                                    {300, 405}, {60, 405},  {60, 225},  {300, 225}};
constexpr float WORLD_PLACE_WIDTH = 200.0f;
constexpr float WORLD_PLACE_HEIGHT = 150.0f;

struct WorldSelectHead {
    std::int32_t cursor = WORLD_CENTRE_ENTRY;
    // Bits 28-31 of each entry's progress: bit 31 its last stage cleared in
    // world mode, bit 30 in marathon.
    std::uint32_t worldWords[WORLD_ENTRIES] = {};
    std::uint32_t flags = 0;
    std::int32_t tick = 0;

    // Takes the progress words and flags from the save; cursor and tick stay.
    void LoadProgress(const SaveData& save);
};
