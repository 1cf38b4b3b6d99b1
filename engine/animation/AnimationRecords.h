// The records of a .pg8 layered animation file, as they lie in the file
// (little-endian). The stage-clear sequence and the endings read the layers
// of chosen frames directly as keyframe tracks.
#pragma once

#include <cstddef>
#include <cstdint>

// File layout: frame count at 0x100, the two texts, the resource table, the
// packed resource data in table order, then the frames.
constexpr std::size_t ANIMATION_FRAME_COUNT_FIELD = 0x100;
constexpr std::size_t ANIMATION_TEXT_FIELD = 0x124;
constexpr std::size_t ANIMATION_INTRO_FIELD = 0x224;
constexpr std::size_t ANIMATION_TEXT_SIZE = 256;
constexpr std::size_t ANIMATION_HEADER_KEPT = 292;  // the leading bytes kept as read
constexpr std::size_t ANIMATION_RESOURCE_TABLE = 0x328;
constexpr int ANIMATION_RESOURCES = 256;

// One entry of the resource table: an image or a sound packed in the file.
struct AnimationResource {
    std::int32_t type;  // 1 image, 2 sound effect; anything else: an empty entry
    char name[264];     // the name the image or sound is kept under
    std::uint32_t unpackedSize;
    std::uint32_t packedSize;
    std::int32_t x;  // added to every layer that shows this image
    std::int32_t y;
};
static_assert(sizeof(AnimationResource) == 284);
constexpr std::size_t ANIMATION_RESOURCE_DATA = ANIMATION_RESOURCE_TABLE + ANIMATION_RESOURCES * sizeof(AnimationResource);
static_assert(ANIMATION_RESOURCE_DATA == 0x11F28);

constexpr std::int32_t RESOURCE_IMAGE = 1;
constexpr std::int32_t RESOURCE_SOUND = 2;

// One image (or sound) placed in a frame.
struct AnimationLayer {
    std::int32_t resource;  // index into the resource table
    float x;                // offset of the image's centre from the screen centre
    float y;
    std::int32_t scaleX;  // percent
    std::int32_t scaleY;
    std::int32_t unused;
    std::int32_t angle;  // degrees
    // Bits 0..30 the opacity in percent; bit 31 turns and scales the layer
    // about the screen centre instead of the image's own centre.
    std::uint32_t alpha;
};
static_assert(sizeof(AnimationLayer) == 32);

constexpr int FRAME_LAYERS = 27;
constexpr std::uint32_t ALPHA_PIVOT = 0x80000000u;

// A picture of up to 27 layers, or a script command.
struct AnimationFrame {
    std::int32_t kind;  // 1 picture; anything else: a command frame
    AnimationLayer layers[FRAME_LAYERS];
    std::uint8_t unused1[32];
    std::int32_t command;  // 1..10 (command frames)
    std::int32_t parameterA;
    std::uint8_t unused2[8];
    std::int32_t parameterB;
    char text[256];
};
static_assert(sizeof(AnimationFrame) == 1176);
static_assert(offsetof(AnimationFrame, command) == 900);
static_assert(offsetof(AnimationFrame, parameterB) == 916);
static_assert(offsetof(AnimationFrame, text) == 920);

constexpr std::int32_t FRAME_PICTURE = 1;

// Where a flat frame is drawn: an offset from the screen centre (400, 300)
// in virtual-screen units.
struct ScreenOffset {
    float x;
    float y;
};

// Where a frame is drawn in the stage's 3-D space.
struct WorldOffset {
    float x;
    float y;
    float z;
};

// Limits a file cannot push past: a resource decodes to at most this many
// bytes, an animation holds at most this many frames.
constexpr std::uint32_t ANIMATION_MAX_RESOURCE_SIZE = 64u << 20;
constexpr std::uint32_t ANIMATION_MAX_FRAMES = 1u << 20;

// Opacity words outside 0..100 (every word with the pivot flag among them)
// are masked, not clamped, when a file is read: 150 becomes 4, the flag with
// 80 the flag with 64. Stored files rely on it.
constexpr std::uint32_t ALPHA_LOAD_MASK = 0x80000064u;
inline std::uint32_t NormaliseLayerAlpha(std::uint32_t word)
{
    const auto value = static_cast<std::int32_t>(word);
    return value < 0 || value > 100 ? word & ALPHA_LOAD_MASK : word;
}
