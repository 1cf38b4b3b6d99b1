// Names are kept as glyph codes: code k is the ASCII character 0x20 + k,
// drawn from an image of its own.
#pragma once

#include <cstdint>
#include <string>

constexpr std::uint32_t NAME_GLYPH_FIRST = 1;  // 0 is the space: nothing to draw
constexpr std::uint32_t NAME_GLYPH_LAST = 95;

// "x0021.png" ... "x007f.png" for codes 1..95; empty for any other code.
std::string NameGlyphImageName(std::uint32_t code);

// A 32 x 40 glyph with its top-left corner at (x, y); other codes, or a
// glyph image that cannot be had, draw nothing.
void DrawNameGlyph(std::uint32_t code, float x, float y, float alpha);
