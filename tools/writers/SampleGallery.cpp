/*
 * Lays out one cell object of each listed kind on a stage, in two passes: 2x2 objects on the left,
 * then one-cell objects on the right. It must run after the stage's own objects are placed,
 * because it finds room by looking for empty tiles. A kind that finds no room before the rows run
 * out is silently left out, so check the space when adding kinds.
 */
#include "tools/writers/SampleGallery.h"

namespace {

// Kinds of 2x2 objects and of one-cell objects, in the order of the kind table.
const int LARGE_KINDS[] = {1,  2,  3,  4,  5,  7,  8,  9,  10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23,
                           24, 25, 27, 28, 29, 30, 31, 32, 36, 37, 41, 42, 43, 44, 46, 47, 61, 62, 63, 64};
const int SINGLE_KINDS[] = {66,  67,  68,  71,  76,  77,  78,  79,  81,  82,  83,  84,  86,  87,
                            88,  89,  91,  92,  93,  94,  96,  97,  98,  99,  101, 102, 103, 104,
                            106, 107, 108, 109, 111, 112, 113, 114, 116, 121, 122, 123, 124, 125};
constexpr int FIRST_ROW = 4;
constexpr int LAST_ROW = 31;
// The object at index 0 gets overlay 1, the one at index 7 overlay 8.
constexpr int OVERLAYS = 8;

bool Free(WorldMapBuilder& map, int stage, int column, int row)
{
    return map.Block(stage).tiles[CellIndex(column, row)] == 0;
}

}  // namespace

void PlaceEveryKind(WorldMapBuilder& map, int stage)
{
    std::size_t next = 0;
    for (int row = FIRST_ROW; row + 1 <= LAST_ROW && next < std::size(LARGE_KINDS); row += 2) {
        for (int column = 4; column <= 12 && next < std::size(LARGE_KINDS); column += 2) {
            // All four cells must be empty. A skipped spot does not advance next, so the kind
            // moves on to the following spot.
            if (!Free(map, stage, column, row) || !Free(map, stage, column + 1, row) ||
                !Free(map, stage, column, row + 1) || !Free(map, stage, column + 1, row + 1)) {
                continue;
            }
            const auto kind = static_cast<std::uint32_t>(LARGE_KINDS[next]);
            map.PlaceLargeObject(stage, column, row, kind);
            // The overlays on the anchors alone, as the maps carry them.
            if (next < OVERLAYS) map.SetTile(stage, column, row, kind | static_cast<std::uint32_t>(next + 1) << OVERLAY_SHIFT);
            ++next;
        }
    }
    next = 0;
    for (int row = FIRST_ROW; row <= LAST_ROW && next < std::size(SINGLE_KINDS); row += 2) {
        // Steps of 2 leave an empty cell between neighbours.
        for (int column = 21; column <= 31 && next < std::size(SINGLE_KINDS); column += 2) {
            if (!Free(map, stage, column, row)) continue;
            map.SetTile(stage, column, row, static_cast<std::uint32_t>(SINGLE_KINDS[next]) | SINGLE_CELL_OBJECT);
            ++next;
        }
    }
}
