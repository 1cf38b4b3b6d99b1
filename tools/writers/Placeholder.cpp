/*
 * Turns an ImageSpec into pixels: its look selects a branch that paints a fresh canvas and returns
 * it, and the PNG form merely encodes that canvas. Block and Dimmed leave the switch and share the
 * code after it. Cell and Gauge are handed to their own painters, which call back in here: the
 * cell painter for the label, the gauge painter for the canvases of its frame, fill and mask.
 * Nothing is kept between calls, so pictures can be drawn in any order.
 */
#include "tools/writers/Placeholder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "game/ball/Contact.h"
#include "tools/writers/CellPlaceholder.h"
#include "tools/writers/GaugePictures.h"

namespace {

constexpr Rgba DIMMED{44, 44, 52, 255};
constexpr Rgba DIMMED_FRAME{70, 70, 80, 255};
constexpr Rgba DIMMED_TEXT{150, 150, 160, 255};

void DrawWords(Canvas& canvas, const std::vector<PlacedWord>& words, Rgba colour)
{
    for (const PlacedWord& word : words) {
        const PixelBox& b = word.box;
        const int room = b.right - b.left;
        float cx = static_cast<float>(b.left + b.right) / 2;
        if (word.fromLeft) {
            // DrawText centres its text, so a left-aligned word needs its centre worked out from
            // the width it will really take, at most the box's. In a box from 28 to 252, a word
            // 100 wide is centred on 78.
            const int width = std::min(Canvas::MeasureText(word.text, word.height).width, room);
            cx = static_cast<float>(b.left) + static_cast<float>(width) / 2;
        }
        canvas.DrawText(word.text, cx, static_cast<float>(b.top + b.bottom) / 2, word.height, room, colour);
    }
}

}  // namespace

std::string LabelOf(const ImageSpec& spec)
{
    // Only the last extension is cut; a name without a dot is kept whole, since substr then takes
    // everything.
    return spec.text.empty() ? spec.name.substr(0, spec.name.rfind('.')) : spec.text;
}

std::string NumberedImage(int number)
{
    char name[16];
    // Pads to four digits (57 gives "tq0057.png"); a number too long for the buffer is cut off,
    // not overrun.
    std::snprintf(name, sizeof name, "tq%04d.png", number);
    return name;
}

PixelBox BallDisc()
{
    // The board is seen from 800 units away through a 45-degree field of
    // view 600 pixels high.
    const float pixelsPerUnit = 600.0f / (2.0f * 800.0f * std::tan(std::numbers::pi_v<float> / 8));
    // The scale comes to about 0.905 pixels a unit. Rounding to a whole radius keeps the box
    // symmetrical about 32, and the Ball look gets the same radius back as half the box's width.
    const int radius = static_cast<int>(std::lround(BALL_RADIUS * pixelsPerUnit));
    return {32 - radius, 32 - radius, 32 + radius, 32 + radius};
}

std::vector<unsigned char> DrawPlaceholder(const ImageSpec& spec) { return PlaceholderCanvas(spec).Png(); }

