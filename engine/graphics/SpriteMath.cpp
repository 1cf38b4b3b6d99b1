/*
 * Converts alpha values and angles to the forms drawing needs, moves quad corners about a pivot,
 * and draws an image that is stored as a grid of textures. DrawTiled walks the grid row by row,
 * cuts each cell against the source rectangle, and works out the piece's texture coordinates and
 * its place on the target. QuadCorners then lists the four corners, CornerTransform::Apply moves
 * them, and the piece goes to the device as a strip of two triangles. No state is kept between
 * calls.
 */
#include "engine/graphics/SpriteMath.h"

#include <algorithm>

#include "engine/graphics/TextureManager.h"

namespace {

constexpr float HUNDREDTH = 0.01f;

// Win32's IntersectRect: empty unless it has a positive width and height.
bool Intersect(const RECT& a, const RECT& b, RECT* out)
{
    *out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    // Edges that only touch give no piece: 0..256 against 256..300 leaves left and right both at
    // 256.
    return out->right > out->left && out->bottom > out->top;
}

}  // namespace

std::uint32_t AlphaFromFloat(float alpha)
{
    if (alpha >= 1.0f) return 255;
    if (alpha <= 0.0f) return 0;
    return static_cast<std::uint32_t>(static_cast<double>(alpha) * 255.0 + 0.5);
}

std::uint32_t AlphaFromPercent(std::int32_t percent)
{
    // Percentages outside 0..100 need no check here, because the float rule clamps them: 150 gives
    // 255 and -5 gives 0.
    const float a = static_cast<float>(percent) * HUNDREDTH;
    return AlphaFromFloat(a);
}

std::int32_t ReduceAngle(std::int32_t angle)
{
    // The remainder of a negative angle is negative or zero: -90 stays -90 and becomes 270, while
    // -720 gives 0 and needs no correction.
    std::int32_t r = angle % 360;
    if (r < 0) r += 360;
    return r;
}

// Not interchangeable with ReduceAngle for negative angles, since 65536 is no multiple of 360: -90
// becomes 65446 and then 286, not 270.
std::int32_t ReduceLayerAngle(std::int32_t angle)
{
    return static_cast<std::int32_t>(static_cast<std::uint16_t>(angle) % 360);
}

// Works on the offset from the pivot: scale first, then turn, then move back and add the pixel
// offset. With turn false the scale is skipped as well.
void CornerTransform::Apply(float x, float y, float* outX, float* outY) const
{
    if (!turn) {
        *outX = x;
        *outY = y;
        return;
    }
    float dx = x - pivotX;
    float dy = y - pivotY;
    if (scale.kind == CornerScale::Percent) {
        dx = static_cast<float>(scale.percentX) * dx * HUNDREDTH;
        dy = static_cast<float>(scale.percentY) * dy * HUNDREDTH;
    } else if (scale.kind == CornerScale::Factor) {
        dx = dx * scale.factor;
        dy = dy * scale.factor;
    }
    // The angle indexes the tables directly, so it must already be within 0..359 and both tables
    // must be set. Angle 0 never touches them.
    if (angle != 0) {
        const float c = cosTable[angle];
        const float s = sinTable[angle];
        // Both results need the old dx and dy, hence the temporaries. With y pointing down, a
        // positive angle turns clockwise: (10, 0) at 90 degrees becomes (0, 10).
        const float turnedX = dx * c - dy * s;
        const float turnedY = dy * c + dx * s;
        dx = turnedX;
        dy = turnedY;
    }
    *outX = pivotX + dx + add;
    *outY = pivotY + dy + add;
}

void QuadCorners(const RectF& r, float xs[4], float ys[4])
{
    // This order makes a triangle strip cover the rectangle with corners 0-1-2 and 1-2-3.
    xs[0] = r.left, ys[0] = r.top;
    xs[1] = r.right, ys[1] = r.top;
    xs[2] = r.left, ys[2] = r.bottom;
    xs[3] = r.right, ys[3] = r.bottom;
}

