// Placeholder pictures for the sample data: a flat look of a given size with
// the picture's name (or a short text) drawn in, encoded as PNG.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/writers/ImageWriter.h"

enum class Look {
    Block,    // opaque, the name's colour, a frame and the name
    Glyph,    // transparent, one character or short text in white (or the colour)
    Overlay,  // transparent, a frame and the name, laid over other images
    Ball,     // a disc
    Ring,     // transparent, a ring and the name
    Picture,  // a full picture with its name large
    Marks,    // a strip of 8-pixel marks in their own colours
    Digits,   // a strip of the digits 0..9, 24 pixels each
};

struct ImageSpec {
    std::string name;
    int width;
    int height;
    Look look = Look::Block;
    std::string text;             // drawn instead of the name
    std::optional<Rgba> colour;   // instead of the name's own colour
};

std::vector<unsigned char> DrawPlaceholder(const ImageSpec& spec);
