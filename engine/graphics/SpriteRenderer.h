// Every picture reaches the screen through the sprite renderer: images as
// textured quads on the 800x600 virtual screen, with an alpha, a turn in whole
// degrees and a scale; plain rectangles; triangles; quads in the stage plane.
#pragma once

#include <cstdint>

#include "platform/d3d8/D3D8.h"

struct TextureEntry;
struct CornerTransform;
struct TiledDraw;

struct RectF {
    float left, top, right, bottom;
};

struct Corners3D {
    float x0, y0, z0;  // top-left
    float x1, y1, z1;  // bottom-right
};

// Pre-transformed vertex: display pixels.
struct ScreenVertex {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    std::uint32_t specular;
    float u, v;
};
static_assert(sizeof(ScreenVertex) == 32);

// Vertex in the stage's world, drawn through world, view and projection.
struct WorldVertex {
    float x, y, z;
    std::uint32_t diffuse;
    std::uint32_t specular;
    float u, v;
};
static_assert(sizeof(WorldVertex) == 28);

constexpr DWORD SCREEN_VERTEX_FORMAT = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;  // 0x1C4
constexpr DWORD WORLD_VERTEX_FORMAT = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;     // 0x1C2

class SpriteRenderer {
public:
    SpriteRenderer();
    ~SpriteRenderer();
    SpriteRenderer(const SpriteRenderer&) = delete;
    SpriteRenderer& operator=(const SpriteRenderer&) = delete;

    // The shared buffer on the current device; 1 made, 0 not.
    int CreateDeviceObjects();
    void ReleaseDeviceObjects();

    // Each returns 1 when it went through its drawing, 0 when drawing is off,
    // the image is null or the device objects are missing.
    int DrawBoundTexture(const float* uv, const RectF* destination, float alpha, std::int32_t angle,
                         std::int32_t scaleX, std::int32_t scaleY);
    // Null rectangle: the whole virtual screen. Colour 0xRRGGBB.
    int FillRect(const RectF* rect, float alpha, std::uint32_t colour);
    int DrawLayer(const TextureEntry* image, std::int32_t srcLeft, std::int32_t srcTop, std::int32_t srcRight,
                  std::int32_t srcBottom, std::int32_t dstLeft, std::int32_t dstTop, std::int32_t dstRight,
                  std::int32_t dstBottom, std::int32_t unused, std::int32_t alpha, std::int32_t unused2,
                  std::int32_t unused3, std::int32_t angle, float factor);
    // Alpha word: percentage in the low 16 bits, bit 31 turns and scales about the screen's centre.
    int DrawImageRect(const TextureEntry* image, std::int32_t srcLeft, std::int32_t srcTop, std::int32_t srcRight,
                      std::int32_t srcBottom, std::int32_t dstLeft, std::int32_t dstTop, std::int32_t dstRight,
                      std::int32_t dstBottom, std::int32_t alphaWord, std::int32_t angle, std::int32_t scaleX,
                      std::int32_t scaleY);
    // Alpha word: percentage in the low 8 bits, bit 31 turns about the screen's centre.
    int DrawImagePercent(const TextureEntry* image, const RectF* source, const RectF* destination,
                         std::int32_t alphaWord, std::int32_t angle, std::int32_t scaleX, std::int32_t scaleY);
    // Pivot (x, y) or null for the destination's centre.
    int DrawImage(const TextureEntry* image, const RectF* source, const RectF* destination, float alpha,
                  std::int32_t angle, std::int32_t scaleX, std::int32_t scaleY, const float* pivot);
    int DrawImageDepth(const TextureEntry* image, const RectF* source, const Corners3D* corners, float alpha,
                       std::int32_t angle, std::int32_t scaleX, std::int32_t scaleY);
    // Six texture values (u, v per vertex; a pixel rectangle for a tiled
    // image) and nine vertex values (x, y, z of three vertices).
    void DrawTriangle(const TextureEntry* image, const float* texture, const float* vertices, float alpha);
    // Alpha word: percentage in the low 31 bits.
    int DrawImage3D(const TextureEntry* image, const RectF* source, const Corners3D* corners, std::int32_t alphaWord,
                    std::int32_t angle, std::int32_t scaleX, std::int32_t scaleY);

    IDirect3DVertexBuffer8* vertexBuffer = nullptr;
    float sinTable[360];
    float cosTable[360];
    IDirect3DDevice8* device = nullptr;
    // 0: every draw routine returns at once (the frame step drops the frame).
    std::int32_t drawEnabled = 0;
    // Display width x 0.00125.
    float screenScale = 1.0f;

private:
    bool CanDraw(const TextureEntry* image) const;
    // Through the shared buffer; 0 when it is missing or will not lock.
    int DrawBuffered(const ScreenVertex (&quad)[4], bool untextured = false);
    // A one-tile image through the shared buffer, or the pieces of a tiled
    // one as `tiled` lays them out (its image, source, destination, corners
    // and colour are filled in here).
    int DrawBufferedOrTiled(const TextureEntry& image, const RectF& source, const RectF& destination,
                            const CornerTransform& corners, std::uint32_t colour, TiledDraw tiled);
    // A one-tile image from memory (with the screen format set first if asked),
    // or the pieces of a tiled one.
    int DrawFromMemoryOrTiled(const TextureEntry& image, const RectF& source, const RectF& destination,
                              const CornerTransform& corners, std::uint32_t colour, float z, bool setFormat,
                              TiledDraw tiled);
};
