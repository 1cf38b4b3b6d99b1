// .pa8 overlays from any bytes: a file is taken whole or not at all, and
// what is taken is as long as it claims.
#include <cstdint>

#include "engine/animation/OverlayAnimationLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    OverlayAnimation overlay;
    const bool read = ReadOverlay(data, size, &overlay);
    if (read != overlay.usable) __builtin_trap();
    if (!read) return 0;
    const std::uint64_t frames = overlay.frameCount;
    if (frames == 0 || OVERLAY_FRAMES + frames * sizeof(OverlayFrame) > size) __builtin_trap();
    if (overlay.layerImages.size() != frames * OVERLAY_LAYERS) __builtin_trap();
    if (overlay.imageTable.size() != OVERLAY_FRAMES - OVERLAY_IMAGE_TABLE) __builtin_trap();
    unsigned sum = 0;
    for (std::uint64_t f = 0; f < frames; ++f) {
        for (const OverlayLayer& layer : overlay.frames[f].layers) {
            if (layer.image[sizeof(layer.image) - 1] != '\0') __builtin_trap();
            sum += layer.opacity;
        }
    }
    return sum == 0xFFFFFFFFu ? 1 : 0;
}
