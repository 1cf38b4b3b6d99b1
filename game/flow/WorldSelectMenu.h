// The world select of world mode: the eight worlds in a ring of 3 x 3 places
// round the tutorial in the centre, with a mark on every world cleared.
#pragma once

#include <cstdint>

struct SaveData;

constexpr std::int32_t WORLD_SELECT_ENTRIES = 9;
constexpr std::int32_t TUTORIAL_ENTRY = 8;  // the centre

// Progress bits of an entry's world word and of the flags.
constexpr std::uint32_t WORLD_CLEARED_IN_WORLD_MODE = 1u << 31;
constexpr std::uint32_t WORLD_CLEARED_IN_MARATHON = 1u << 30;
constexpr std::uint32_t FLAG_MARATHON_COMPLETED = 1u << 31;
constexpr std::uint32_t FLAG_WORLD_MODE_COMPLETED = 1u << 30;
constexpr std::uint32_t FLAG_TUTORIAL_CLEARED = 1u << 29;

// Top-left corners of the entries' 200 x 150 places: clockwise from the
// top-left corner, then the centre.
struct RingPlace {
    float x;
    float y;
};
inline constexpr RingPlace WORLD_RING_PLACES[WORLD_SELECT_ENTRIES] = {
    {60.0f, 45.0f},   {300.0f, 45.0f},  {540.0f, 45.0f},  {540.0f, 225.0f}, {540.0f, 405.0f},
    {300.0f, 405.0f}, {60.0f, 405.0f},  {60.0f, 225.0f},  {300.0f, 225.0f},
};
constexpr float RING_PLACE_WIDTH = 200.0f;
constexpr float RING_PLACE_HEIGHT = 150.0f;

// What the world select and the gallery share: the cursor on the ring, the
// progress of every entry, and the frame of the screen's animations.
struct WorldSelectHead {
    std::int32_t cursor = TUTORIAL_ENTRY;  // 0..7 worlds 1..8, 8 the tutorial
    std::uint32_t worldWords[WORLD_SELECT_ENTRIES] = {};
    std::uint32_t flags = 0;
    std::int32_t tick = 0;

    // The cleared bits of every entry's last stage and the completion flags;
    // cursor and tick stay.
    void LoadProgress(const SaveData& save);
};

class WorldSelectMenu {
public:
    // Cursor on the centre, progress cleared, the menu's music.
    void Enter();
    // 1 decided, -1 cancelled, 0 otherwise.
    int Update();
    void Draw();
    void LoadProgress(const SaveData& save) { head.LoadProgress(save); }

    WorldSelectHead head;
};
