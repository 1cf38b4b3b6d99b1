// Fonts, their metrics and grey glyph bitmaps in GDI's conventions, on top
// of the rasteriser's upright coverage bitmaps.
#include <string>

#include "platform/cp932/Cp932.h"
#include "platform/gdi/GdiInternal.h"

namespace {

using gdi_internal::Guard;
using gdi_internal::Lock;

// Turns font requests into stored metrics and 65-level grey glyph bitmaps. CreateFontA opens a
// face through the current rasteriser and records its metrics once; the two query functions reach
// that record through the context it is selected into. GetGlyphOutlineA decodes a code page 932
// code to one code point, has it drawn upright, then mirrors and rescales the coverage while
// copying it out. Handle lookups and rasteriser calls run under the one GDI lock.
constexpr int BOLD_FROM = 600;
constexpr std::int32_t MAX_CELL_HEIGHT = 1024;

// The font selected into a live context, unless it is the stock one.
HFONT__* SelectedFont(HDC dc)
{
    HDC__* context = gdi_internal::FindDc(dc);
    if (context == nullptr || context->font == gdi_internal::StockFont()) return nullptr;
    return context->font;
}

// +1 or -1 for a matrix entry of exactly one, else 0.
int UnitOf(const FIXED& f)
{
    // The fraction counts upwards even below zero: -0.5 is value -1 with fract 0x8000, so value
    // alone would pass it as -1.
    if (f.fract != 0) return 0;
    return f.value == 1 ? 1 : f.value == -1 ? -1 : 0;
}

bool IsZero(const FIXED& f) { return f.fract == 0 && f.value == 0; }

// The first code point of UTF-8 bytes that hold exactly one.
bool SingleCodePoint(const std::string& utf8, char32_t* out)
{
    if (utf8.empty()) return false;
    const auto b0 = static_cast<unsigned char>(utf8[0]);
    // The lead byte gives the length; a continuation byte gives 0 and is refused, as is text of
    // more than one character.
    std::size_t length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || utf8.size() != length) return false;
    // The mask keeps the lead byte's payload: E3 81 82 has length 3, mask 0x0F, and becomes
    // 0x3042.
    char32_t c = length == 1 ? b0 : b0 & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    *out = c;
    return true;
}

bool CharacterFromCode(UINT code, char32_t* out)
{
    if (code == 0 || code > 0xFFFF) return false;
    std::string bytes;
    // 0x82A0 becomes the bytes 82 A0, while a code up to 0xFF goes in as one byte without a zero
    // lead.
    if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
    bytes.push_back(static_cast<char>(code & 0xFF));
    std::string utf8;
    return Cp932ToUtf8(bytes, &utf8) && SingleCodePoint(utf8, out);
}

// Rounds 0..255 to 0..64: 255 gives 64, 128 gives 32, and 1 gives 0.
BYTE LevelOf(std::uint8_t coverage) { return static_cast<BYTE>((coverage * 64 + 127) / 255); }

}  // namespace

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD, DWORD, DWORD, DWORD, const char* faceName)
{
    if (height < 1 || height > MAX_CELL_HEIGHT || width != 0 || escapement != 0 || orientation != 0) return nullptr;
    if (italic != 0 || underline != 0 || strikeOut != 0) return nullptr;
    Guard guard(Lock());
    const GlyphRasteriser& rasteriser = gdi_internal::CurrentRasteriser();
    const std::int32_t shownWeight = weight >= BOLD_FROM ? FW_BOLD : FW_NORMAL;
    RasterFont* raster = rasteriser.openFont(faceName != nullptr ? faceName : "", height, shownWeight);
    if (raster == nullptr) return nullptr;
    RasterFontMetrics m;
    rasteriser.fontMetrics(raster, &m);

    auto* font = new HFONT__();
    // The font keeps the table that opened it, because only that table's functions understand its
    // raster record; a later change of rasteriser leaves it alone.
    font->rasteriser = &rasteriser;
    font->raster = raster;
    TEXTMETRICA& t = font->metrics;
    t.tmHeight = m.ascent + m.descent;
    t.tmAscent = m.ascent;
    t.tmDescent = m.descent;
    t.tmInternalLeading = m.internalLeading;
    t.tmExternalLeading = 0;
    t.tmAveCharWidth = m.averageWidth;
    t.tmMaxCharWidth = m.maxWidth;
    t.tmWeight = shownWeight;
    t.tmCharSet = static_cast<BYTE>(charSet);
    return gdi_internal::AddFont(font);
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics)
{
    Guard guard(Lock());
    HFONT__* font = SelectedFont(dc);
    if (font == nullptr || metrics == nullptr) return FALSE;
    *metrics = font->metrics;
    return TRUE;
}

