#include "tools/writers/GaugePictures.h"

namespace {

constexpr int FULL = 20;
constexpr int STEP = 6;                      // fill pixels the view slides per point
constexpr PixelBox WINDOW{14, 7, 114, 57};   // the frame's see-through part, the view's place
constexpr PixelBox FILLED{0, 0, 120, 50};    // the fill strip's filled part
constexpr PixelBox BAR{4, 8, 96, 42};        // the mask's opaque bar, in the view
constexpr int LOW_RESOLUTION_PICTURES = 20;  // one a point, from "tq1067.png"

ImageSpec FrameSpec()
{
    return {.name = "tq1006.png", .width = 128, .height = 64, .look = Look::Window, .part = WINDOW};
}

ImageSpec FillSpec(int variant)
{
    return {.name = NumberedImage(1008 + variant), .width = 220, .height = 50, .look = Look::Fill, .colour = GAUGE_FILL,
            .part = FILLED, .variant = variant};
}

ImageSpec MaskSpec() { return {.name = "tq1013.png", .width = 100, .height = 50, .look = Look::Mask, .part = BAR}; }

}  // namespace

std::vector<ImageSpec> GaugeImageSpecs()
{
    std::vector<ImageSpec> specs = {FrameSpec()};
    for (int k = 0; k < 5; ++k) specs.push_back(FillSpec(k));
    specs.push_back(MaskSpec());
    for (int k = 0; k < LOW_RESOLUTION_PICTURES; ++k) {
        specs.push_back({.name = NumberedImage(1067 + k), .width = 128, .height = 64, .look = Look::Gauge, .variant = k});
    }
    return specs;
}

Canvas DrawLowResolutionGauge(int points)
{
    const Canvas frame = PlaceholderCanvas(FrameSpec());
    const Canvas fill = PlaceholderCanvas(FillSpec(0));
    const Canvas mask = PlaceholderCanvas(MaskSpec());
    Canvas gauge(frame.Width(), frame.Height(), {0, 0, 0, 0});
    // The fill's view where the mask's alpha is 128 or more, clear round it;
    // then the frame over it.
    const int left = points < FULL ? STEP * (FULL - points) : 0;
    for (int v = 0; v < mask.Height(); ++v) {
        for (int u = 0; u < mask.Width(); ++u) {
            if (mask.At(u, v).a < 128) continue;
            const int x = WINDOW.left + u;
            const int y = WINDOW.top + v;
            gauge.FillRect(x, y, x + 1, y + 1, fill.At(left + u, v));
        }
    }
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            if (frame.At(x, y).a > 0) gauge.FillRect(x, y, x + 1, y + 1, frame.At(x, y));
        }
    }
    return gauge;
}
