#include "tools/writers/CellPlaceholder.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr float ARC_RADIUS = 79.0f;  // the quarter pipes' arc, about a corner of the object
constexpr float GATE_INSET = 8.0f;
constexpr float PIN_RADIUS = 4.0f;
constexpr int SMALLEST_TEXT = 6;
constexpr Rgba CLEAR{0, 0, 0, 0};

float Squared(float x) { return x * x; }

// The silhouette of one cell's picture, at (u, v) pixels from its centre.
class Shape {
public:
    Shape(const CellSilhouette& cell, int width) : cell_(cell), half_(static_cast<float>(width) * 5 / 16) {}

    float Half() const { return half_; }

    bool Inside(float u, float v) const
    {
        const float h = half_;
        const bool object = std::abs(u) <= h && std::abs(v) <= h;
        switch (cell_.shape) {
        case CellShape::SlopeLowerLeft: return object && v >= u;
        case CellShape::SlopeUpperLeft: return object && u + v <= 0;
        case CellShape::SlopeUpperRight: return object && v <= u;
        case CellShape::SlopeLowerRight: return object && u + v >= 0;
        case CellShape::PipeLowerLeft: return object && Squared(u - h) + Squared(v + h) >= Squared(ARC_RADIUS);
        case CellShape::PipeUpperLeft: return object && Squared(u - h) + Squared(v - h) >= Squared(ARC_RADIUS);
        case CellShape::PipeUpperRight: return object && Squared(u + h) + Squared(v - h) >= Squared(ARC_RADIUS);
        case CellShape::PipeLowerRight: return object && Squared(u + h) + Squared(v + h) >= Squared(ARC_RADIUS);
        case CellShape::Circle: return Squared(u) + Squared(v) <= Squared(h);
        case CellShape::GoalGate: {
            // The faces run on to the object's edges: in each corner the ball
            // meets their two ends before the square's corner.
            const float a = std::abs(u);
            const float b = std::abs(v);
            const float face = h - GATE_INSET;
            return object && ((a <= face && b <= face) || (a >= face && b >= face && a + b <= 2 * face + GATE_INSET));
        }
        case CellShape::HorizontalBar: return object && std::abs(v) <= h / 2;
        case CellShape::VerticalBar: return object && std::abs(u) <= h / 2;
        case CellShape::Pin: {
            // The centre, then towards the top-left, top-right, bottom-right and bottom-left corner.
            static const float PLACES[5][2] = {{0, 0}, {-16, -16}, {16, -16}, {16, 16}, {-16, 16}};
            const float* at = PLACES[std::clamp(cell_.pin, 0, 4)];
            return Squared(u - at[0]) + Squared(v - at[1]) <= Squared(PIN_RADIUS);
        }
        case CellShape::Square:
        case CellShape::SingleCell:
        case CellShape::None: break;
        }
        return object;
    }

    // Inside, and so are the points `by` away in eight directions.
    bool InsideBy(float u, float v, float by) const
    {
        if (!Inside(u, v)) return false;
        for (const auto& d : DIRECTIONS) {
            if (!Inside(u + by * d[0], v + by * d[1])) return false;
        }
        return true;
    }

private:
    static constexpr float DIAGONAL = 0.7071068f;
    static constexpr float DIRECTIONS[8][2] = {{1, 0},         {-1, 0},        {0, 1},          {0, -1},
                                               {DIAGONAL, DIAGONAL}, {-DIAGONAL, DIAGONAL}, {DIAGONAL, -DIAGONAL},
                                               {-DIAGONAL, -DIAGONAL}};
    CellSilhouette cell_;
    float half_;
};

struct TextPlace {
    float cx, cy;
    int height, width;
};

// The largest text of the label, up to maxHeight, whose box lies in the
// room (w x h flags); of the places for that size the one nearest the
// picture's centre.
std::optional<TextPlace> FitText(const std::vector<char>& room, int w, int h, const std::string& label, int maxHeight)
{
    // Room pixels from each pixel downwards.
    std::vector<int> down(room.size(), 0);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * w + x);
            if (room[at]) down[at] = 1 + (y + 1 < h ? down[at + static_cast<std::size_t>(w)] : 0);
        }
    }
    const float middle = static_cast<float>(w) / 2;
    for (int size = maxHeight; size >= SMALLEST_TEXT; --size) {
        const Canvas::TextBox text = Canvas::MeasureText(label, size);
        if (text.width == 0) return std::nullopt;  // no font
        const int boxWidth = text.width + 2;
        const int boxHeight = text.height + 2;
        std::optional<TextPlace> best;
        float bestDistance = 0;
        for (int top = 0; top + boxHeight <= h; ++top) {
            int run = 0;
            for (int x = 0; x <= w; ++x) {
                if (x < w && down[static_cast<std::size_t>(top * w + x)] >= boxHeight) {
                    ++run;
                    continue;
                }
                if (run >= boxWidth) {
                    const float halfBox = static_cast<float>(boxWidth) / 2;
                    const float cx = std::clamp(middle, static_cast<float>(x - run) + halfBox, static_cast<float>(x) - halfBox);
                    const float cy = static_cast<float>(top) + static_cast<float>(boxHeight) / 2;
                    const float distance = Squared(cx - middle) + Squared(cy - static_cast<float>(h) / 2);
                    if (!best || distance < bestDistance) {
                        best = TextPlace{cx, cy, size, text.width};
                        bestDistance = distance;
                    }
                }
                run = 0;
            }
        }
        if (best) return best;
    }
    return std::nullopt;
}

}  // namespace

Canvas DrawCellPlaceholder(const ImageSpec& spec)
{
    const int w = spec.width;
    const int h = spec.height;
    const Shape shape(spec.cell, w);
    const bool solid = spec.cell.solid;
    const Rgba colour = spec.colour.value_or(ColourOfName(spec.name));
    const Rgba shade{static_cast<std::uint8_t>(colour.r / 2), static_cast<std::uint8_t>(colour.g / 2),
                     static_cast<std::uint8_t>(colour.b / 2), 255};
    const float edge = std::max(2.0f, std::floor(shape.Half() / (solid ? 8 : 5)));

    Canvas canvas(w, h, CLEAR);
    // Where the name may go: well inside the shape, so that nothing is drawn
    // where the ball rolls freely (a pin or a thin bar shows none).
    std::vector<char> room(static_cast<std::size_t>(w * h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float u = static_cast<float>(x) + 0.5f - static_cast<float>(w) / 2;
            const float v = static_cast<float>(y) + 0.5f - static_cast<float>(h) / 2;
            if (!shape.Inside(u, v)) continue;
            if (!shape.InsideBy(u, v, edge)) canvas.FillRect(x, y, x + 1, y + 1, solid ? shade : colour);
            else if (solid) canvas.FillRect(x, y, x + 1, y + 1, colour);
            room[static_cast<std::size_t>(y * w + x)] = shape.InsideBy(u, v, edge + 1);
        }
    }

    const std::string label = LabelOf(spec);
    const int largest = static_cast<int>(shape.Half() * 4 / 5);
    if (const auto place = FitText(room, w, h, label, largest)) {
        canvas.DrawText(label, place->cx, place->cy, place->height, place->width, solid ? Rgba{255, 255, 255, 255} : colour);
    }
    return canvas;
}
