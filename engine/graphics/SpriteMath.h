// The arithmetic every sprite draw shares: alpha bytes, angles, the corner
// transform and the pieces of a tiled image. Single precision where the
// values are stored as floats.
#pragma once

#include <cstdint>

#include "engine/graphics/SpriteRenderer.h"

struct TextureEntry;

// 1.0 or more: 255; 0 or less: 0; else a x 255 + 0.5 truncated.
std::uint32_t AlphaFromFloat(float alpha);
// The percentage times the single-precision 0.01, then the float rule.
std::uint32_t AlphaFromPercent(std::int32_t percent);
// 0..359, the remainder taking the sign of the angle first.
std::int32_t ReduceAngle(std::int32_t angle);
// The low 16 bits as an unsigned number, modulo 360.
std::int32_t ReduceLayerAngle(std::int32_t angle);

// How a corner is scaled about the pivot before it turns.
struct CornerScale {
    enum Kind { None, Percent, Factor } kind = None;
    std::int32_t percentX = 100;
    std::int32_t percentY = 100;
    float factor = 1.0f;
};

struct CornerTransform {
    float pivotX = 0.0f;
    float pivotY = 0.0f;
    CornerScale scale;
    std::int32_t angle = 0;  // reduced
    float add = 0.5f;        // pixel-centre offset added at the end
    bool turn = true;        // false: the corner stays where it is, nothing added
    const float* sinTable = nullptr;
    const float* cosTable = nullptr;

    void Apply(float x, float y, float* outX, float* outY) const;
};

// One quad's corners in the order top-left, top-right, bottom-left, bottom-right.
void QuadCorners(const RectF& r, float xs[4], float ys[4]);

// The pieces of a tiled image.
struct TiledDraw {
    enum Layout { Running, GridStep } layout = Running;
    const TextureEntry* image = nullptr;
    RectF source{};       // image pixels, untruncated
    RectF destination{};  // after the low-resolution scaling
    float pieceScaleX = 1.0f;  // running layout
    float pieceScaleY = 1.0f;
    float gridScale = 1.0f;    // grid-step layout: display pixels per image pixel
    CornerTransform corners;
    std::uint32_t colour = 0xFFFFFFFFu;
    float z = 0.0f;
    bool world = false;        // WorldVertex pieces
    bool setFormat = false;    // SetVertexShader before every piece
};

// Draws every piece where the source meets a tile; 1 always.
int DrawTiled(IDirect3DDevice8* device, const TiledDraw& draw);
