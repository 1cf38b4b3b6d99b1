// Placeholder pictures for the sample data: a flat look of a given size with
// the picture's name (or a short text) drawn in, encoded as PNG.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/ball/CellKinds.h"
#include "tools/writers/ImageWriter.h"

enum class Look {
    Block,    // opaque, the name's colour, a frame and the name
    Glyph,    // transparent, one character or short text in white (or the colour)
    Overlay,  // transparent, a frame and the name, laid over other images
    Ball,     // a disc, filling the part when one is given
    Ring,     // transparent, a ring and the name
    Picture,  // a full picture with its name large
    Marks,    // a strip of 8-pixel marks in their own colours on keyed black
    Digits,   // a strip of the digits 0..9, 24 pixels each
    Window,   // opaque frame round a see-through window (the part)
    Mask,     // transparent, opaque only in a rounded bar filling the part
    Fill,     // opaque: the part striped, the rest dark; the variant shifts the stripes
    Cell,     // transparent but for the cell's shape (see CellSilhouette) and the name in it
    Dimmed,   // opaque, dark, a frame and the text in grey: a menu's option that is not the setting
    Gauge,    // the low-resolution gauge: the gauge's frame round its masked fill, `variant` points
};

// Pixels left, top, right, bottom of an image.
struct PixelBox {
    int left, top, right, bottom;
};

// What a cell's picture shows of its object: the shape the ball meets there.
// The picture is the quad the object is drawn on, a pixel a board unit,
// 128 pixels on a 2x2 object of 80 units and 64 on a cell of 40: the margin
// round the object stays clear.
struct CellSilhouette {
    CellShape shape = CellShape::None;  // None: a floor the size of the object
    bool solid = true;                  // false: the ball passes over it, only its edge is drawn
    int pin = 0;                        // a pin's place: 0 the centre, 1..4 as the pin kinds go
};

// A word of a menu's picture at its own place, where the menu's cursor
// points at it.
struct PlacedWord {
    std::string text;
    PixelBox box;           // centred in it, or from its left edge; shrunk to its width
    int height;             // pixels tall, before any shrinking
    bool fromLeft = false;
};

struct ImageSpec {
    std::string name;
    int width;
    int height;
    Look look = Look::Block;
    std::string text;             // drawn instead of the name
    std::optional<Rgba> colour;   // instead of the name's own colour
    PixelBox part = {};           // Window, Mask, Fill and Ball: where the game shows something through or in it
    int variant = 0;              // Fill: which of the animated fills
    CellSilhouette cell = {};     // Cell: the shape drawn
    std::vector<PlacedWord> words;  // Block and Dimmed: drawn instead of the name
};

Canvas PlaceholderCanvas(const ImageSpec& spec);
std::vector<unsigned char> DrawPlaceholder(const ImageSpec& spec);
// The disc of the ball's 64 x 64 pictures, as large on the screen as the ball
// the walls stop.
PixelBox BallDisc();
// The text drawn in it: spec.text, or the name without its extension.
std::string LabelOf(const ImageSpec& spec);
// The name of the game's numbered image: "tq%04d.png".
std::string NumberedImage(int number);

// The radar's background and its plain mark in the strip of marks; the
// bomb gauge's fill and its unfilled part.
inline constexpr Rgba RADAR_BACKGROUND{24, 32, 72, 255};
inline constexpr Rgba RADAR_PLAIN_MARK{200, 200, 215, 255};
inline constexpr Rgba GAUGE_FILL{245, 150, 40, 255};
inline constexpr Rgba GAUGE_EMPTY{36, 36, 44, 255};
// The power drum's centre (224 x 64, drawn over the labels behind the drum):
// its window over the labels' place.
inline constexpr PixelBox DRUM_WINDOW{28, 6, 196, 58};
