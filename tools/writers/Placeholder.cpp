#include "tools/writers/Placeholder.h"

#include <algorithm>

std::vector<unsigned char> DrawPlaceholder(const ImageSpec& spec)
{
    const Rgba colour = spec.colour.value_or(ColourOfName(spec.name));
    const Rgba white{255, 255, 255, 255};
    const Rgba shade{static_cast<std::uint8_t>(colour.r / 2), static_cast<std::uint8_t>(colour.g / 2),
                     static_cast<std::uint8_t>(colour.b / 2), 255};
    const std::string label = spec.text.empty() ? spec.name.substr(0, spec.name.rfind('.')) : spec.text;
    const float cx = static_cast<float>(spec.width) / 2;
    const float cy = static_cast<float>(spec.height) / 2;
    const int w = spec.width;
    const int h = spec.height;
    switch (spec.look) {
    case Look::Glyph: {
        Canvas canvas(w, h, {0, 0, 0, 0});
        canvas.DrawText(label, cx, cy, h * 4 / 5, w, spec.colour.value_or(white));
        return canvas.Png();
    }
    case Look::Ring: {
        Canvas canvas(w, h, {0, 0, 0, 0});
        const float outer = std::min(cx, cy) - 1;
        canvas.FillCircle(cx, cy, outer, colour);
        canvas.FillCircle(cx, cy, outer * 0.78f, {0, 0, 0, 0});
        canvas.DrawText(label, cx, cy, std::max(8, h / 8), w * 3 / 4, colour);
        return canvas.Png();
    }
    case Look::Overlay: {
        Canvas canvas(w, h, {0, 0, 0, 0});
        canvas.Frame(0, 0, w, h, std::max(2, w / 32), colour);
        canvas.DrawText(label, cx, cy, std::min(h / 4, 32), w - 8, colour);
        return canvas.Png();
    }
    case Look::Ball: {
        Canvas canvas(w, h, {0, 0, 0, 0});
        canvas.FillCircle(cx, cy, cx - 2, colour);
        canvas.FillCircle(cx - w / 6.0f, cy - h / 6.0f, w / 8.0f, white);
        return canvas.Png();
    }
    case Look::Marks: {
        Canvas canvas(w, h, {0, 0, 0, 255});
        for (int x = 0; x < w; x += 8) canvas.FillRect(x, 0, x + 8, h, ColourOfName(spec.name + std::to_string(x)));
        return canvas.Png();
    }
    case Look::Digits: {
        Canvas canvas(w, h, {0, 0, 0, 0});
        for (int d = 0; d < 10; ++d) canvas.DrawText(std::to_string(d), 24.0f * d + 12, cy, h * 4 / 5, 24, white);
        return canvas.Png();
    }
    case Look::Picture: {
        Canvas canvas(w, h, colour);
        canvas.Frame(0, 0, w, h, std::max(2, w / 50), shade);
        canvas.DrawText(label, cx, cy, h / 6, w - 16, white);
        return canvas.Png();
    }
    case Look::Block:
        break;
    }
    Canvas canvas(w, h, colour);
    canvas.Frame(0, 0, w, h, std::max(1, std::min(w, h) / 16), shade);
    canvas.DrawText(label, cx, cy, std::min(h * 2 / 5, 40), w - 4, white);
    return canvas.Png();
}
