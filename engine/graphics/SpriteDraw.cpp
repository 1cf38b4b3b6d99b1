// The nine sprite draws. They share the steps of SpriteMath.h and differ in
// their arguments, alpha, pivot, what the low-resolution mode scales, and how
// they submit.
#include "engine/graphics/LowResolution.h"
#include "engine/graphics/SpriteMath.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/TextureManager.h"
#include "platform/d3dx/D3DX8.h"

namespace {

constexpr std::uint32_t WHITE = 0xFFFFFF;
// Bit 31 of an alpha word moves the pivot from the rectangle's centre to the centre of the screen:
// 0x80000064 is alpha 100 about (400, 300). DrawImageRect and DrawImagePercent test it.
constexpr std::int32_t PIVOT_FLAG = static_cast<std::int32_t>(0x80000000u);
constexpr float SCREEN_CENTRE_X = 400.0f;
constexpr float SCREEN_CENTRE_Y = 300.0f;
constexpr float HUNDREDTH = 0.01f;

bool LowResolution() { return LowResolutionMode() != 0; }

// Multiplies position as well as size, so a rectangle keeps its relative place in the 800 by 600
// layout: at 0.8, 100..200 becomes 80..160.
RectF Scaled(RectF r, float s)
{
    return RectF{r.left * s, r.top * s, r.right * s, r.bottom * s};
}

RectF FromInts(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b)
{
    return RectF{static_cast<float>(l), static_cast<float>(t), static_cast<float>(r), static_cast<float>(b)};
}

float CentreX(const RectF& r) { return (r.left + r.right) * 0.5f; }
float CentreY(const RectF& r) { return (r.top + r.bottom) * 0.5f; }

CornerScale Percent(std::int32_t x, std::int32_t y)
{
    CornerScale s;
    s.kind = CornerScale::Percent;
    s.percentX = x;
    s.percentY = y;
    return s;
}

// Texture coordinates of a source rectangle on a one-tile image.
void SourceUv(const TextureEntry& image, const RectF& src, float* u0, float* v0, float* u1, float* v1)
{
    // Source rectangles are in pixels, so dividing by the tile's size gives texture coordinates:
    // 64..128 on a tile 256 wide is 0.25..0.5. The first tile stands for the whole image, so
    // callers check OneTile first.
    const auto w = static_cast<float>(image.tiles[0].width);
    const auto h = static_cast<float>(image.tiles[0].height);
    *u0 = src.left / w;
    *u1 = src.right / w;
    *v0 = src.top / h;
    *v1 = src.bottom / h;
}

// Builds the corners of a two-triangle strip in the order top left, top right, bottom left, bottom
// right. Only the positions go through the transform; each corner keeps its texture coordinates,
// so the picture turns and scales with the quad.
void ScreenQuad(const CornerTransform& t, const RectF& r, float u0, float v0, float u1, float v1, float z,
                std::uint32_t colour, ScreenVertex (&quad)[4])
{
    float xs[4];
    float ys[4];
    QuadCorners(r, xs, ys);
    const float us[4] = {u0, u1, u0, u1};
    const float vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        float x = 0.0f;
        float y = 0.0f;
        t.Apply(xs[i], ys[i], &x, &y);
        quad[i] = ScreenVertex{x, y, z, 1.0f, colour, 0, us[i], vs[i]};
    }
}

bool OneTile(const TextureEntry& image) { return image.tiles.size() == 1; }

}  // namespace

// The last step of DrawLayer, DrawImageRect and DrawImagePercent. A one-tile image becomes a
// single quad at depth 0 for DrawBuffered; any other goes to DrawTiled. The caller has already set
// the layout and scales in tiled, so only the common fields are filled in here, and on the
// one-tile path those presets have no effect.
int SpriteRenderer::DrawBufferedOrTiled(const TextureEntry& image, const RectF& source, const RectF& destination,
                                        const CornerTransform& corners, std::uint32_t colour, TiledDraw tiled)
{
    if (OneTile(image)) {
        float u0, v0, u1, v1;
        SourceUv(image, source, &u0, &v0, &u1, &v1);
        ScreenVertex quad[4];
        ScreenQuad(corners, destination, u0, v0, u1, v1, 0.0f, colour, quad);
        return DrawBuffered(quad);
    }
    tiled.image = &image;
    tiled.source = source;
    tiled.destination = destination;
    tiled.corners = corners;
    tiled.colour = colour;
    return DrawTiled(device, tiled);
}

