// Glyphs of known shapes for the GDI stand-in, in place of a real font, while
// an object of this class lives. For a cell height h: ascent h - h/4,
// descent h/4, and
// - space and the ideographic space: blank; half-width space advances h/2;
// - other half-width characters (ASCII, half-width katakana): a solid box
//   from x 1, h/2 - 2 wide, h - 4 high, top 2 below the ascent, advance h/2;
// - "｜" (U+FF5C): a solid box h wide and h + 16 high, reaching 8 above and
//   8 below the cell, advance h;
// - "■" (U+25A0): 4 x 2 with coverages 0, 1, 128, 255 / 255, 128, 64, 0
//   at left 2, top 5, advance 7;
// - "〓" (U+3013): the rasteriser fails;
// - every other character: a solid box from x 1, h - 2 wide and high, top 1
//   below the ascent, advance h.
#pragma once

#include <vector>

#include "platform/gdi/GlyphRasteriser.h"

class FixedGlyphs {
public:
    FixedGlyphs();
    ~FixedGlyphs();
    FixedGlyphs(const FixedGlyphs&) = delete;
    FixedGlyphs& operator=(const FixedGlyphs&) = delete;

    // Every character asked for since the object was made, in order.
    static const std::vector<char32_t>& Asked();

    static constexpr char32_t TALL = 0xFF5C;
    static constexpr char32_t GRADIENT = 0x25A0;
    static constexpr char32_t FAILING = 0x3013;
};
