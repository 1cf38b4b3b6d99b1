/*
 * Works out grid cells and picture quarters from map data, keeping no state of its own.
 */
#include "game/play/StageMap.h"

CellPosition ObjectAnchor(int column, int row, std::uint32_t kindWord)
{
    if ((kindWord & OBJECT_RIGHT_COLUMN) != 0 && column > 0) --column;
    if ((kindWord & OBJECT_BOTTOM_ROW) != 0 && row > 0) --row;
    return {column, row};
}

namespace {
bool OnGrid(int v) { return v >= 0 && v < GRID_SIZE; }
int OntoGrid(int v) { return v < 0 ? 0 : (v >= GRID_SIZE ? GRID_SIZE - 1 : v); }
}  // namespace

CellPosition StartCellOf(const StageHeader& stage)
{
    return {OntoGrid(stage.startColumn), OntoGrid(stage.startRow)};
}

CellPosition HoleDestination(const StageHeader& stage, std::uint32_t kindWord)
{
    const int link = HoleLinkOf(kindWord);
    if (link == 0) return StartCellOf(stage);
    // The link is masked to 0..127, so it stays inside the table. Unlike a start cell, a bad
    // destination is not clamped: (300, 5) leads to the start cell, not to (255, 5).
    const CellPosition destination = stage.holeDestinations[link];
    if (!OnGrid(destination.column) || !OnGrid(destination.row)) return StartCellOf(stage);
    return destination;
}

int QuarterOfPiece(const std::int32_t pieces[4], int piece)
{
    int quarter = -1;
    for (int q = 0; q < 4; ++q) {
        if (pieces[q] == piece) quarter = q;  // the last match wins
    }
    return quarter;
}

// With the table {2, 1, 4, 3}, clearing stage 0 looks for piece 1 and gives quarter 1.
int QuarterUncoveredBy(const StageMapHeader& map, int stage) { return QuarterOfPiece(map.quadrantPieces, stage + 1); }