// The counterpart of DrawBufferedOrTiled for DrawImage and DrawImageDepth. The quad goes straight
// to the device instead of through DrawBuffered, and it can carry a depth. The device is done with
// the vertices when DrawPrimitiveUP returns, so a local array is enough.
int SpriteRenderer::DrawFromMemoryOrTiled(const TextureEntry& image, const RectF& source, const RectF& destination,
                                          const CornerTransform& corners, std::uint32_t colour, float z,
                                          bool setFormat, TiledDraw tiled)
{
    if (OneTile(image)) {
        float u0, v0, u1, v1;
        SourceUv(image, source, &u0, &v0, &u1, &v1);
        ScreenVertex quad[4];
        ScreenQuad(corners, destination, u0, v0, u1, v1, z, colour, quad);
        // When setFormat is false, the device must already have the format that matches
        // ScreenVertex, or it would misread the vertex bytes.
        if (setFormat) device->SetVertexShader(SCREEN_VERTEX_FORMAT);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
        return 1;
    }
    tiled.image = &image;
    tiled.source = source;
    tiled.destination = destination;
    tiled.corners = corners;
    tiled.colour = colour;
    tiled.z = z;
    tiled.setFormat = setFormat;
    return DrawTiled(device, tiled);
}

// Draws with whatever texture is bound at the time, since no image is passed. uv holds left, top,
// right and bottom as finished texture coordinates, not pixels. No vertex format is set here, so
// the screen format must already be current.
int SpriteRenderer::DrawBoundTexture(const float* uv, const RectF* destination, float alpha, std::int32_t angle,
                                     std::int32_t scaleX, std::int32_t scaleY)
{
    if (drawEnabled == 0) return 0;
    if (device == nullptr || uv == nullptr || destination == nullptr) return 0;
    RectF dst = *destination;
    if (LowResolution()) dst = Scaled(dst, screenScale);
    CornerTransform t{(dst.right - dst.left) * 0.5f, (dst.bottom - dst.top) * 0.5f, Percent(scaleX, scaleY),
                      ReduceAngle(angle), 0.5f, true, sinTable, cosTable};
    ScreenVertex quad[4];
    ScreenQuad(t, dst, uv[0], uv[1], uv[2], uv[3], 0.0f, (AlphaFromFloat(alpha) << 24) | WHITE, quad);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
    return 1;
}

int SpriteRenderer::FillRect(const RectF* rect, float alpha, std::uint32_t colour)
{
    if (drawEnabled == 0) return 0;
    if (device == nullptr) return 0;
    // The default is replaced before scaling, so a null rectangle still covers the whole layout in
    // low-resolution mode.
    RectF r = rect != nullptr ? *rect : RectF{0.0f, 0.0f, 800.0f, 600.0f};
    if (LowResolution()) r = Scaled(r, screenScale);
    // The top eight bits of colour must be clear, because they would be merged into the alpha.
    const std::uint32_t diffuse = (AlphaFromFloat(alpha) << 24) | colour;
    const ScreenVertex quad[4] = {{r.left, r.top, 0.0f, 1.0f, diffuse, 0, 0.0f, 0.0f},
                                  {r.right, r.top, 0.0f, 1.0f, diffuse, 0, 0.0f, 0.0f},
                                  {r.left, r.bottom, 0.0f, 1.0f, diffuse, 0, 0.0f, 0.0f},
                                  {r.right, r.bottom, 0.0f, 1.0f, diffuse, 0, 0.0f, 0.0f}};
    return DrawBuffered(quad, true);
}

