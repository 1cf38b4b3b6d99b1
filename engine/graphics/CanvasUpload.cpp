// Copying the text canvas into "MESSAGETEXTURE", tile by tile, in the
// texture's own format; alpha follows the grey so the text blends smoothly.
#include <algorithm>
#include <cstring>

#include "engine/graphics/TextCanvas.h"
#include "engine/graphics/TextureManager.h"

namespace {

constexpr const char* MESSAGE_TEXTURE = "MESSAGETEXTURE";
// Black with full alpha. Converted, in contrast, turns a black canvas pixel into 0, which is fully
// transparent.
constexpr std::uint32_t OPAQUE_BLACK = 0xFF000000u;

// Bytes a pixel of the formats the canvas writes; 0 for the others.
int PixelBytes(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        return 2;
    default:
        return 0;
    }
}

// A canvas pixel 0x00RRGGBB in the format, with alpha = red.
std::uint32_t Converted(std::uint32_t p, D3DFORMAT format)
{
    // Without this early return the 1-5-5-5 formats would set their top bit for black as well and
    // make the background opaque.
    if (p == 0) return 0;
    const std::uint32_t r = (p >> 16) & 0xFF;
    const std::uint32_t g = (p >> 8) & 0xFF;
    const std::uint32_t b = p & 0xFF;
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return (r << 24) | (r << 16) | (g << 8) | b;
    case D3DFMT_R8G8B8:
        return (r << 16) | (g << 8) | b;
    case D3DFMT_R5G6B5:
        // 0x00FF8040 gives 31 << 11 | 32 << 5 | 8 = 0xFC08. This format has no room for alpha.
        return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        // A single alpha bit cannot follow the grey, so every pixel that is not black becomes
        // opaque.
        return 0x8000u | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case D3DFMT_A4R4G4B4:
        // Alpha and red both take the top four bits of red: 0x00FF8040 becomes 0xFF84.
        return ((r >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
    default:
        return 0;
    }
}

// Calls write(description, locked, left, top) with each tile of the texture
// locked, left and top being where the tile sits in the image.
template <typename Write>
void ForEachTile(Write write)
{
    TextureEntry* entry = TextureManager::Instance()->Find(MESSAGE_TEXTURE);
    if (entry == nullptr) return;
    for (std::int32_t row = 0; row < entry->tilesDown; ++row) {
        for (std::int32_t column = 0; column < entry->tilesAcross; ++column) {
            const std::size_t at = static_cast<std::size_t>(row) * entry->tilesAcross + column;
            // A tile without a texture is passed over, as is one that cannot be described or
            // locked below. The remaining tiles are still handled.
            if (at >= entry->tiles.size() || entry->tiles[at].texture == nullptr) continue;
            IDirect3DTexture8* texture = entry->tiles[at].texture;
            D3DSURFACE_DESC description{};
            D3DLOCKED_RECT locked{};
            if (FAILED(texture->GetLevelDesc(0, &description))) continue;
            if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) continue;
            // The locked pointer is valid only during this call, so write must not keep it.
            write(description, locked, column * entry->tileWidth, row * entry->tileHeight);
            texture->UnlockRect(0);
        }
    }
}

}  // namespace

// Copies a w by h block whose corner in the canvas is (left, top) to the start of bits. Nothing is
// clipped here: the caller must make sure the block lies inside both the canvas and the tile. A
// format without a pixel size leaves bits untouched.
void WriteCanvasPixels(const std::uint32_t* canvas, std::int32_t canvasWidth, std::int32_t left, std::int32_t top,
                       std::int32_t w, std::int32_t h, D3DFORMAT format, BYTE* bits, INT pitch)
{
    const int bytes = PixelBytes(format);
    if (bytes == 0) return;
    for (std::int32_t r = 0; r < h; ++r) {
        // Canvas rows are counted in pixels, texture rows in bytes of pitch, which may be longer
        // than the visible row. With a width of 1024, row 2 at left 256 starts at pixel 2304.
        const std::uint32_t* from = canvas + static_cast<std::size_t>(top + r) * canvasWidth + left;
        BYTE* to = bits + static_cast<std::ptrdiff_t>(r) * pitch;
        for (std::int32_t c = 0; c < w; ++c) {
            // Little-endian: the low bytes are the pixel.
            const std::uint32_t value = Converted(from[c], format);
            // Copies exactly the pixel's bytes; a four-byte store would run past the end of a row
            // of 2- or 3-byte pixels.
            std::memcpy(to + static_cast<std::size_t>(c) * bytes, &value, static_cast<std::size_t>(bytes));
        }
    }
}

void TextCanvas::Upload()
{
    if (pixels == nullptr) return;
    ForEachTile([this](const D3DSURFACE_DESC& d, const D3DLOCKED_RECT& locked, std::int32_t left, std::int32_t top) {
        // Tiles may reach past the canvas: with a canvas 800 wide, a 256-pixel tile at 768 gets
        // only 32 columns. A tile wholly outside gives zero or less and is skipped.
        const std::int32_t w = std::min(static_cast<std::int32_t>(d.Width), width - left);
        const std::int32_t h = std::min(static_cast<std::int32_t>(d.Height), height - top);
        if (w <= 0 || h <= 0) return;
        WriteCanvasPixels(pixels, width, left, top, w, h, d.Format, static_cast<BYTE*>(locked.pBits), locked.Pitch);
    });
}

void TextCanvas::ClearTexture()
{
    ForEachTile([this](const D3DSURFACE_DESC& d, const D3DLOCKED_RECT& locked, std::int32_t, std::int32_t top) {
        // The fill below writes 32-bit values, so only the four-byte formats may pass.
        if (d.Format != D3DFMT_A8R8G8B8 && d.Format != D3DFMT_X8R8G8B8) return;
        const std::int32_t rows = std::min(static_cast<std::int32_t>(d.Height), height - top);
        for (std::int32_t r = 0; r < rows; ++r) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) +
                                                         static_cast<std::ptrdiff_t>(r) * locked.Pitch);
            std::fill(row, row + d.Width, OPAQUE_BLACK);
        }
    });
}
