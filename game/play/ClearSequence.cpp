// The stage-clear sequence: the board zooms and turns away over the world's
// picture while the medal shows, then the medal flies to the cleared
// quarter, which is uncovered while the cover picture's quarter shatters.
// The motion comes from the keyframes of the clear animation.
#include <algorithm>
#include <cstdio>

#include "engine/animation/AnimationLibrary.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "game/play/PlayAnimations.h"
#include "game/play/PlayField.h"

namespace {

const char* const CLEAR_MOTION = "クリアー時演出.pg8";
const char* const MEDAL = "tq1042.png";
constexpr std::uint32_t LAST_TURNED_PICTURE_FRAME = 40;
constexpr std::uint32_t LAST_BOARD_FRAME = 30;
constexpr std::uint32_t LAST_FIRST_MEDAL_FRAME = 14;
constexpr std::uint32_t UNCOVER_FRAME = 75;
constexpr int PICTURE_LAYER = 1;
constexpr int CAMERA_LAYER = 2;
constexpr int FIRST_MEDAL_LAYER = 4;
constexpr int MEDAL_LAYER = 7;
constexpr std::int32_t LOW_24_BITS = 0xFFFFFF;
constexpr std::int32_t LOW_12_BITS = 0xFFF;

const RectF QUARTERS[4] = {{0, 0, 400, 300}, {400, 0, 800, 300}, {0, 300, 400, 600}, {400, 300, 800, 600}};

// Frame n of the clear motion, or null when the animation has none.
const AnimationFrame* Keyframe(std::uint32_t n)
{
    AnimationLibrary* animations = AnimationLibrary::Instance();
    if (animations->FrameCount(CLEAR_MOTION) <= 0) return nullptr;
    return animations->GetFrame(CLEAR_MOTION, static_cast<std::int32_t>(n));
}

void DrawMedal(const RectF& destination, const AnimationLayer& layer)
{
    const TextureEntry* medal = TextureManager::Instance()->Get(MEDAL);
    const RectF source{0, 0, 64, 64};
    Graphics::Instance()->sprites.DrawImage(medal, &source, &destination, 1.0f, layer.angle & LOW_24_BITS, layer.scaleX,
                                            layer.scaleY, nullptr);
}

}  // namespace

const char* PlayField::ClearAnnouncer() const
{
    // The tutorial keeps no records: its clear is never a new one.
    const bool newRecord = world >= 0 && world <= 7 && elapsed[std::clamp(stage, 0, STAGES_PER_WORLD - 1)] < bestTime;
    return newRecord ? NEW_RECORD_ANIMATION : CLEAR_ANIMATION;
}

void PlayField::DrawClearPicture()
{
    const std::uint32_t n = clearFrame;
    const AnimationFrame* f = Keyframe(n);
    std::int32_t angle = 0;
    std::int32_t scaleX = 100;
    std::int32_t scaleY = 100;
    if (n <= LAST_TURNED_PICTURE_FRAME && f != nullptr) {
        const AnimationLayer& layer = f->layers[PICTURE_LAYER];
        angle = layer.angle & LOW_24_BITS;
        scaleX = layer.scaleX;
        scaleY = layer.scaleY;
    }
    char worldPicture[16];
    std::snprintf(worldPicture, sizeof worldPicture, "tq_cg0%d02.png", world >= 0 && world <= 7 ? world + 2 : 1);
    const bool uncovering = n >= UNCOVER_FRAME;
    // Pieces of the stages cleared (and from the uncovering on, this one)
    // from the world picture, the others from the half-transparent cover.
    const int lastWorldPiece = uncovering ? stage + 1 : stage;
    const float pivot[2] = {400.0f, 300.0f};
    auto drawPieces = [&](const char* picture, float alpha, bool worldPieces) {
        for (int piece = 1; piece <= 4; ++piece) {
            if ((piece <= lastWorldPiece) != worldPieces) continue;
            const int quarter = QuarterUncoveredBy(mapHeader, piece - 1);
            if (quarter < 0) continue;
            const TextureEntry* image = TextureManager::Instance()->Get(picture);
            if (image == nullptr) return;
            Graphics::Instance()->sprites.DrawImage(image, &QUARTERS[quarter], &QUARTERS[quarter], alpha, angle, scaleX,
                                                    scaleY, pivot);
        }
    };
    drawPieces(worldPicture, 1.0f, true);
    drawPieces(mapHeader.imageNames[MAP_COVER_PICTURE], 0.5f, false);
    if (uncovering) shatter.Draw();
}

void PlayField::DrawClearSequence()
{
    const std::uint32_t n = clearFrame;
    const AnimationFrame* f = Keyframe(n);
    AnimationLibrary* animations = AnimationLibrary::Instance();
    const char* announcer = ClearAnnouncer();
    const RectF centre{368, 268, 432, 332};
    DrawClearPicture();
    if (n <= LAST_BOARD_FRAME) {
        // The board's cells float away over the picture. A motion without
        // frames, or with no scale, leaves the board at the normal camera.
        const AnimationLayer* camera = f != nullptr ? &f->layers[CAMERA_LAYER] : nullptr;
        if (camera != nullptr && camera->scaleX > 0) {
            SetStageCamera(800.0f * 100.0f / static_cast<float>(camera->scaleX),
                           static_cast<float>(camera->angle & LOW_12_BITS));
        } else {
            SetStageCamera(800.0f, 0.0f);
        }
        DrawCells();
        DrawFloatingMessages();
        DrawBombsAndGauge();
        DrawHud();
        DrawRadar();
        if (n <= LAST_FIRST_MEDAL_FRAME) {
            if (f != nullptr) DrawMedal(centre, f->layers[FIRST_MEDAL_LAYER]);
            animations->DrawCurrent(announcer, nullptr, 1.0f);
        } else {
            animations->DrawCurrent(announcer, nullptr, 1.0f);
            if (f != nullptr) DrawMedal(centre, f->layers[MEDAL_LAYER]);
        }
        return;
    }
    if (f != nullptr && f->layers[MEDAL_LAYER].resource != 0) {
        // The track flies to the top-left quarter; the others mirror it.
        const AnimationLayer& layer = f->layers[MEDAL_LAYER];
        const int quarter = QuarterUncoveredBy(mapHeader, stage);
        const float x = quarter == 1 || quarter == 3 ? -layer.x : layer.x;
        const float y = quarter == 2 || quarter == 3 ? -layer.y : layer.y;
        DrawMedal(RectF{x + 368.0f, y + 268.0f, x + 432.0f, y + 332.0f}, layer);
    }
    animations->DrawCurrent(announcer, nullptr, 1.0f);
}