// The three unnamed parameters are ignored. The size comes from factor instead of a pair of
// percentages, and the angle goes through ReduceLayerAngle where the other draws use ReduceAngle.
int SpriteRenderer::DrawLayer(const TextureEntry* image, std::int32_t srcLeft, std::int32_t srcTop,
                              std::int32_t srcRight, std::int32_t srcBottom, std::int32_t dstLeft, std::int32_t dstTop,
                              std::int32_t dstRight, std::int32_t dstBottom, std::int32_t, std::int32_t alpha,
                              std::int32_t, std::int32_t, std::int32_t angle, float factor)
{
    if (drawEnabled == 0) return 0;
    if (!CanDraw(image)) return 0;
    // The mode is read once per call, so the rectangle and the tile grid share one factor even if
    // the setting changes meanwhile.
    const float f = LowResolution() ? screenScale : 1.0f;
    const RectF dst = Scaled(FromInts(dstLeft, dstTop, dstRight, dstBottom), f);
    const RectF src = FromInts(srcLeft, srcTop, srcRight, srcBottom);
    CornerScale scale;
    scale.kind = CornerScale::Factor;
    scale.factor = factor;
    const CornerTransform t{CentreX(dst), CentreY(dst), scale, ReduceLayerAngle(angle), 0.5f, true, sinTable, cosTable};
    // Only the low eight bits count, so an alpha of 300 (0x12C) is taken as 44.
    const std::uint32_t colour = (AlphaFromPercent(alpha & 0xFF) << 24) | WHITE;
    TiledDraw grid;
    grid.layout = TiledDraw::GridStep;
    grid.gridScale = f;
    return DrawBufferedOrTiled(*image, src, dst, t, colour, grid);
}

int SpriteRenderer::DrawImageRect(const TextureEntry* image, std::int32_t srcLeft, std::int32_t srcTop,
                                  std::int32_t srcRight, std::int32_t srcBottom, std::int32_t dstLeft,
                                  std::int32_t dstTop, std::int32_t dstRight, std::int32_t dstBottom,
                                  std::int32_t alphaWord, std::int32_t angle, std::int32_t scaleX, std::int32_t scaleY)
{
    if (drawEnabled == 0) return 0;
    if (!CanDraw(image)) return 0;
    const float f = LowResolution() ? screenScale : 1.0f;
    const RectF dst = Scaled(FromInts(dstLeft, dstTop, dstRight, dstBottom), f);
    const RectF src = FromInts(srcLeft, srcTop, srcRight, srcBottom);
    const bool aboutScreen = (alphaWord & PIVOT_FLAG) != 0;
    // The screen centre is scaled like the rectangle, which keeps both in the same coordinates: at
    // 0.8 the pivot is (320, 240).
    const CornerTransform t{aboutScreen ? SCREEN_CENTRE_X * f : CentreX(dst),
                            aboutScreen ? SCREEN_CENTRE_Y * f : CentreY(dst),
                            Percent(scaleX, scaleY),
                            ReduceAngle(angle),
                            0.5f,
                            true,
                            sinTable,
                            cosTable};
    // The mask drops the pivot flag and keeps sixteen bits of alpha, where DrawImagePercent and
    // DrawLayer keep eight.
    const std::uint32_t colour = (AlphaFromPercent(alphaWord & 0xFFFF) << 24) | WHITE;
    TiledDraw grid;
    grid.layout = TiledDraw::GridStep;
    grid.gridScale = f;
    return DrawBufferedOrTiled(*image, src, dst, t, colour, grid);
}

// Applies the percentages to the destination itself, so the corner transform gets a default
// CornerScale and they are not applied twice. The tiled path needs them again in its piece scales,
// together with the stretch from source to destination.
int SpriteRenderer::DrawImagePercent(const TextureEntry* image, const RectF* source, const RectF* destination,
                                     std::int32_t alphaWord, std::int32_t angle, std::int32_t scaleX,
                                     std::int32_t scaleY)
{
    if (drawEnabled == 0) return 0;
    if (!CanDraw(image) || source == nullptr || destination == nullptr) return 0;
    const RectF src = *source;
    // The stretch is taken from the caller's rectangle, before the mode scale and the percentages:
    // a source 100 wide shown 200 wide gives 2.
    const float rx = (destination->right - destination->left) / (src.right - src.left);
    const float ry = (destination->bottom - destination->top) / (src.bottom - src.top);
    const float f = LowResolution() ? screenScale : 1.0f;
    RectF dst = Scaled(*destination, f);
    // The rectangle grows or shrinks about its own centre.
    const float cx = CentreX(dst);
    const float cy = CentreY(dst);
    // For a destination of 100..300 at 50 percent, the centre is 200 and the half-width 50 * 100 *
    // 0.01 = 50, giving 150..250.
    const float halfW = static_cast<float>(scaleX) * ((dst.right - dst.left) * 0.5f) * HUNDREDTH;
    const float halfH = static_cast<float>(scaleY) * ((dst.bottom - dst.top) * 0.5f) * HUNDREDTH;
    dst = RectF{cx - halfW, cy - halfH, cx + halfW, cy + halfH};
    const bool aboutScreen = (alphaWord & PIVOT_FLAG) != 0;
    const CornerTransform t{aboutScreen ? SCREEN_CENTRE_X * f : cx, aboutScreen ? SCREEN_CENTRE_Y * f : cy,
                            CornerScale{}, ReduceAngle(angle), 0.5f, true, sinTable, cosTable};
    const std::uint32_t colour = (AlphaFromPercent(alphaWord & 0xFF) << 24) | WHITE;
    TiledDraw running;
    running.pieceScaleX = rx * screenScale * static_cast<float>(scaleX) * HUNDREDTH;
    running.pieceScaleY = ry * screenScale * static_cast<float>(scaleY) * HUNDREDTH;
    return DrawBufferedOrTiled(*image, src, dst, t, colour, running);
}

