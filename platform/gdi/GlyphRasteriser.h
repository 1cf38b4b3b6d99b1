// What the GDI stand-in's fonts draw with: coverage bitmaps of upright
// glyphs. A table of functions, so that tests can hand in glyphs of their
// own (platform/gdi/GdiTesting.h).
#pragma once

#include <cstdint>
#include <vector>

// The rasteriser's own record of one font.
struct RasterFont;

struct RasterFontMetrics {
    // ascent + descent is the cell height asked for.
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t internalLeading = 0;
    std::int32_t averageWidth = 0;
    std::int32_t maxWidth = 0;
};

struct RasterGlyph {
    // The box's left edge from the pen and its top above the baseline.
    std::int32_t left = 0;
    std::int32_t top = 0;
    // An empty box is a blank glyph.
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t advance = 0;
    // width x height, 0..255, top row first.
    std::vector<std::uint8_t> coverage;
};

struct GlyphRasteriser {
    // Null when no face fits. The face name is UTF-8.
    RasterFont* (*openFont)(const char* faceName, std::int32_t cellHeight, std::int32_t weight);
    void (*closeFont)(RasterFont* font);
    void (*fontMetrics)(const RasterFont* font, RasterFontMetrics* metrics);
    // False when the font cannot draw the character (a Unicode code point).
    bool (*renderGlyph)(RasterFont* font, char32_t character, RasterGlyph* glyph);
};

// The platform's own: FreeType with a face that fontconfig finds.
const GlyphRasteriser& FreeTypeRasteriser();
