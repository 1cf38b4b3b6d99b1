/*
 * Installs a table of four functions as the glyph rasteriser, which derive metrics and solid boxes
 * from the cell height alone. Open stores that height in a small record, the other functions read
 * it back through the opaque pointer, and Close deletes it. The list of requested characters is
 * global, so a new FixedGlyphs empties it for every user.
 */
#include "tests/support/FixedGlyphs.h"

#include "platform/gdi/GdiTesting.h"

namespace {

// Handed out as the rasteriser's opaque font record.
struct FixedFont {
    std::int32_t cellHeight = 0;
};

std::int32_t CellHeight(const RasterFont* font) { return reinterpret_cast<const FixedFont*>(font)->cellHeight; }

std::vector<char32_t> g_asked;

bool IsHalfWidth(char32_t c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xFF61 && c <= 0xFF9F); }

RasterFont* Open(const char*, std::int32_t cellHeight, std::int32_t)
{
    auto* font = new FixedFont();
    font->cellHeight = cellHeight;
    return reinterpret_cast<RasterFont*>(font);
}

void Close(RasterFont* font) { delete reinterpret_cast<FixedFont*>(font); }

void Metrics(const RasterFont* font, RasterFontMetrics* m)
{
    const std::int32_t h = CellHeight(font);
    // Subtracting the rounded quarter keeps ascent plus descent equal to h: 18 gives 14 and 4.
    m->ascent = h - h / 4;
    m->descent = h / 4;
    m->internalLeading = 0;
    m->averageWidth = h / 2;
    m->maxWidth = h;
}

void Box(RasterGlyph* g, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
         std::int32_t advance)
{
    g->left = left;
    g->top = top;
    g->width = width;
    g->height = height;
    g->advance = advance;
    g->coverage.assign(static_cast<std::size_t>(width) * height, 255);
}

bool Render(RasterFont* font, char32_t c, RasterGlyph* g)
{
    // Recorded before the failure check, so a character that fails is listed as well.
    g_asked.push_back(c);
    const std::int32_t h = CellHeight(font);
    const std::int32_t ascent = h - h / 4;
    if (c == FixedGlyphs::FAILING) return false;
    if (c == 0x20 || c == 0x3000) {
        Box(g, 0, 0, 0, 0, c == 0x20 ? h / 2 : h);
    } else if (c == FixedGlyphs::TALL) {
        // With h 16 the ascent is 12, so the box runs from 20 above the baseline to 12 below it, 8
        // past the cell at both ends.
        Box(g, 0, ascent + 8, h, h + 16, h);
    } else if (c == FixedGlyphs::GRADIENT) {
        Box(g, 2, 5, 4, 2, 7);
        // Replaces the solid fill from Box; the eight values must match its 4 x 2 size.
        g->coverage = {0, 1, 128, 255, 255, 128, 64, 0};
    } else if (IsHalfWidth(c)) {
        Box(g, 1, ascent - 2, h / 2 - 2, h - 4, h / 2);
    } else {
        Box(g, 1, ascent - 1, h - 2, h - 2, h);
    }
    return true;
}

const GlyphRasteriser FIXED{Open, Close, Metrics, Render};

}  // namespace

FixedGlyphs::FixedGlyphs()
{
    g_asked.clear();
    platform_testing::SetGlyphRasteriser(&FIXED);
}

FixedGlyphs::~FixedGlyphs() { platform_testing::SetGlyphRasteriser(nullptr); }

const std::vector<char32_t>& FixedGlyphs::Asked() { return g_asked; }