// pivot, when given, is an x and y in unscaled layout coordinates; null means the centre of the
// destination. This draw passes false for setFormat, so the screen vertex format must be current
// before the call.
int SpriteRenderer::DrawImage(const TextureEntry* image, const RectF* source, const RectF* destination, float alpha,
                              std::int32_t angle, std::int32_t scaleX, std::int32_t scaleY, const float* pivot)
{
    if (drawEnabled == 0) return 0;
    if (!CanDraw(image) || source == nullptr || destination == nullptr) return 0;
    const float f = LowResolution() ? screenScale : 1.0f;
    const RectF dst = Scaled(*destination, f);
    const RectF src = *source;
    const CornerTransform t{pivot != nullptr ? pivot[0] * f : CentreX(dst),
                            pivot != nullptr ? pivot[1] * f : CentreY(dst),
                            Percent(scaleX, scaleY),
                            ReduceAngle(angle),
                            0.5f,
                            true,
                            sinTable,
                            cosTable};
    const std::uint32_t colour = (AlphaFromFloat(alpha) << 24) | WHITE;
    TiledDraw running;
    running.pieceScaleX = screenScale;
    running.pieceScaleY = screenScale;
    return DrawFromMemoryOrTiled(*image, src, dst, t, colour, 0.0f, false, running);
}

int SpriteRenderer::DrawImageDepth(const TextureEntry* image, const RectF* source, const Corners3D* corners,
                                   float alpha, std::int32_t angle, std::int32_t scaleX, std::int32_t scaleY)
{
    if (drawEnabled == 0) return 0;
    if (!CanDraw(image) || source == nullptr || corners == nullptr) return 0;
    const float f = LowResolution() ? screenScale : 1.0f;
    const RectF dst{corners->x0 * f, corners->y0 * f, corners->x1 * f, corners->y1 * f};
    // Only z0 is read: the whole sprite lies at one depth, scaled by the same factor as x and y.
    const float z = corners->z0 * f;
    const RectF src = *source;
    const CornerTransform t{CentreX(dst), CentreY(dst), Percent(scaleX, scaleY), ReduceAngle(angle), 0.5f, true,
                            sinTable, cosTable};
    const std::uint32_t colour = (AlphaFromFloat(alpha) << 24) | WHITE;
    TiledDraw running;
    running.pieceScaleX = f;
    running.pieceScaleY = f;
    return DrawFromMemoryOrTiled(*image, src, dst, t, colour, z, true, running);
}

