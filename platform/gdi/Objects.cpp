// Device contexts, DIB sections, selection and deletion, and the copy
// between bitmaps.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/GdiTesting.h"

namespace gdi_internal {

// Keeps the contexts, bitmaps and fonts behind the GDI handles and copies pixels between bitmaps.
// A handle is the record's own address, and it is accepted only if it is in the set of live
// objects of its kind or is a stock object. SelectObject counts the contexts holding an object,
// DeleteObject refuses while that count is not zero, and freeing a context gives its counts back.
// This single mutex guards the sets, the counts and the current rasteriser. It is not recursive:
// public functions take it, and helpers that expect it held must not call a public function.
std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

}  // namespace gdi_internal

namespace {

using gdi_internal::Guard;
using gdi_internal::Lock;

// Caps the largest bitmap at 16384 * 16384 * 4 bytes, which is 1 GiB.
constexpr LONG MAX_BITMAP_SIDE = 16384;

std::set<HDC__*>& Contexts()
{
    static std::set<HDC__*> contexts;
    return contexts;
}

std::set<HBITMAP__*>& Bitmaps()
{
    static std::set<HBITMAP__*> bitmaps;
    return bitmaps;
}

std::set<HFONT__*>& Fonts()
{
    static std::set<HFONT__*> fonts;
    return fonts;
}

// Null stands for FreeType. Read and written with the lock held.
const GlyphRasteriser* g_rasteriser = nullptr;

// A 1x1 monochrome bitmap, as a fresh memory context holds.
HBITMAP__& StockBitmapRecord()
{
    static HBITMAP__ stock = [] {
        HBITMAP__ b;
        b.width = 1;
        b.height = 1;
        b.bitsPerPixel = 1;
        b.stride = 4;
        b.bits.assign(4, 0);
        return b;
    }();
    return stock;
}

// A font without a face: it has no metrics and draws nothing.
HFONT__& StockFontRecord()
{
    // Its raster and rasteriser stay null, so code that draws or measures must rule this record
    // out first, as SelectedFont does in Fonts.cpp.
    static HFONT__ stock;
    return stock;
}

// Compares addresses without following the pointer, so it can be asked about an unknown handle.
bool IsStock(HGDIOBJ object) { return object == &StockBitmapRecord() || object == &StockFontRecord(); }

HDC NewContext(bool memory)
{
    auto* dc = new HDC__();
    dc->memory = memory;
    // A context holds stock objects rather than null, so its bitmap and font can be followed
    // without a null check.
    dc->bitmap = gdi_internal::StockBitmap();
    dc->font = gdi_internal::StockFont();
    Contexts().insert(dc);
    return dc;
}

void FreeContext(HDC dc)
{
    // Without giving these counts back, objects still selected when the context goes could never
    // be deleted.
    if (!IsStock(dc->bitmap)) --dc->bitmap->selections;
    if (!IsStock(dc->font)) --dc->font->selections;
    Contexts().erase(dc);
    delete dc;
}

// The 32-bit bitmap a copy can write into, or null.
HBITMAP__* CopyTarget(HDC dc)
{
    HDC__* context = gdi_internal::FindDc(dc);
    if (context == nullptr || !context->memory || IsStock(context->bitmap)) return nullptr;
    return context->bitmap->bitsPerPixel == 32 ? context->bitmap : nullptr;
}

HBITMAP__* CopySource(HDC dc)
{
    HDC__* context = gdi_internal::FindDc(dc);
    if (context == nullptr || !context->memory || IsStock(context->bitmap)) return nullptr;
    const WORD bpp = context->bitmap->bitsPerPixel;
    return bpp == 32 || bpp == 8 ? context->bitmap : nullptr;
}

// Row r counted from the top of the picture, whatever the storage order.
BYTE* Row(HBITMAP__& b, std::int64_t r)
{
    // In a bottom-up bitmap of height 10, the picture's row 0 is stored as row 9.
    const std::int64_t stored = b.topDown ? r : b.height - 1 - r;
    return b.bits.data() + static_cast<std::size_t>(stored) * b.stride;
}

// 0x00RRGGBB, as a 32-bit DIB stores it.
std::uint32_t ReadPixel(HBITMAP__& b, std::int64_t x, std::int64_t y)
{
    const BYTE* row = Row(b, y);
    if (b.bitsPerPixel == 8) {
        // The palette has 256 entries, zeroed at first, so every byte is a valid index and entries
        // not supplied read as black.
        const RGBQUAD& c = b.palette[row[x]];
        return (static_cast<std::uint32_t>(c.rgbRed) << 16) | (static_cast<std::uint32_t>(c.rgbGreen) << 8) |
               c.rgbBlue;
    }
    std::uint32_t p = 0;
    // All four bytes are taken as stored, so a copy between 32-bit bitmaps keeps the top byte too;
    // palette pixels get 0 there.
    std::memcpy(&p, row + x * 4, 4);
    return p;
}

}  // namespace

