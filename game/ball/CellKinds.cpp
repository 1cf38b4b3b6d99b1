/*
 * Sorts the 256 cell kinds by collision shape and touch reaction. ShapeOf and TouchOf hold the
 * rules, BuildTable runs them once for each kind, and KindInfo then only reads the table. A change
 * to a kind usually needs both rule functions to be looked at, since they choose separately.
 */
#include "game/ball/CellKinds.h"

#include <array>

namespace {

bool In(int kind, int first, int last) { return kind >= first && kind <= last; }

// The four picture variants of each item block: 76-79, 81-84, ... 111-114.
bool IsItemBlock(int kind) { return In(kind, 76, 114) && kind % 5 != 0; }

CellShape ShapeOf(int kind)
{
    if (kind == 6 || kind == 16 || kind == 26) return CellShape::None;
    // Three families of ten share one layout, so the last digit picks the shape: 2, 12 and 22 are
    // all lower-left slopes, and 10, 20 and 30 end in 0.
    if (In(kind, 1, 30)) {
        switch (kind % 10) {
        case 1: return CellShape::Square;
        case 2: return CellShape::SlopeLowerLeft;
        case 3: return CellShape::SlopeUpperLeft;
        case 4: return CellShape::SlopeUpperRight;
        case 5: return CellShape::SlopeLowerRight;
        case 7: return CellShape::PipeLowerLeft;
        case 8: return CellShape::PipeUpperLeft;
        case 9: return CellShape::PipeUpperRight;
        case 0: return CellShape::PipeLowerRight;
        default: return CellShape::None;
        }
    }
    switch (kind) {
    case KIND_X_BLOCK_1:
    case KIND_X_BLOCK_2:
    case KIND_STOPPER: return CellShape::Square;
    case KIND_BUMPER:
    case KIND_CHECKER:
    case KIND_BLACK_HOLE:
    case KIND_WHITE_HOLE: return CellShape::Circle;
    case KIND_GOAL_GATE: return CellShape::GoalGate;
    case 61:
    case 63: return CellShape::HorizontalBar;
    case 62:
    case 64: return CellShape::VerticalBar;
    case 66:
    case 67:
    case 68:
    case KIND_BREAKABLE:
    case KIND_LUCK_BLOCK: return CellShape::SingleCell;
    default: break;
    }
    if (IsItemBlock(kind)) return CellShape::SingleCell;
    if (In(kind, 121, 125)) return CellShape::Pin;
    return CellShape::None;
}

TouchReaction TouchOf(int kind)
{
    // The ranges leave out 6, 16 and 26, which have no shape to collide with.
    if (In(kind, 1, 5) || In(kind, 7, 15) || In(kind, 17, 20) || kind == 66 || kind == 67) {
        return TouchReaction::StoneSound;
    }
    if (In(kind, 21, 25) || In(kind, 27, 30) || kind == 68) return TouchReaction::WoodSound;
    switch (kind) {
    case KIND_BUMPER: return TouchReaction::Bumper;
    case KIND_STOPPER: return TouchReaction::Stopper;
    case KIND_CHECKER:
    case KIND_GOAL_GATE:
    case KIND_ONE_WAY_RIGHT:
    case KIND_ONE_WAY_DOWN:
    case KIND_ONE_WAY_LEFT:
    case KIND_ONE_WAY_UP:
    case KIND_BLACK_HOLE:
    case KIND_WHITE_HOLE: return TouchReaction::PassThrough;
    case KIND_LUCK_BLOCK: return TouchReaction::HitFlashAndBreak;
    default: break;
    }
    // X blocks, bars, the breakable block and pins reach this line and get the plain bounce.
    return IsItemBlock(kind) ? TouchReaction::HitFlash : TouchReaction::Bounce;
}

std::array<CellKindInfo, 256> BuildTable()
{
    std::array<CellKindInfo, 256> table{};
    for (int kind = 0; kind < 256; ++kind) {
        // The wooden flag comes from the touch reaction, so the wood sound and the lower
        // restitution cannot disagree.
        const TouchReaction touch = TouchOf(kind);
        table[static_cast<std::size_t>(kind)] = {ShapeOf(kind), touch,
                                                 static_cast<std::uint8_t>(touch == TouchReaction::WoodSound)};
    }
    return table;
}

// Filled during program start-up, so the constructor of a global in another source file must not
// rely on it.
const std::array<CellKindInfo, 256> g_kinds = BuildTable();

}  // namespace

// The mask keeps every index inside the table: 257 reads entry 1.
const CellKindInfo& KindInfo(int kind) { return g_kinds[static_cast<std::size_t>(kind) & 0xFF]; }
