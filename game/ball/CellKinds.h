// What each cell kind (the low byte of a cell's kind word) is to a ball: the
// shape it collides with and the ball's own reaction when it touches it.
#pragma once

#include <cstdint>

enum class CellShape : std::uint8_t {
    None,
    Square,           // 2x2 block: 1, 11, 21, 31, 32, 37
    SlopeLowerLeft,   // 2x2 slopes, solid part: 2, 12, 22
    SlopeUpperLeft,   // 3, 13, 23
    SlopeUpperRight,  // 4, 14, 24
    SlopeLowerRight,  // 5, 15, 25
    PipeLowerLeft,    // 2x2 quarter pipes, solid part: 7, 17, 27 (arc about the top-right corner)
    PipeUpperLeft,    // 8, 18, 28 (bottom-right corner)
    PipeUpperRight,   // 9, 19, 29 (bottom-left corner)
    PipeLowerRight,   // 10, 20, 30 (top-left corner)
    Circle,           // 2x2 round object of radius 40: 36, 38, 46, 47
    GoalGate,         // 39: the square's faces 8 units inside its edges
    HorizontalBar,    // 61, 63: solid part of the time
    VerticalBar,      // 62, 64
    SingleCell,       // one-cell blocks
    Pin,              // 121-125: radius 4
};

enum class TouchReaction : std::uint8_t {
    Bounce,            // nothing else
    StoneSound,        // wall sound, throttled
    WoodSound,
    Bumper,            // velocity 64
    Stopper,           // ball stopped
    PassThrough,       // no bounce
    HitFlash,          // item block: the ball shows its hit image
    HitFlashAndBreak,  // luck block: break sound on every touch, and the hit flash
};

struct CellKindInfo {
    CellShape shape;
    TouchReaction touch;
    std::uint8_t wooden;  // bounces with restitution 0.7 instead of 1.2
};

const CellKindInfo& KindInfo(int kind);

constexpr float STONE_RESTITUTION = 1.2f;
constexpr float WOOD_RESTITUTION = 0.7f;
inline float RestitutionOf(int kind) { return KindInfo(kind).wooden ? WOOD_RESTITUTION : STONE_RESTITUTION; }

// Kinds the contact effects and the cell forces single out.
enum CellKind : int {
    KIND_EMPTY = 0,
    KIND_X_BLOCK_1 = 31,
    KIND_X_BLOCK_2 = 32,
    KIND_BUMPER = 36,
    KIND_STOPPER = 37,
    KIND_CHECKER = 38,
    KIND_GOAL_GATE = 39,
    KIND_ONE_WAY_RIGHT = 41,
    KIND_ONE_WAY_DOWN = 42,
    KIND_ONE_WAY_LEFT = 43,
    KIND_ONE_WAY_UP = 44,
    KIND_BLACK_HOLE = 46,
    KIND_WHITE_HOLE = 47,
    KIND_BREAKABLE = 71,
    KIND_LUCK_BLOCK = 116,
    KIND_PIN_CENTRE = 121,  // 122 top-left, 123 top-right, 124 bottom-right, 125 bottom-left
};
