// Plays world mode and marathon tick by tick as the game's frame step runs
// them: the keys held this tick, the clock moved on, input polled, one logic
// tick of the game object, the input frame ended. The executable's folder
// is a temporary one, holding the world maps and receiving "dat/".
#pragma once

#include <cstdint>
#include <vector>

#include "game/flow/Game.h"
#include "game/play/PlayField.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempFolder.h"

class ModePlay {
public:
    explicit ModePlay(std::uint32_t clockStart = 10000);
    ~ModePlay();
    ModePlay(const ModePlay&) = delete;
    ModePlay& operator=(const ModePlay&) = delete;

    // Every world and the tutorial as shafts that drop the ball through
    // their checkers into the gate, `seconds` a stage.
    void WriteShaftWorlds(float seconds = 90.0f);

    // One logic tick with these virtual keys down; the result of the update.
    int Tick(const std::vector<int>& keys = {}, std::uint32_t ms = 34);
    // Ticks until the mode's phase is `phase` (at most `limit`); how many it took, -1 if never.
    int TickUntilPhase(std::int32_t phase, int limit = 3000);
    // Down on one tick, up on the next; the second tick's result.
    int PressAndRelease(int key);

    // Plays the current stage to its clear and acknowledges it; the stage
    // counts as taking `elapsedMs` when that is not 0. The tick's result.
    int ClearStage(std::uint32_t elapsedMs = 0);
    // Lets the current stage run out of time with no luck left, and
    // acknowledges the game over. The tick's result.
    int LoseStage();

    TempFolder folder;
    FakeClock clock;
    Game* game = nullptr;
    PlayField* field = nullptr;
};

// Virtual keys of the menus and the play.
enum ModeKey : int {
    MODE_KEY_LEFT = 0x25,
    MODE_KEY_UP = 0x26,
    MODE_KEY_RIGHT = 0x27,
    MODE_KEY_DOWN = 0x28,
    MODE_KEY_Z = 0x5A,
};
