// The end of the cells' own animations: a bumper's hit and a checker's pass.
#include "engine/animation/AnimationLibrary.h"
#include "game/ball/CellKinds.h"
#include "game/play/PlayField.h"

namespace {
const char* const BUMPER_HIT_ANIMATION = "TQ_バンパー当たった.pg8";
const char* const CHECKER_PASS_ANIMATION = "TQ_チェッカー通過.pg8";

// Unsigned, as the cell's clock runs: an empty animation ends at once.
bool AtEnd(const StageCell& cell, std::uint32_t frameTick, const char* animation)
{
    const std::uint32_t n = static_cast<std::uint32_t>(cell.frame) + (frameTick - cell.lastUpdate);
    return n >= static_cast<std::uint32_t>(AnimationLibrary::Instance()->FrameCount(animation));
}
}  // namespace

int PlayField::CheckCellAnimationEnd(int column, int row)
{
    StageCell& cell = CellAt(column, row);
    const int kind = CellKindOf(cell.kind);
    if (kind == KIND_BUMPER && (cell.state & CELL_BUMPER_HIT) != 0) {
        if (!AtEnd(cell, frameTick, BUMPER_HIT_ANIMATION)) return 0;
        cell.state &= ~CELL_BUMPER_HIT;
        return 1;
    }
    if (kind == KIND_CHECKER && (cell.state & CELL_CHECKER_PASSED) != 0) {
        if (!AtEnd(cell, frameTick, CHECKER_PASS_ANIMATION)) return 0;
        cell.state |= CELL_CHECKER_SHOWN;
        return 1;
    }
    return 0;
}
