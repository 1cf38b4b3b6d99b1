// The states of stage play, kept in the play field's state field.
#pragma once

#include <cstdint>

enum PlayState : std::int32_t {
    PLAY_READY_GO = 1,
    PLAY_PLAYING = 2,
    PLAY_BLACK_HOLE_FALL = 3,
    PLAY_WHITE_HOLE_EXIT = 4,
    PLAY_TIME_UP = 5,
    PLAY_ROULETTE_SPIN = 6,
    PLAY_ROULETTE_WON = 7,
    PLAY_ROULETTE_LOST = 8,
    PLAY_GAME_OVER = 9,
    PLAY_STAGE_CLEAR = 10,
    PLAY_CLEAR_UNUSED = 11,  // never entered; drawn like a clear
    PLAY_CLEAR_DONE = 12,
};
