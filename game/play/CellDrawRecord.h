// One visible object of the stage as the visible-cell build queues it for
// the frame's drawing, in drawing space: relative to the camera point, +y up
// the screen.
#pragma once

#include <cstdint>

#include "engine/graphics/SpriteRenderer.h"

struct CellDrawRecord {
    std::uint32_t kind;   // the cell's kind word; an overlay-only record keeps only its overlay bits
    std::int32_t frame;   // the cell's animation frame before the build advanced it
    std::uint32_t state;  // CELL_* state bits
    float x;              // centre
    float y;
    float z;
    Corners3D corners;  // top-left and bottom-right of the quad
    RectF source;       // the whole image: 64 x 64 for a single-cell object, else 128 x 128
    float radius;       // of the bounding sphere the culling tests
};
static_assert(sizeof(CellDrawRecord) == 68);