// A look without a case of its own would be drawn as a Block.
Canvas PlaceholderCanvas(const ImageSpec& spec)
{
    const Rgba colour = spec.colour.value_or(ColourOfName(spec.name));
    const Rgba white{255, 255, 255, 255};
    // Half of each channel, always opaque: GAUGE_FILL's 245, 150, 40 gives 122, 75, 20.
    const Rgba shade{static_cast<std::uint8_t>(colour.r / 2), static_cast<std::uint8_t>(colour.g / 2),
                     static_cast<std::uint8_t>(colour.b / 2), 255};
    const std::string label = LabelOf(spec);
    const float cx = static_cast<float>(spec.width) / 2;
    const float cy = static_cast<float>(spec.height) / 2;
    const int w = spec.width;
    const int h = spec.height;
    switch (spec.look) {
    case Look::Glyph: {
        Canvas canvas(w, h, {0, 0, 0, 0});
        // Falls back to white, not to `colour`, which already holds the name's own colour when the
        // spec gives none.
        canvas.DrawText(label, cx, cy, h * 4 / 5, w, spec.colour.value_or(white));
        return canvas;
    }
    case Look::Ring: {
        Canvas canvas(w, h, {0, 0, 0, 0});
        const float outer = std::min(cx, cy) - 1;
        canvas.FillCircle(cx, cy, outer, colour);
        canvas.FillCircle(cx, cy, outer * 0.78f, {0, 0, 0, 0});
        canvas.DrawText(label, cx, cy, std::max(8, h / 8), w * 3 / 4, colour);
        return canvas;
    }
    case Look::Overlay: {
        Canvas canvas(w, h, {0, 0, 0, 0});
        canvas.Frame(0, 0, w, h, std::max(2, w / 32), colour);
        canvas.DrawText(label, cx, cy, std::min(h / 4, 32), w - 8, colour);
        return canvas;
    }
    case Look::Ball: {
        Canvas canvas(w, h, {0, 0, 0, 0});
        const PixelBox& b = spec.part;
        // The default part is all zeros and so has no width: the disc then fills the canvas but
        // for a 2-pixel margin.
        const bool inPart = b.right > b.left;
        const float x = inPart ? static_cast<float>(b.left + b.right) / 2 : cx;
        const float y = inPart ? static_cast<float>(b.top + b.bottom) / 2 : cy;
        const float radius = inPart ? static_cast<float>(b.right - b.left) / 2 : cx - 2;
        canvas.FillCircle(x, y, radius, colour);
        canvas.FillCircle(x - radius / 3, y - radius / 3, radius / 4, white);
        return canvas;
    }
    case Look::Marks: {
        // The radar's strip: the marks on opaque black, which the radar's
        // copies key to transparent; its background is the patch at
        // (51, 3)-(55, 7), inside the black hole's mark.
        Canvas canvas(w, h, {0, 0, 0, 255});
        struct Mark {
            int left;
            Rgba colour;
        };
        const Mark marks[] = {{0, RADAR_PLAIN_MARK},      {24, {225, 60, 50, 255}},  {32, {80, 215, 90, 255}},
                              {40, {245, 215, 60, 255}},  {48, {160, 70, 210, 255}}, {56, {250, 250, 250, 255}}};
        for (const Mark& m : marks) canvas.FillRect(m.left, 0, m.left + 8, h, m.colour);
        // Has to follow the marks, or the one at 48 to 56 would paint over it.
        canvas.FillRect(51, 3, 55, 7, RADAR_BACKGROUND);
        return canvas;
    }
    case Look::Digits: {
        Canvas canvas(w, h, {0, 0, 0, 0});
        // Digit d is centred in its own 24-pixel cell: 3 on x 84, in 72 to 96.
        for (int d = 0; d < 10; ++d) canvas.DrawText(std::to_string(d), 24.0f * d + 12, cy, h * 4 / 5, 24, white);
        return canvas;
    }
    case Look::Picture: {
        Canvas canvas(w, h, colour);
        canvas.Frame(0, 0, w, h, std::max(2, w / 50), shade);
        canvas.DrawText(label, cx, cy, h / 6, w - 16, white);
        return canvas;
    }
    case Look::Window: {
        Canvas canvas(w, h, colour);
        canvas.Frame(0, 0, w, h, std::max(1, std::min(w, h) / 16), shade);
        canvas.FillRect(spec.part.left, spec.part.top, spec.part.right, spec.part.bottom, {0, 0, 0, 0});
        // Starts 2 pixels outside the part and is 2 thick, so it borders the opening without
        // narrowing it.
        canvas.Frame(spec.part.left - 2, spec.part.top - 2, spec.part.right + 2, spec.part.bottom + 2, 2, shade);
        return canvas;
    }
    case Look::Mask: {
        // Only the alpha counts: 255 in the bar, 0 round it.
        Canvas canvas(w, h, {0, 0, 0, 0});
        const PixelBox& b = spec.part;
        // The ends are half circles as high as the bar. For a part of 4, 8, 96, 42 the radius is
        // 17: the rectangle spans x 21 to 79, with a circle centred on each of those edges.
        const float radius = static_cast<float>(b.bottom - b.top) / 2;
        const float middle = static_cast<float>(b.top + b.bottom) / 2;
        canvas.FillRect(b.left + static_cast<int>(radius), b.top, b.right - static_cast<int>(radius), b.bottom, white);
        canvas.FillCircle(static_cast<float>(b.left) + radius, middle, radius, white);
        canvas.FillCircle(static_cast<float>(b.right) - radius, middle, radius, white);
        return canvas;
    }
    case Look::Fill: {
        // Opaque throughout: what is drawn into a target that is never
        // cleared must not blend with the last frame's.
        Canvas canvas(w, h, GAUGE_EMPTY);
        const PixelBox& b = spec.part;
        canvas.FillRect(b.left, b.top, b.right, b.bottom, colour);
        // Stripes 6 wide repeat every 20 pixels and move right by one each row, so they start a
        // picture's height left of the part to reach its lower rows. Each variant shifts them by
        // 4; variant 5 would look like 0 again. The clamps below keep them off the unfilled part.
        for (int x = b.left - h + (spec.variant * 4) % 20; x < b.right; x += 20) {
            for (int y = b.top; y < b.bottom; ++y) {
                canvas.FillRect(std::max(x + y, b.left), y, std::min(x + y + 6, b.right), y + 1, shade);
            }
        }
        return canvas;
    }
    case Look::Cell: return DrawCellPlaceholder(spec);
    // This calls PlaceholderCanvas again for the gauge's parts, so none of those may have the
    // Gauge look. The size comes from the frame's spec, not from this one.
    case Look::Gauge: return DrawLowResolutionGauge(spec.variant);
    case Look::Block:
    case Look::Dimmed: break;
    }
    const bool dimmed = spec.look == Look::Dimmed;
    // Dimmed ignores the spec's colour, so such pictures share one grey whatever their names.
    Canvas canvas(w, h, dimmed ? DIMMED : colour);
    // A picture of words keeps its frame thin, off their way.
    const int frame = spec.words.empty() ? std::max(1, std::min(w, h) / 16) : 2;
    canvas.Frame(0, 0, w, h, frame, dimmed ? DIMMED_FRAME : shade);
    const Rgba ink = dimmed ? DIMMED_TEXT : white;
    if (spec.words.empty()) canvas.DrawText(label, cx, cy, std::min(h * 2 / 5, 40), w - 4, ink);
    else DrawWords(canvas, spec.words, ink);
    return canvas;
}