namespace gdi_internal {

// Looks the address up before anything is read through it, so an unknown handle gives null.
HDC__* FindDc(HDC dc) { return Contexts().count(dc) != 0 ? dc : nullptr; }

HBITMAP__* FindBitmap(HGDIOBJ object)
{
    // The stock bitmap is not in the set, so it needs its own test.
    if (object == &StockBitmapRecord()) return &StockBitmapRecord();
    auto* b = static_cast<HBITMAP__*>(object);
    return Bitmaps().count(b) != 0 ? b : nullptr;
}

HFONT__* FindFont(HGDIOBJ object)
{
    if (object == &StockFontRecord()) return &StockFontRecord();
    auto* f = static_cast<HFONT__*>(object);
    return Fonts().count(f) != 0 ? f : nullptr;
}

HBITMAP StockBitmap() { return &StockBitmapRecord(); }

HFONT StockFont() { return &StockFontRecord(); }

HFONT AddFont(HFONT__* font)
{
    Fonts().insert(font);
    return font;
}

void FreeFont(HFONT font)
{
    // The face is closed through the table that opened it, even if another rasteriser is current
    // by now, and before the record holding both pointers goes.
    if (font->raster != nullptr) font->rasteriser->closeFont(font->raster);
    Fonts().erase(font);
    delete font;
}

const GlyphRasteriser& CurrentRasteriser() { return g_rasteriser != nullptr ? *g_rasteriser : FreeTypeRasteriser(); }

}  // namespace gdi_internal

HDC GetDC(HWND)
{
    // Each call makes a new context with the stock font, so a font selected into an earlier one
    // has to be selected again.
    Guard guard(Lock());
    return NewContext(false);
}

int ReleaseDC(HWND, HDC dc)
{
    Guard guard(Lock());
    HDC__* context = gdi_internal::FindDc(dc);
    // Memory contexts are refused here and end with DeleteDC, which accepts both kinds.
    if (context == nullptr || context->memory) return 0;
    FreeContext(context);
    return 1;
}

HDC CreateCompatibleDC(HDC dc)
{
    Guard guard(Lock());
    if (dc != nullptr && gdi_internal::FindDc(dc) == nullptr) return nullptr;
    return NewContext(true);
}

BOOL DeleteDC(HDC dc)
{
    Guard guard(Lock());
    HDC__* context = gdi_internal::FindDc(dc);
    if (context == nullptr) return FALSE;
    FreeContext(context);
    return TRUE;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD)
{
    // Cleared before the checks, so a failed call leaves the caller with null rather than an old
    // pointer.
    if (bits != nullptr) *bits = nullptr;
    if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB) return nullptr;
    if (h.biBitCount != 8 && h.biBitCount != 32) return nullptr;
    // Negated in 64 bits because the lowest LONG, -2147483648, has no positive counterpart in 32.
    const std::int64_t height = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
    if (h.biWidth < 1 || h.biWidth > MAX_BITMAP_SIDE || height < 1 || height > MAX_BITMAP_SIDE) return nullptr;
    if (h.biBitCount == 8 && h.biClrUsed > 256) return nullptr;

    auto* b = new HBITMAP__();
    b->width = h.biWidth;
    b->height = static_cast<LONG>(height);
    b->bitsPerPixel = h.biBitCount;
    b->topDown = h.biHeight < 0;
    // Rows round up to whole 32-bit units: 5 pixels of 8 bits are 40 bits, which take 2 units or 8
    // bytes.
    b->stride = (static_cast<std::size_t>(b->width) * b->bitsPerPixel + 31) / 32 * 4;
    b->bits.assign(b->stride * static_cast<std::size_t>(b->height), 0);
    if (b->bitsPerPixel == 8) {
        const DWORD entries = h.biClrUsed == 0 ? 256 : h.biClrUsed;
        std::copy(info->bmiColors, info->bmiColors + entries, b->palette);
    }
    // The record is private until it enters the set, so the lock is needed only from here.
    Guard guard(Lock());
    Bitmaps().insert(b);
    // The caller draws straight into this storage. The vector must not be resized while the bitmap
    // lives, or the pointer would dangle.
    if (bits != nullptr) *bits = b->bits.data();
    return b;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    Guard guard(Lock());
    HDC__* context = gdi_internal::FindDc(dc);
    if (context == nullptr) return nullptr;
    if (HBITMAP__* b = gdi_internal::FindBitmap(object)) {
        // A bitmap lives in one memory context at a time.
        if (!context->memory) return nullptr;
        // Selecting a bitmap again into the context that already holds it is allowed: the count
        // drops to 0 and returns to 1.
        if (!IsStock(b) && b->selections != 0 && context->bitmap != b) return nullptr;
        HBITMAP previous = context->bitmap;
        if (!IsStock(previous)) --previous->selections;
        if (!IsStock(b)) ++b->selections;
        context->bitmap = b;
        // The caller needs the previous handle to put it back, which frees the new bitmap for
        // deletion.
        return previous;
    }
    if (HFONT__* f = gdi_internal::FindFont(object)) {
        HFONT previous = context->font;
        if (!IsStock(previous)) --previous->selections;
        // Unlike a bitmap, a font may be selected into several contexts at once, so this count can
        // pass 1.
        if (!IsStock(f)) ++f->selections;
        context->font = f;
        return previous;
    }
    return nullptr;
}

