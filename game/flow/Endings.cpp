// The endings of world mode and marathon: the world's last picture, its
// successor breaking out of it, the congratulations, a fade to black. From
// the second picture on, every drawn frame moves the frame deadline to now,
// so the ending runs at the rate frames are presented.
#include "engine/animation/AnimationLibrary.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "engine/input/FrameTimer.h"
#include "game/flow/Game.h"
#include "game/flow/GameConfig.h"

namespace {

const char* const CONGRATULATIONS_ANIMATION = "TQ_コングラ画面.pg8";
// Layer 7 of the clear animation is the medal's keyframe track.
const char* const MEDAL_TRACK_ANIMATION = "クリアー時演出.pg8";
const char* const MEDAL_IMAGE = "tq1042.png";
constexpr int MEDAL_LAYER = 7;
constexpr std::uint32_t ENDING_START_TICK = 59;
constexpr std::uint32_t SECOND_PICTURE_TICK = 75;
constexpr std::uint32_t CONGRATULATIONS_TICK = 120;
constexpr std::uint32_t LAST_TICK = 310;

void DrawScreenPicture(const char* name, float alpha)
{
    const RectF screen{0.0f, 0.0f, 800.0f, 600.0f};
    TextureEntry* picture = TextureManager::Instance()->Get(name);
    if (picture != nullptr) Graphics::Instance()->sprites.DrawImage(picture, &screen, &screen, alpha, 0, 100, 100, nullptr);
}

}  // namespace

int Game::UpdateEnding(std::int32_t first)
{
    AnimationLibrary* animations = AnimationLibrary::Instance();
    switch (modePhase - first) {
    case 0:
        endingTick = ENDING_START_TICK;
        if (FadeFromBlack(&fade)) {
            modePhase = first + 1;
            FrameTimer::Instance()->Reset();
        }
        break;
    case 1:
        endingTick += 1;
        endingShatter.Update();
        if (endingTick > CONGRATULATIONS_TICK) {
            modePhase = first + 2;
            animations->Start(CONGRATULATIONS_ANIMATION);
        }
        break;
    case 2:
        endingTick += 1;
        if (!animations->IsAtEnd(CONGRATULATIONS_ANIMATION)) animations->Advance(CONGRATULATIONS_ANIMATION, 1);
        else if (endingTick > LAST_TICK) modePhase = first + 3;
        break;
    default:
        if (FadeToBlack(&fade)) {
            GameConfig::Instance()->UnlockExtras();
            return 1;
        }
        break;
    }
    return 0;
}

void Game::DrawEndingPhase(std::int32_t first, const char* firstPicture, const char* secondPicture)
{
    const std::int32_t step = modePhase - first;
    if (step < 0 || step > 3) return;
    DrawEnding(firstPicture, secondPicture);
    if (step == 2) AnimationLibrary::Instance()->DrawCurrent(CONGRATULATIONS_ANIMATION, nullptr, 1.0f);
    else Graphics::Instance()->sprites.FillRect(nullptr, fade, 0);
}

void Game::DrawEnding(const char* firstPicture, const char* secondPicture)
{
    if (endingTick < SECOND_PICTURE_TICK) {
        DrawScreenPicture(firstPicture, 0.5f);
    } else {
        DrawScreenPicture(secondPicture, 1.0f);
        endingShatter.Draw();
        ResetFrameClock();
    }
    // A missing clear animation, or one without frames, has no track to follow.
    AnimationLibrary* animations = AnimationLibrary::Instance();
    if (animations->FrameCount(MEDAL_TRACK_ANIMATION) <= 0) return;
    const AnimationLayer& medal =
        animations->GetFrame(MEDAL_TRACK_ANIMATION, static_cast<std::int32_t>(endingTick))->layers[MEDAL_LAYER];
    if (medal.resource == 0) return;
    const RectF source{0.0f, 0.0f, 64.0f, 64.0f};
    const RectF destination{medal.x + 568.0f, medal.y + 418.0f, medal.x + 632.0f, medal.y + 482.0f};
    Graphics::Instance()->sprites.DrawImage(TextureManager::Instance()->Get(MEDAL_IMAGE), &source, &destination, 1.0f,
                                            medal.angle & 0xFFFFFF, medal.scaleX, medal.scaleY, nullptr);
}
