// The balls on the screen: the main ball always at the centre with its
// acceleration trail, the clones where they lie relative to it, and the
// barrier round each. Offsets are in screen pixels from the centre.
#include "engine/animation/AnimationLibrary.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "game/ball/BallGroup.h"

namespace {

const char* const NORMAL_BACK = "TQ_自分通常バック.pg8";
const char* const DAMAGE_BACK = "TQ_自分ダメージバック.pg8";
const char* const DAMAGE = "TQ_自分ダメージ.pg8";
const char* const POWER_USE_BACK = "TQ_自分パワー使用バック.pg8";
const char* const POWER_USE = "TQ_自分パワー使用.pg8";
// Indexed by barrierLevel; DrawBarrier's range check keeps the null entry from being used.
const char* const BARRIERS[4] = {nullptr, "TQ_自分バリアー緑.pg8", "TQ_自分バリアー黄.pg8", "TQ_自分バリアー赤.pg8"};
const char* const BALL_IMAGE = "tq0106.png";
const char* const HIT_BALL_IMAGE = "tq0107.png";
const char* const CLONE_IMAGE = "tq0114.png";
constexpr float SCREEN_CENTRE_X = 400.0f;
constexpr float SCREEN_CENTRE_Y = 300.0f;
constexpr float HALF_BALL = 32.0f;

AnimationLibrary* Animations() { return AnimationLibrary::Instance(); }

// The ball's 64 x 64 image centred `offset` from the screen's centre.
void DrawBallImage(const char* name, ScreenOffset offset, float alpha, std::int32_t angle)
{
    const TextureEntry* image = TextureManager::Instance()->Get(name);
    const RectF source{0.0f, 0.0f, 64.0f, 64.0f};
    const float x = SCREEN_CENTRE_X + offset.x;
    const float y = SCREEN_CENTRE_Y + offset.y;
    // An offset of (0, 0) fills (368, 268) to (432, 332).
    const RectF destination{x - HALF_BALL, y - HALF_BALL, x + HALF_BALL, y + HALF_BALL};
    Graphics::Instance()->sprites.DrawImage(image, &source, &destination, alpha, angle, 100, 100, nullptr);
}

void DrawBarrier(std::int32_t level, std::int32_t frame, const ScreenOffset* offset)
{
    // The check also guards the array index, so any other level draws nothing.
    if (level >= 1 && level <= 3) Animations()->DrawFrame(BARRIERS[level], frame, offset, 1.0f);
}

}  // namespace

// Draws from back to front: the trail from oldest to newest, then the ball's back layer, the ball
// itself and the barrier on top.
void Ball::Draw()
{
    AnimationLibrary* animations = Animations();
    // Only the normal state draws this image, so the hit flash does not show during the damage or
    // power-use animation.
    const char* ballImage = hitTimer > 0 ? HIT_BALL_IMAGE : BALL_IMAGE;
    if (accelerating && !trail.empty()) {
        // Every other point of the trail, the oldest the faintest.
        int i = 0;
        for (const TrailPoint& point : trail) {
            ++i;
            if (i % 2 == 0) continue;
            // i counts from 1 and even points are skipped, so a full trail draws points 1, 3, 5, 7
            // and 9 at alpha 0.2, 0.4, 0.6, 0.8 and 1.0.
            const float alpha = 0.2f + 0.1f * static_cast<float>(i - 1);
            // Trail points are board positions. Taking them relative to the ball and turning them
            // against the board puts them where the screen shows that spot now, even if the board
            // has turned since they were recorded.
            const BoardVector o = Turned({point.x - x, point.y - y}, -boardAngle);
            const ScreenOffset offset{o.x, o.y};
            const std::int32_t turn = WholeDegrees(point.spinAngle);
            // The power-use state has no branch here and so leaves no trail.
            if (state == BALL_NORMAL) {
                animations->DrawFrame(NORMAL_BACK, animationCounter, &offset, alpha);
                DrawBallImage(ballImage, offset, alpha, turn);
            } else if (state == BALL_DAMAGE) {
                animations->DrawFrame(DAMAGE_BACK, animationCounter, &offset, alpha);
                animations->DrawFrameRotated(DAMAGE, animationCounter, turn, &offset, alpha);
            }
        }
    }
    const std::int32_t s = WholeDegrees(spinAngle);
    switch (state) {
    case BALL_NORMAL:
        animations->DrawFrame(NORMAL_BACK, animationCounter, nullptr, 1.0f);
        DrawBallImage(ballImage, {0.0f, 0.0f}, 1.0f, -s);
        break;
    case BALL_DAMAGE:
        animations->DrawFrame(DAMAGE_BACK, animationCounter, nullptr, 1.0f);
        animations->DrawFrameRotated(DAMAGE, animationCounter, -s, nullptr, 1.0f);
        break;
    case BALL_POWER_USE:
        animations->DrawFrame(POWER_USE_BACK, animationCounter, nullptr, 1.0f);
        animations->DrawFrameRotated(POWER_USE, animationCounter, -s, nullptr, 1.0f);
        break;
    // A ball that was never Reset has state 0 and draws no image, though its barrier is still
    // considered below.
    default: break;
    }
    DrawBarrier(barrierLevel, animationCounter, nullptr);
}

// Clones differ from the main ball in their image: they have their own normal picture, ignore
// hitTimer, keep the damage animation unturned and use no back layer for the power-use state.
void Ball::DrawClone(BoardVector offset)
{
    AnimationLibrary* animations = Animations();
    // The offset runs from the clone to the main ball, so it is negated. With the board at angle
    // 0, a main ball at x 100 and a clone at x 130 give -30, and the clone is drawn 30 to the
    // right of the centre.
    const ScreenOffset at{-offset.x, -offset.y};
    switch (state) {
    case BALL_NORMAL:
        animations->DrawFrame(NORMAL_BACK, animationCounter, &at, 1.0f);
        DrawBallImage(CLONE_IMAGE, at, 1.0f, WholeDegrees(spinAngle));
        break;
    case BALL_DAMAGE:
        animations->DrawFrame(DAMAGE_BACK, animationCounter, &at, 1.0f);
        animations->DrawFrame(DAMAGE, animationCounter, &at, 1.0f);
        break;
    case BALL_POWER_USE: animations->DrawFrame(POWER_USE, animationCounter, &at, 1.0f); break;
    default: break;
    }
    DrawBarrier(barrierLevel, animationCounter, &at);
}

void BallGroup::Draw()
{
    // Positions are relative to the main ball, so without one the clones cannot be placed either.
    if (!mainBall) return;
    mainBall->Draw();
    for (const auto& clone : clones) {
        // Uses the main ball's board angle for every clone, so that all of them share one view of
        // the board.
        const BoardVector p = Turned({mainBall->x - clone->x, mainBall->y - clone->y}, -mainBall->boardAngle);
        clone->DrawClone(p);
    }
}