BOOL DeleteObject(HGDIOBJ object)
{
    Guard guard(Lock());
    // Stock objects report success and stay as they are.
    if (IsStock(object)) return TRUE;
    if (HBITMAP__* b = gdi_internal::FindBitmap(object)) {
        // A context still points at the bitmap, so deleting it now would leave that pointer
        // dangling.
        if (b->selections != 0) return FALSE;
        Bitmaps().erase(b);
        delete b;
        return TRUE;
    }
    if (HFONT__* f = gdi_internal::FindFont(object)) {
        if (f->selections != 0) return FALSE;
        gdi_internal::FreeFont(f);
        return TRUE;
    }
    return FALSE;
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD operation)
{
    Guard guard(Lock());
    if (operation != SRCCOPY) return FALSE;
    HBITMAP__* to = CopyTarget(destination);
    HBITMAP__* from = CopySource(source);
    if (to == nullptr || from == nullptr) return FALSE;
    // Offsets t inside the rectangle that land inside both bitmaps.
    const auto span = [](std::int64_t count, std::int64_t at, std::int64_t sourceAt, std::int64_t toSize,
                         std::int64_t fromSize, std::int64_t* first, std::int64_t* end) {
        *first = std::max({std::int64_t{0}, -at, -sourceAt});
        *end = std::min({count, toSize - at, fromSize - sourceAt});
    };
    std::int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // With x -5, sourceX 0, width 20, a target 100 wide and a source 12 wide, offsets 5 to 11
    // remain: 7 pixels landing at columns 0 to 6.
    span(width, x, sourceX, to->width, from->width, &x0, &x1);
    span(height, y, sourceY, to->height, from->height, &y0, &y1);
    // A rectangle clipped away entirely, or one of zero or negative size, counts as a successful
    // copy of nothing.
    if (x0 >= x1 || y0 >= y1) return TRUE;

    // Read the whole source part first, so a copy within one bitmap is right too.
    std::vector<std::uint32_t> part;
    // The size comes from the clipped ranges, so a huge requested rectangle cannot inflate it.
    part.reserve(static_cast<std::size_t>((x1 - x0) * (y1 - y0)));
    for (std::int64_t t = y0; t < y1; ++t) {
        for (std::int64_t s = x0; s < x1; ++s) part.push_back(ReadPixel(*from, sourceX + s, sourceY + t));
    }
    const std::uint32_t* p = part.data();
    for (std::int64_t t = y0; t < y1; ++t) {
        BYTE* row = Row(*to, y + t);
        // The target has 4 bytes a pixel, and ReadPixel has already turned palette indices into
        // colours, so whole rows can be copied.
        std::memcpy(row + (x + x0) * 4, p, static_cast<std::size_t>(x1 - x0) * 4);
        p += x1 - x0;
    }
    return TRUE;
}

namespace platform_testing {

void SetGlyphRasteriser(const GlyphRasteriser* rasteriser)
{
    Guard guard(Lock());
    // Affects only fonts created later; existing ones hold a pointer to their own table.
    g_rasteriser = rasteriser;
}

int LiveGdiObjectCount()
{
    Guard guard(Lock());
    // Stock objects are in none of the sets, so the count is 0 once everything created has been
    // deleted.
    return static_cast<int>(Contexts().size() + Bitmaps().size() + Fonts().size());
}

}  // namespace platform_testing
