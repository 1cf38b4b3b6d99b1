// The GDI stand-in's own records, shared by its source files only.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GlyphRasteriser.h"

struct HBITMAP__ {
    LONG width = 0;
    LONG height = 0;
    WORD bitsPerPixel = 0;
    bool topDown = false;
    std::size_t stride = 0;
    std::vector<BYTE> bits;
    RGBQUAD palette[256]{};
    int selections = 0;
};

struct HFONT__ {
    const GlyphRasteriser* rasteriser = nullptr;
    RasterFont* raster = nullptr;
    TEXTMETRICA metrics{};
    int selections = 0;
};

struct HDC__ {
    bool memory = false;
    // The stock objects while nothing else is selected.
    HBITMAP bitmap = nullptr;
    HFONT font = nullptr;
};

namespace gdi_internal {

// One lock for the whole stand-in.
std::mutex& Lock();
using Guard = std::lock_guard<std::mutex>;

// With the lock held: the live object behind a handle, or null for a
// handle of another kind, a deleted one or garbage. Stock objects count.
HDC__* FindDc(HDC dc);
HBITMAP__* FindBitmap(HGDIOBJ object);
HFONT__* FindFont(HGDIOBJ object);

// A fresh context's selections, never deleted.
HBITMAP StockBitmap();
HFONT StockFont();

// With the lock held: takes ownership of a new font.
HFONT AddFont(HFONT__* font);
// With the lock held: frees a font that is not selected.
void FreeFont(HFONT font);

const GlyphRasteriser& CurrentRasteriser();

}  // namespace gdi_internal
