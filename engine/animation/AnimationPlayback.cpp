// The play position of an animation and the three ways a frame is drawn:
// flat on the virtual screen, flat with an extra turn, and in the 3-D scene.
#include <algorithm>

#include "engine/animation/LayeredAnimation.h"
#include "engine/audio/SoundEffects.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"

namespace {

// What an animation without frames hands out, so that callers reading
// keyframes stay defined.
const AnimationFrame g_noFrame = {};

// Toward zero, as a float-to-int conversion does; kept inside the range of
// an i32 (a NaN gives 0) so that no factor makes it undefined.
std::int32_t TruncToInt32(double value)
{
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(value);
}

std::int32_t AddWrapping(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The whole image.
RectF SourceOf(const TextureEntry& image)
{
    return {0.0f, 0.0f, static_cast<float>(image.imageWidth), static_cast<float>(image.imageHeight)};
}

}  // namespace

void LayeredAnimation::Start(std::int32_t loopFlag) { Rewind(loopFlag); }

std::int32_t LayeredAnimation::IsAtEnd() const
{
    return static_cast<std::int64_t>(currentFrame) + 1 >= frameCount ? 1 : 0;
}

void LayeredAnimation::Advance(std::int32_t n)
{
    const std::int64_t next = static_cast<std::int64_t>(currentFrame) + n;
    const std::int64_t last = std::max(frameCount - 1, 0);
    currentFrame = static_cast<std::int32_t>(std::min(next, last));
}

const AnimationFrame* LayeredAnimation::GetFrame(std::int32_t index) const
{
    if (frameCount <= 0) return &g_noFrame;
    return &frames[std::clamp(index, 0, frameCount - 1)];
}

bool LayeredAnimation::IsPicture(std::int32_t index) const
{
    return index >= 0 && index < frameCount && frames[index].kind == FRAME_PICTURE;
}

void LayeredAnimation::StepShown()
{
    if (frameCount <= 0) return;
    // A script may leave the position past the last frame.
    const std::int32_t s = std::clamp(currentFrame, 0, frameCount - 1);
    std::int32_t cur = s + 1 < frameCount ? s + 1 : (loop != 0 ? 0 : s);
    while (!IsPicture(cur)) {
        cur += 1;
        if (cur >= frameCount) {
            cur = loop != 0 ? 0 : s;
            break;
        }
    }
    currentFrame = cur;
}

bool LayeredAnimation::PlaceLayer(const AnimationLayer& layer, PlacedImage* placed) const
{
    if (layer.resource < 0 || layer.resource >= ANIMATION_RESOURCES) return false;
    // Images and sounds the cache or the sound effects refused are absent:
    // they are not looked for again on every draw.
    const Held& held = held_[layer.resource];
    if (!held.taken) return false;
    if (held.type == RESOURCE_SOUND) {
        SoundEffects::Instance()->Play(held.name);
        return false;
    }
    placed->image = TextureManager::Instance()->Get(held.name.c_str());
    if (placed->image == nullptr) return false;
    placed->halfWidth = static_cast<float>(placed->image->imageWidth) * 0.5f;
    placed->halfHeight = static_cast<float>(placed->image->imageHeight) * 0.5f;
    placed->x = static_cast<float>(resources[layer.resource].x);
    placed->y = static_cast<float>(resources[layer.resource].y);
    return true;
}

void LayeredAnimation::DrawFlat(std::int32_t frame, std::int32_t extraAngle, float alpha, const ScreenOffset* offset)
{
    if (!IsPicture(frame)) return;
    SpriteRenderer& sprites = Graphics::Instance()->sprites;
    for (const AnimationLayer& layer : frames[frame].layers) {
        PlacedImage p;
        if (!PlaceLayer(layer, &p)) continue;
        const RectF source = SourceOf(*p.image);
        // Centred on the screen, then moved by the image's offset, the
        // layer's position and the caller's offset, in that order.
        RectF destination{400.0f - p.halfWidth, 300.0f - p.halfHeight, 400.0f + p.halfWidth, 300.0f + p.halfHeight};
        destination.left = destination.left + p.x + layer.x;
        destination.top = destination.top + p.y + layer.y;
        destination.right = destination.right + p.x + layer.x;
        destination.bottom = destination.bottom + p.y + layer.y;
        if (offset != nullptr) {
            destination.left += offset->x;
            destination.top += offset->y;
            destination.right += offset->x;
            destination.bottom += offset->y;
        }
        // The pivot flag passes through; only the opacity is scaled.
        const std::uint32_t word = (layer.alpha & ALPHA_PIVOT) |
                                   static_cast<std::uint32_t>(TruncToInt32((layer.alpha & ~ALPHA_PIVOT) * double{alpha}));
        sprites.DrawImagePercent(p.image, &source, &destination, static_cast<std::int32_t>(word),
                                 AddWrapping(layer.angle, extraAngle), layer.scaleX, layer.scaleY);
    }
}

void LayeredAnimation::DrawFrame(std::int32_t frame, float alpha, const ScreenOffset* offset)
{
    DrawFlat(frame, 0, alpha, offset);
}

void LayeredAnimation::DrawFrameRotated(std::int32_t frame, std::int32_t angle, float alpha,
                                        const ScreenOffset* offset)
{
    DrawFlat(frame, angle, alpha, offset);
}

std::int32_t LayeredAnimation::DrawFrame3D(std::int32_t frame, float alpha, const WorldOffset* offset)
{
    if (IsPicture(frame)) {
        SpriteRenderer& sprites = Graphics::Instance()->sprites;
        for (const AnimationLayer& layer : frames[frame].layers) {
            PlacedImage p;
            if (!PlaceLayer(layer, &p)) continue;
            const RectF source = SourceOf(*p.image);
            // World space has y up: a positive y moves the image up here.
            Corners3D corners{-p.halfWidth, p.halfHeight, 0.0f, p.halfWidth, -p.halfHeight, 0.0f};
            corners.x0 = corners.x0 + p.x + layer.x;
            corners.x1 = corners.x1 + p.x + layer.x;
            corners.y0 = corners.y0 + p.y + layer.y;
            corners.y1 = corners.y1 + p.y + layer.y;
            if (offset != nullptr) {
                corners.x0 += offset->x;
                corners.y0 += offset->y;
                corners.z0 += offset->z;
                corners.x1 += offset->x;
                corners.y1 += offset->y;
                corners.z1 += offset->z;
            }
            // The whole word is scaled, in double precision: the pivot flag
            // with 100 comes back unchanged at factor 1 and draws opaque.
            const std::int32_t word =
                TruncToInt32(static_cast<double>(static_cast<std::int32_t>(layer.alpha)) * double{alpha});
            sprites.DrawImage3D(p.image, &source, &corners, word, layer.angle, layer.scaleX, layer.scaleY);
        }
    }
    const std::int64_t next = static_cast<std::int64_t>(frame) + 1;
    return next > 0 && next < frameCount ? static_cast<std::int32_t>(next) : 0;
}

void LayeredAnimation::DrawCurrent(float alpha, const ScreenOffset* offset)
{
    if (frameCount <= 0) return;
    DrawFrame(std::clamp(currentFrame, 0, frameCount - 1), alpha, offset);
}
