// A world map as its file decodes: the map header, four stage blocks of
// 256 x 256 tiles and up to five embedded images; and the live cell of the
// play field's grid with the bits of its kind word and state.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int GRID_SIZE = 256;  // columns and rows
constexpr int GRID_CELLS = GRID_SIZE * GRID_SIZE;
constexpr int STAGES_PER_WORLD = 4;
constexpr int CELL_UNITS = 40;  // board units per cell
constexpr int HOLE_LINKS = 128;
constexpr std::size_t MAP_NAME_SIZE = 260;

// The embedded images, in file order.
constexpr int MAP_IMAGES = 5;
constexpr int MAP_COVER_PICTURE = 0;  // laid over the quarters of the world picture not yet uncovered
constexpr int MAP_FIRST_BACKGROUND = 1;  // backgrounds of stages 0..3 follow

struct StageMapHeader {
    std::uint8_t unread0[260];
    float stageTime[STAGES_PER_WORLD];  // seconds
    // Resource names, NUL-terminated; empty = no such image. UTF-8 once loaded
    // into the play field (code page 932 in the file).
    char imageNames[MAP_IMAGES][MAP_NAME_SIZE];
    std::uint8_t unread1[1300];
    // Piece number 1..4 shown in the top-left, top-right, bottom-left and
    // bottom-right quarter of the world picture; piece n is uncovered by
    // clearing stage n - 1.
    std::int32_t quadrantPieces[4];
};
static_assert(sizeof(StageMapHeader) == 2892);
static_assert(offsetof(StageMapHeader, stageTime) == 260);
static_assert(offsetof(StageMapHeader, imageNames) == 276);
static_assert(offsetof(StageMapHeader, quadrantPieces) == 2876);

struct CellPosition {
    std::int32_t column;
    std::int32_t row;
};

struct StageHeader {
    std::int32_t startColumn;
    std::int32_t startRow;
    std::int32_t checkerCount;  // checkers to pass before the goal gate opens
    // Used-area bounds: b0, b1, b2 unsigned, b3 signed; the background scroll
    // takes the larger of b0 - b1 and b2 - b3.
    std::uint8_t bounds[4];
    std::uint8_t unread[32];
    // Destination of hole link k = 1..127; entry 0 is never looked up (link 0
    // leads to the start cell).
    CellPosition holeDestinations[HOLE_LINKS];
};
static_assert(sizeof(StageHeader) == 1072);
static_assert(offsetof(StageHeader, holeDestinations) == 48);

struct StageBlock {
    StageHeader header;
    std::int32_t tiles[GRID_CELLS];  // initial kind words, tile c + 256 r
};
static_assert(sizeof(StageBlock) == 263216);

// Offsets in the decoded map.
constexpr std::size_t MAP_BLOCKS_OFFSET = sizeof(StageMapHeader);
constexpr std::size_t MAP_IMAGE_SIZES_OFFSET = MAP_BLOCKS_OFFSET + STAGES_PER_WORLD * sizeof(StageBlock);
constexpr std::size_t MAP_IMAGES_OFFSET = MAP_IMAGE_SIZES_OFFSET + MAP_IMAGES * 4;
static_assert(MAP_IMAGE_SIZES_OFFSET == 1055756);
static_assert(MAP_IMAGES_OFFSET == 1055776);

// The live cell, cell (c, r) at index c + 256 r of the play field's grid.
struct StageCell {
    std::uint32_t kind;        // kind word, from the stage's tile
    std::uint32_t state;       // CELL_* state bits, 0 at the stage start
    std::uint32_t lastUpdate;  // frame tick of the last update of the animation clock
    std::int32_t frame;        // animation frame
    std::uint32_t timer;       // milliseconds left on the touch timer
};
static_assert(sizeof(StageCell) == 20);

// Kind word.
constexpr std::uint32_t KIND_MASK = 0xFF;  // CellKind, 0 = empty
constexpr int HOLE_LINK_SHIFT = 8;
constexpr std::uint32_t HOLE_LINK_MASK = 0x7F;
constexpr int OVERLAY_SHIFT = 16;
constexpr std::uint32_t OVERLAY_MASK = 0xF;  // 1..8 draw "tq0385.png".."tq0392.png"
constexpr std::uint32_t OVERLAY_ONLY_RECORD = 1u << 19;
constexpr std::uint32_t OBJECT_RIGHT_COLUMN = 1u << 24;  // anchor is the cell to the left
constexpr std::uint32_t OBJECT_BOTTOM_ROW = 1u << 25;    // anchor is the cell above
constexpr std::uint32_t SINGLE_CELL_OBJECT = 1u << 26;

// State bits.
constexpr std::uint32_t CELL_TOUCHED = 1u << 31;          // X block; touch timer runs
constexpr std::uint32_t CELL_BUMPER_HIT = 1u << 30;       // hit animation plays
constexpr std::uint32_t CELL_CHECKER_PASSED = 1u << 29;
constexpr std::uint32_t CELL_CHECKER_SHOWN = 1u << 28;    // pass animation has reached its end

inline int CellKindOf(std::uint32_t kindWord) { return static_cast<int>(kindWord & KIND_MASK); }
inline int HoleLinkOf(std::uint32_t kindWord) { return static_cast<int>(kindWord >> HOLE_LINK_SHIFT & HOLE_LINK_MASK); }
inline int OverlayOf(std::uint32_t kindWord) { return static_cast<int>(kindWord >> OVERLAY_SHIFT & OVERLAY_MASK); }
inline int CellIndex(int column, int row) { return column + GRID_SIZE * row; }

// The anchor of the 2x2 object the cell belongs to (the cell itself when it
// is an anchor). Quarter bits on the grid's first column or row would point
// off the grid: such a cell is its own anchor.
CellPosition ObjectAnchor(int column, int row, std::uint32_t kindWord);

// The stage's start cell, each coordinate brought onto the grid: the map's
// numbers are not trusted.
CellPosition StartCellOf(const StageHeader& stage);

// Where a black hole with this kind word sends the ball: link 0 to the start
// cell, link k to the stage's destination k; a destination off the grid sends
// it to the start cell too.
CellPosition HoleDestination(const StageHeader& stage, std::uint32_t kindWord);

// The quarter (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) of a
// world's picture that holds piece n (1..4) by the map's piece table: the
// last quarter whose entry is n, or -1 when the table names none.
int QuarterOfPiece(const std::int32_t pieces[4], int piece);
// The quarter that clearing the stage uncovers: that of piece stage + 1.
int QuarterUncoveredBy(const StageMapHeader& map, int stage);