int DrawTiled(IDirect3DDevice8* device, const TiledDraw& draw)
{
    const TextureEntry& e = *draw.image;
    const RectF& src = draw.source;
    const RectF& dst = draw.destination;
    // Whole pixels decide which cells are touched and how large each piece is; the texture
    // coordinates below use the untruncated source.
    const RECT whole{static_cast<LONG>(src.left), static_cast<LONG>(src.top), static_cast<LONG>(src.right),
                     static_cast<LONG>(src.bottom)};
    const bool oneColumn = e.tilesAcross == 1;
    const bool oneRow = e.tilesDown == 1;
    const float firstHeight = e.tiles.empty() ? 1.0f : static_cast<float>(e.tiles[0].height);
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    std::int32_t tallest = 0;
    for (std::int32_t row = 0; row < e.tilesDown; ++row) {
        for (std::int32_t column = 0; column < e.tilesAcross; ++column) {
            const size_t index = static_cast<size_t>(row * e.tilesAcross + column);
            if (index >= e.tiles.size() || e.tiles[index].texture == nullptr) continue;
            const TextureTile& tile = e.tiles[index];
            const RECT cell{column * e.tileWidth, row * e.tileHeight, (column + 1) * e.tileWidth,
                            (row + 1) * e.tileHeight};
            RECT piece{};
            if (!Intersect(cell, whole, &piece)) continue;
            const float w = static_cast<float>(tile.width);
            const float h = static_cast<float>(tile.height);
            const auto tl = static_cast<float>(cell.left);
            const auto tt = static_cast<float>(cell.top);
            float u0 = 0.0f, u1 = 1.0f, v0 = 0.0f, v1 = 1.0f;
            if (oneColumn) {
                u0 = src.left / w, u1 = src.right / w;
            } else {
                // Only the cells holding a source edge are trimmed; the others keep 0..1. With
                // 256-pixel cells and tiles, a source of 200..300 gives 200/256..1 in the first
                // column and 0..44/256 in the second.
                if (cell.left <= src.left) u0 = (src.left - tl) / w;
                if (static_cast<float>(cell.right) > src.right) u1 = (src.right - tl) / w;
            }
            if (oneRow) {
                v0 = src.top / firstHeight, v1 = src.bottom / firstHeight;
            } else {
                if (cell.top <= src.top) v0 = (src.top - tt) / h;
                if (static_cast<float>(cell.bottom) > src.bottom) v1 = (src.bottom - tt) / h;
            }
            const auto pieceW = static_cast<float>(piece.right - piece.left);
            const auto pieceH = static_cast<float>(piece.bottom - piece.top);
            RectF at{};
            if (draw.layout == TiledDraw::Running) {
                // Running pieces are packed against each other: a skipped cell does not advance
                // the offset, so it leaves no gap.
                at.left = dst.left + offsetX;
                at.right = at.left + draw.pieceScaleX * pieceW;
                at.top = dst.top + offsetY;
                at.bottom = at.top + draw.pieceScaleY * pieceH;
                offsetX += draw.pieceScaleX * pieceW;
                // Kept across rows on purpose of the running maximum: source rows 200..600 over
                // 256-pixel cells give heights 56, 256 and 88, so at scale 1 the rows start at 0,
                // 56 and 312.
                tallest = std::max(tallest, piece.bottom - piece.top);
            } else {
                const float stepX = static_cast<float>(e.tileWidth) * draw.gridScale;
                const float stepY = static_cast<float>(e.tileHeight) * draw.gridScale;
                // Grid pieces are placed by their column and row in the whole image, so a skipped
                // cell keeps its space. The far edges are cut at the destination.
                at.left = dst.left + static_cast<float>(column) * stepX;
                at.right = std::min(dst.left + static_cast<float>(column + 1) * stepX, dst.right);
                at.top = dst.top + static_cast<float>(row) * stepY;
                at.bottom = std::min(dst.top + static_cast<float>(row + 1) * stepY, dst.bottom);
            }
            // With a single column or row the piece spans the full destination on that axis,
            // whatever the layout, matching the coordinates taken straight from the source above.
            if (oneColumn) at.left = dst.left, at.right = dst.right;
            if (oneRow) at.top = dst.top, at.bottom = dst.bottom;

            float xs[4];
            float ys[4];
            QuadCorners(at, xs, ys);
            // Same corner order as QuadCorners; the two must change together.
            const float us[4] = {u0, u1, u0, u1};
            const float vs[4] = {v0, v0, v1, v1};
            device->SetTexture(0, tile.texture);
            if (draw.world) {
                WorldVertex quad[4];
                for (int i = 0; i < 4; ++i) {
                    float x = 0.0f;
                    float y = 0.0f;
                    draw.corners.Apply(xs[i], ys[i], &x, &y);
                    quad[i] = WorldVertex{x, y, draw.z, draw.colour, 0, us[i], vs[i]};
                }
                // Without setFormat the device must already hold the format that matches the
                // vertex type.
                if (draw.setFormat) device->SetVertexShader(WORLD_VERTEX_FORMAT);
                device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(WorldVertex));
            } else {
                ScreenVertex quad[4];
                for (int i = 0; i < 4; ++i) {
                    float x = 0.0f;
                    float y = 0.0f;
                    draw.corners.Apply(xs[i], ys[i], &x, &y);
                    quad[i] = ScreenVertex{x, y, draw.z, 1.0f, draw.colour, 0, us[i], vs[i]};
                }
                if (draw.setFormat) device->SetVertexShader(SCREEN_VERTEX_FORMAT);
                device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
            }
        }
        offsetX = 0.0f;
        offsetY += draw.pieceScaleY * static_cast<float>(tallest);
    }
    return 1;
}
