/*
 * Turns a name's glyph code into an image name and draws that image at a fixed size.
 */
#include "game/flow/NameGlyph.h"

#include <cstdio>

#include "game/flow/MenuImage.h"

std::string NameGlyphImageName(std::uint32_t code)
{
    if (code < NAME_GLYPH_FIRST || code > NAME_GLYPH_LAST) return {};
    char name[16];
    // Code 33 gives 0x20 + 33 = 0x41, so "x0041.png".
    std::snprintf(name, sizeof name, "x00%02x.png", static_cast<unsigned>(0x20 + code));
    return name;
}

void DrawNameGlyph(std::uint32_t code, float x, float y, float alpha)
{
    const std::string name = NameGlyphImageName(code);
    if (name.empty()) return;
    DrawMenuImage(name.c_str(), 32.0f, 40.0f, RectF{x, y, x + 32.0f, y + 40.0f}, alpha);
}