DWORD GetGlyphOutlineA(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer,
                       const MAT2* matrix)
{
    if (format != GGO_GRAY8_BITMAP || metrics == nullptr || matrix == nullptr) return GDI_ERROR;
    // Mirrors of either axis only.
    const int sx = UnitOf(matrix->eM11);
    const int sy = UnitOf(matrix->eM22);
    if (sx == 0 || sy == 0 || !IsZero(matrix->eM12) || !IsZero(matrix->eM21)) return GDI_ERROR;
    char32_t c = 0;
    if (!CharacterFromCode(character, &c)) return GDI_ERROR;

    Guard guard(Lock());
    HFONT__* font = SelectedFont(dc);
    if (font == nullptr) return GDI_ERROR;
    RasterGlyph g;
    if (!font->rasteriser->renderGlyph(font->raster, c, &g)) return GDI_ERROR;
    // The copy loops below index coverage without further checks, so its size must match the box
    // exactly.
    if (g.width < 0 || g.height < 0 || g.coverage.size() != static_cast<std::size_t>(g.width) * g.height) {
        return GDI_ERROR;
    }

    GLYPHMETRICS m{};
    m.gmCellIncX = static_cast<short>(sx * g.advance);
    const bool blank = g.width == 0 || g.height == 0;
    if (!blank) {
        m.gmBlackBoxX = static_cast<UINT>(g.width);
        m.gmBlackBoxY = static_cast<UINT>(g.height);
        // The box after the mirror, y upwards: a vertical flip turns its bottom into its top.
        m.gmptGlyphOrigin.x = sx > 0 ? g.left : -(g.left + g.width);
        // A glyph with top 10 and height 12 spans -2 to 10; flipped it spans -10 to 2, so the new
        // top is 12 - 10 = 2.
        m.gmptGlyphOrigin.y = sy > 0 ? g.top : g.height - g.top;
    }
    *metrics = m;
    // The metrics are already stored here, so a blank glyph or a size query still yields its
    // advance.
    if (blank) return 0;

    // Rows round up to 4 bytes: a width of 5 takes 8, a width of 8 stays 8.
    const std::size_t stride = (static_cast<std::size_t>(g.width) + 3) / 4 * 4;
    const std::size_t size = stride * static_cast<std::size_t>(g.height);
    if (buffer == nullptr || bufferSize == 0) return static_cast<DWORD>(size);
    if (bufferSize < size) return GDI_ERROR;
    auto* out = static_cast<BYTE*>(buffer);
    for (std::int32_t r = 0; r < g.height; ++r) {
        // Rows are written top first, so a vertical flip reads the source from its last row.
        const std::uint8_t* from = g.coverage.data() + static_cast<std::size_t>(sy > 0 ? r : g.height - 1 - r) * g.width;
        BYTE* to = out + static_cast<std::size_t>(r) * stride;
        for (std::int32_t i = 0; i < g.width; ++i) to[i] = LevelOf(from[sx > 0 ? i : g.width - 1 - i]);
        for (std::size_t i = static_cast<std::size_t>(g.width); i < stride; ++i) to[i] = 0;
    }
    return static_cast<DWORD>(size);
}
