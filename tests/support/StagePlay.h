// Plays a stage on the play field tick by tick, as the game's frame step
// does: the keys held this tick, the clock moved by the tick's time, input
// polled, the frame timer ticked, the play tick, the input frame ended.
// The executable's folder is a temporary one, holding the world map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/play/PlayField.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempFolder.h"
#include "tools/writers/MapWriter.h"

class StagePlay {
public:
    explicit StagePlay(std::uint32_t clockStart = 10000);
    ~StagePlay();
    StagePlay(const StagePlay&) = delete;
    StagePlay& operator=(const StagePlay&) = delete;

    // Writes the map as world (0..7; any other number is the tutorial's map)
    // and starts it live at its first stage with the settings word given.
    void Start(int world = 0, std::uint32_t settings = 0x11);

    // One live tick with these virtual keys down; the tick's result.
    int Tick(const std::vector<int>& keys = {}, std::uint32_t ms = 34);
    // Live ticks until the play state is `state` (at most `limit`); how many it took, -1 if never.
    int TickUntil(std::int32_t state, int limit = 2000);
    // Down on one tick, up on the next (a release on the second); its result.
    int PressAndRelease(int key);

    TempFolder folder;
    FakeClock clock;
    WorldMapBuilder map;
    PlayField* field = nullptr;
};

// A shaft the ball falls down from its start at cell (10, 10): two checkers
// on the way, then the goal gate, which opens once both are passed.
void BuildShaft(WorldMapBuilder& map, int stage = 0, float seconds = 60.0f);

// The virtual keys the play reads.
enum PlayKey : int {
    KEY_ESCAPE = 0x1B,
    KEY_SHIFT = 0xA0,
    KEY_LEFT = 0x25,
    KEY_UP = 0x26,
    KEY_RIGHT = 0x27,
    KEY_DOWN = 0x28,
    KEY_C = 0x43,
    KEY_G = 0x47,
    KEY_P = 0x50,
    KEY_X = 0x58,
    KEY_Z = 0x5A,
};