// vertices holds three x, y, z triples. texture is read in two ways: as three u, v pairs for a
// one-tile image, and otherwise as the left, top, right and bottom of a source rectangle. A caller
// must therefore know how the image is tiled before filling it.
void SpriteRenderer::DrawTriangle(const TextureEntry* image, const float* texture, const float* vertices, float alpha)
{
    if (drawEnabled == 0) return;
    if (!CanDraw(image) || texture == nullptr || vertices == nullptr) return;
    const float f = LowResolution() ? screenScale : 1.0f;
    float v[9];
    for (int i = 0; i < 9; ++i) v[i] = vertices[i] * f;
    const std::uint32_t colour = (AlphaFromFloat(alpha) << 24) | WHITE;
    if (OneTile(*image)) {
        ScreenVertex triangle[3];
        for (int i = 0; i < 3; ++i) {
            // The first vertex's depth, v[2], serves all three corners, as it does for the tiled
            // path below.
            triangle[i] = ScreenVertex{v[3 * i], v[3 * i + 1], v[2], 1.0f, colour, 0, texture[2 * i], texture[2 * i + 1]};
        }
        device->SetVertexShader(SCREEN_VERTEX_FORMAT);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex));
        return;
    }
    const D3DXVECTOR3 edge1{v[3] - v[0], v[4] - v[1], v[5] - v[2]};
    const D3DXVECTOR3 edge2{v[6] - v[0], v[7] - v[1], v[8] - v[2]};
    D3DXVECTOR3 e1;
    D3DXVECTOR3 e2;
    D3DXVec3Normalize(&e1, &edge1);
    D3DXVec3Normalize(&e2, &edge2);
    TiledDraw tiled;
    tiled.image = image;
    tiled.source = RectF{texture[0], texture[1], texture[2], texture[3]};
    // Left and top come from the first vertex, right from the second and bottom from the third, so
    // the tiled path works on an upright rectangle.
    tiled.destination = RectF{v[0], v[1], v[3], v[7]};
    // A unit edge's x is its horizontal share: 1 for a level edge running right, 0.6 for one of
    // (30, 40, 0). With a level first edge and an upright second one running down, both scales are
    // simply f.
    tiled.pieceScaleX = e1.x * f;
    tiled.pieceScaleY = e2.y * f;
    tiled.corners.turn = false;
    tiled.colour = colour;
    tiled.z = v[2];
    tiled.setFormat = true;
    DrawTiled(device, tiled);
}

int SpriteRenderer::DrawImage3D(const TextureEntry* image, const RectF* source, const Corners3D* corners,
                                std::int32_t alphaWord, std::int32_t angle, std::int32_t scaleX, std::int32_t scaleY)
{
    if (drawEnabled == 0) return 0;
    if (!CanDraw(image) || source == nullptr || corners == nullptr) return 0;
    const float f = LowResolution() ? screenScale : 1.0f;
    const RectF dst{corners->x0 * f, corners->y0 * f, corners->x1 * f, corners->y1 * f};
    const RectF src = *source;
    // The mask removes the pivot flag from the alpha, but the flag is not acted on: the pivot is
    // the rectangle's centre either way.
    const std::uint32_t colour = (AlphaFromPercent(alphaWord & 0x7FFFFFFF) << 24) | WHITE;
    CornerTransform t{CentreX(dst), CentreY(dst), Percent(scaleX, scaleY), ReduceAngle(angle), 0.0f, true, sinTable,
                      cosTable};
    if (OneTile(*image)) {
        float u0, v0, u1, v1;
        SourceUv(*image, src, &u0, &v0, &u1, &v1);
        float xs[4];
        float ys[4];
        QuadCorners(dst, xs, ys);
        const float us[4] = {u0, u1, u0, u1};
        const float vs[4] = {v0, v0, v1, v1};
        WorldVertex quad[4];
        for (int i = 0; i < 4; ++i) {
            float x = 0.0f;
            float y = 0.0f;
            t.Apply(xs[i], ys[i], &x, &y);
            // The z values in corners are not used, so the quad lies in the plane z = 0.
            // WorldVertex has a different layout from ScreenVertex, which is why its own format is
            // set before the draw.
            quad[i] = WorldVertex{x, y, 0.0f, colour, 0, us[i], vs[i]};
        }
        device->SetVertexShader(WORLD_VERTEX_FORMAT);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(WorldVertex));
        return 1;
    }
    // The one-tile quad above is built with an add of 0, while the tiled path takes the 0.5 that
    // the screen draws use. The change must stay after that branch and before t is copied into
    // tiled.
    t.add = 0.5f;
    TiledDraw tiled;
    tiled.image = image;
    tiled.source = src;
    tiled.destination = dst;
    tiled.pieceScaleX = f;
    tiled.pieceScaleY = f;
    tiled.corners = t;
    tiled.colour = colour;
    tiled.world = true;
    tiled.setFormat = true;
    return DrawTiled(device, tiled);
}
