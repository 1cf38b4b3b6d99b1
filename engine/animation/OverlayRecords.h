// The records of a .pa8 overlay animation file, as they lie in the file
// (little-endian): a flip-book of frames of up to 11 image rectangles.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t OVERLAY_IMAGE_COUNT_FIELD = 0x40;
constexpr std::size_t OVERLAY_FRAME_COUNT_FIELD = 0x44;
constexpr std::size_t OVERLAY_IMAGE_TABLE = 0x48;
constexpr int OVERLAY_IMAGE_ENTRIES = 256;
constexpr std::size_t OVERLAY_IMAGE_ENTRY_SIZE = 524;
constexpr std::size_t OVERLAY_IMAGE_NAME_FIELD = 264;  // within an image table entry
constexpr std::size_t OVERLAY_FRAMES = OVERLAY_IMAGE_TABLE + OVERLAY_IMAGE_ENTRIES * OVERLAY_IMAGE_ENTRY_SIZE;
static_assert(OVERLAY_FRAMES == 0x20C48);

// One rectangle of a named image placed relative to the screen centre.
struct OverlayLayer {
    char image[260];  // empty: the layer shows nothing
    std::int32_t srcLeft, srcTop, srcRight, srcBottom;  // image pixels
    std::int32_t dstLeft, dstTop, dstRight, dstBottom;  // offsets from (400, 300)
    std::int32_t passed;  // handed to the renderer, which does not use it
    std::uint8_t opacity;  // percent
    std::uint8_t unused1[3];
    std::uint16_t angle;  // degrees
    std::uint8_t unused2[2];
    float scale;  // uniform, about the destination's centre
};
static_assert(sizeof(OverlayLayer) == 308);
static_assert(offsetof(OverlayLayer, passed) == 292);
static_assert(offsetof(OverlayLayer, angle) == 300);

constexpr int OVERLAY_LAYERS = 11;

struct OverlayFrame {
    OverlayLayer layers[OVERLAY_LAYERS];
};
static_assert(sizeof(OverlayFrame) == 3388);

// The most frames an overlay may hold, whatever its file claims.
constexpr std::uint32_t OVERLAY_MAX_FRAMES = 1u << 16;
