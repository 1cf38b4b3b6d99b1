/*
 * Plays flip-book overlays by file name, one frame per call, from records kept in a map. PlayAt
 * sends a name it has not met to Load, which has ReadOverlay check and copy the file's bytes;
 * later calls draw the current frame's layers and step on. The play position lives in the record,
 * so callers using the same name share it.
 */
#include "engine/animation/OverlayAnimationLibrary.h"

#include <cstring>
#include <new>

#include "engine/files/ResourceLoader.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "platform/cp932/Cp932.h"

namespace {

OverlayAnimationLibrary* g_overlayLibrary = nullptr;

std::uint32_t U32At(const unsigned char* p)
{
    std::uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

// The destinations in a file can hold any value, and a signed sum that overflows is undefined. The
// unsigned sum wraps instead: 2147483647 + 400 gives -2147483249.
std::int32_t AddWrapping(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

bool ReadOverlay(const unsigned char* bytes, std::size_t size, OverlayAnimation* overlay)
{
    overlay->usable = false;
    if (bytes == nullptr || size < OVERLAY_FRAMES) return false;
    const std::uint64_t count = U32At(bytes + OVERLAY_FRAME_COUNT_FIELD);
    // The size test above keeps the subtraction from going below zero, and dividing avoids a
    // product that could overflow. With 10000 bytes after the 134216 of header and image table,
    // 10000 / 3388 gives 2 whole frames, so a count of 3 is refused.
    if (count == 0 || count > OVERLAY_MAX_FRAMES || count > (size - OVERLAY_FRAMES) / sizeof(OverlayFrame)) return false;

    overlay->frames.reset(new (std::nothrow) OverlayFrame[count]);
    if (!overlay->frames) return false;
    std::memcpy(overlay->frames.get(), bytes + OVERLAY_FRAMES, count * sizeof(OverlayFrame));
    overlay->layerImages.assign(count * OVERLAY_LAYERS, std::string{});
    for (std::uint64_t f = 0; f < count; ++f) {
        for (int j = 0; j < OVERLAY_LAYERS; ++j) {
            OverlayLayer& layer = overlay->frames[f].layers[j];
            // The name may fill all 260 bytes; the conversion needs a terminator inside them.
            layer.image[sizeof(layer.image) - 1] = '\0';
            // A name that is not code page 932 names nothing.
            std::string utf8;
            if (layer.image[0] != '\0' && Cp932ToUtf8(layer.image, &utf8)) {
                // One flat list serves all frames: layer 3 of frame 2 is entry 2 * 11 + 3 = 25.
                // PlayAt finds it by the same sum.
                overlay->layerImages[f * OVERLAY_LAYERS + j] = std::move(utf8);
            }
        }
    }
    overlay->imageTable.assign(bytes + OVERLAY_IMAGE_TABLE, bytes + OVERLAY_FRAMES);
    overlay->frameCount = static_cast<std::uint32_t>(count);
    overlay->imageCount = static_cast<std::int32_t>(U32At(bytes + OVERLAY_IMAGE_COUNT_FIELD));
    overlay->usable = true;
    return true;
}

OverlayAnimationLibrary* OverlayAnimationLibrary::Instance()
{
    if (g_overlayLibrary == nullptr) g_overlayLibrary = new OverlayAnimationLibrary();
    return g_overlayLibrary;
}

void OverlayAnimationLibrary::DestroyInstance()
{
    delete g_overlayLibrary;
    g_overlayLibrary = nullptr;
}

int OverlayAnimationLibrary::Load(const std::string& name)
{
    const auto found = overlays_.find(name);
    if (found != overlays_.end()) return found->second.usable ? 1 : 0;  // a failed file is not read again

    OverlayAnimation& overlay = overlays_[name];
    overlay.name = name;
    int size = 0;
    int decoded = 0;
    std::unique_ptr<unsigned char[]> bytes(ResourceLoader::Instance()->Load(name, &size, &decoded));
    if (!bytes) return 0;
    // The smaller of the two sizes bounds the parsing; a negative one becomes 0, which ReadOverlay
    // refuses.
    const int length = size < decoded ? size : decoded;
    if (!ReadOverlay(bytes.get(), static_cast<std::size_t>(length > 0 ? length : 0), &overlay)) return 0;
    overlay.playing = 1;
    overlay.currentFrame = 0;
    return 1;
}

OverlayAnimation* OverlayAnimationLibrary::Find(std::string_view name)
{
    const auto found = overlays_.find(name);
    return found != overlays_.end() && found->second.usable ? &found->second : nullptr;
}

int OverlayAnimationLibrary::Play(std::string_view name, int skip) { return PlayAt(name, 0, 0, skip); }

int OverlayAnimationLibrary::PlayAt(std::string_view name, int dx, int dy, int skip)
{
    const auto found = overlays_.find(name);
    if (found == overlays_.end()) {
        Load(std::string(name));
        return 0;
    }
    OverlayAnimation& overlay = found->second;
    if (!overlay.usable) return 0;
    // An overlay that has run out spends one call on rewinding and draws nothing in it. With loop
    // and skip at 0, two frames therefore repeat over three calls: frame 0, frame 1 (returns 1),
    // blank.
    if (overlay.playing == 0) {
        overlay.playing = 1;
        overlay.currentFrame = 0;
        return 0;
    }

    SpriteRenderer& sprites = Graphics::Instance()->sprites;
    const OverlayFrame& frame = overlay.frames[overlay.currentFrame];
    const std::int32_t x = AddWrapping(400, dx);
    const std::int32_t y = AddWrapping(300, dy);
    for (int j = 0; j < OVERLAY_LAYERS; ++j) {
        const std::string& image = overlay.layerImages[static_cast<std::size_t>(overlay.currentFrame) * OVERLAY_LAYERS + j];
        if (image.empty()) continue;
        const TextureEntry* entry = TextureManager::Instance()->Get(image.c_str());
        if (entry == nullptr) continue;
        const OverlayLayer& layer = frame.layers[j];
        sprites.DrawLayer(entry, layer.srcLeft, layer.srcTop, layer.srcRight, layer.srcBottom,
                          AddWrapping(layer.dstLeft, x), AddWrapping(layer.dstTop, y), AddWrapping(layer.dstRight, x),
                          AddWrapping(layer.dstBottom, y), layer.passed, layer.opacity, 0, 0, layer.angle, layer.scale);
    }

    // A negative skip would step backwards out of the frames.
    const std::int64_t next = static_cast<std::int64_t>(overlay.currentFrame) + (skip > 0 ? skip : 0) + 1;
    // With 5 frames, frame 2 and skip 1 give 4, which is shown next; frame 3 and skip 1 give 5,
    // which ends the run. The 64-bit sum keeps a huge skip from overflowing.
    if (next < overlay.frameCount) {
        overlay.currentFrame = static_cast<std::int32_t>(next);
        return 0;
    }
    overlay.currentFrame = 0;
    if (overlay.loop == 0) overlay.playing = 0;
    return 1;
}

// The playing flag is left as it is, so after a finished run the next Play still spends its blank
// call.
int OverlayAnimationLibrary::Restart(std::string_view name)
{
    OverlayAnimation* overlay = Find(name);
    if (overlay == nullptr) return 0;
    overlay->currentFrame = 0;
    return 1;
}
