// The HUD's top panel (time left, elapsed time, world and stage, checkers),
// the bomb stock and gauge bar, and the power drum.
#include <algorithm>
#include <cstdio>

#include "engine/animation/AnimationLibrary.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "game/ball/BoardMath.h"
#include "game/play/PlayField.h"
#include "game/play/ScreenImages.h"
#include "game/play/TimeDigitImage.h"

namespace {

const char* const BOMB_STOCK_ANIMATION = "TQ_ストックボム.pg8";
const char* const POWER_ON_ANIMATION = "TQ_選択パワー表示ＯＮ時.pg8";
const char* const DRUM_LABELS[3] = {"tq1028.png", "tq1029.png", "tq1030.png"};
// Ten icons at 24 pixels each, the first at x 762, reach left to x 546.
constexpr int LAST_CHECKER_ICONS = 10;  // more checkers are counted in digits

AnimationLibrary* Animations() { return AnimationLibrary::Instance(); }

RectF Box(float left, float top, float right, float bottom) { return RectF{left, top, right, bottom}; }

// The frame tick as an animation frame: the library takes it modulo the length.
std::int32_t TickFrame(std::uint32_t frameTick) { return static_cast<std::int32_t>(frameTick & 0x7FFFFFFFu); }

// Digits of n, least significant first, each at `right` minus 16 per digit
// already drawn; at least one. Their number.
int DrawCounterDigits(std::uint32_t n, float right)
{
    // The count places each digit and is also returned, so the caller can shift whatever stands to
    // the left.
    int count = 0;
    do {
        char name[16];
        // The file name carries the digit's character code in hex: 7 gives "x0037.png".
        std::snprintf(name, sizeof name, "x%04x.png", 0x30 + static_cast<unsigned>(n % 10));
        const float x = right - 16.0f * static_cast<float>(count);
        DrawScreenImagePercent(name, Box(0, 0, 32, 40), Box(x - 16.0f, 12.0f, x, 32.0f));
        n /= 10;
        ++count;
    } while (n != 0);
    return count;
}

}  // namespace

void PlayField::DrawHud()
{
    DrawScreenImage("tq1061.png", Box(0, 0, 224, 128), Box(288, 0, 512, 128), 1.0f);

    // Whole seconds left, the last three digits; the second set when hurried.
    std::uint32_t seconds = timeLeft / 1000;
    // Units come first, at the right: 125 seconds puts 5 at 64, 2 at 0 and 1 at -64. Leading zeros
    // are drawn, so 7 seconds shows as 007.
    for (int k = 0; k < 3; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "%u%c.pg8", static_cast<unsigned>(seconds % 10), timeLeft > HURRY_TIME_MS ? 'a' : 'b');
        const ScreenOffset offset{64.0f - 64.0f * static_cast<float>(k), -252.0f};
        Animations()->DrawFrame(name, TickFrame(frameTick), &offset, 1.0f);
        seconds /= 10;
    }

    // The index is bounded at 15, not at the world's last stage, so the stage value 4 left by the
    // last clear still reads its own entry.
    DrawTime(elapsed[std::clamp(stage, 0, 15)], 328.0f, 568.0f);

    if (world >= 0 && world <= 7) {
        DrawScreenImage("tq1025.png", Box(0, 0, 160, 32), Box(602, 560, 762, 592), 1.0f);
        // The strip's cells are 24 pixels wide and start at 0, so world 0 takes the cell from 24
        // to 48 and shows as 1.
        const auto w = static_cast<float>(world + 1);
        DrawScreenImage("tq1026.png", Box(24 * w, 0, 24 * (w + 1), 32), Box(720, 560, 744, 592), 1.0f);
        const auto s = static_cast<float>(stage + 1);
        DrawScreenImage("tq1026.png", Box(24 * s, 0, 24 * (s + 1), 32), Box(754, 560, 778, 592), 1.0f);
    } else {
        DrawScreenImage("tq1063.png", Box(0, 0, 176, 32), Box(602, 560, 778, 592), 1.0f);
    }
    DrawCheckerCounter();
}

void PlayField::DrawTime(std::uint32_t ms, float x, float y)
{
    TimePiece pieces[TIME_PIECES];
    TimePiecesOf(ms, pieces);
    for (const TimePiece& p : pieces) {
        // Each piece brings its own left offset and width, so pieces of unequal width still line
        // up from x.
        DrawScreenImagePercent(TimePieceImage(p), Box(0, 0, p.width, 40), Box(x + p.left, y, x + p.left + p.width, y + 40.0f));
    }
}

void PlayField::DrawCheckerCounter()
{
    const std::int32_t total = CurrentStageHeader().checkerCount;
    const std::int32_t passed = checkersPassed;
    if (total <= 0) return;
    if (total <= LAST_CHECKER_ICONS) {
        // Passed checkers fill from the right.
        for (int i = 0; i < total; ++i) {
            // With 3 of 5 passed, the icons at 762, 738 and 714 are the passed ones, those at 690
            // and 666 the others.
            const auto x = static_cast<float>(762 - 24 * i);
            DrawScreenImagePercent(i < passed ? "tq1065.png" : "tq1064.png", Box(0, 0, 24, 24), Box(x, 8, x + 24, 32));
        }
        return;
    }
    // Right to left: passed, its icon, left, its icon.
    const int k = DrawCounterDigits(static_cast<std::uint32_t>(std::max(passed, 0)), 784.0f);
    // Everything further left moves by 16 pixels per digit drawn: 12 passed gives k = 2 and a
    // shift of 32, so the icon starts at 712.
    const auto dk = static_cast<float>(16 * k);
    DrawScreenImagePercent("tq1064.png", Box(0, 0, 24, 24), Box(744 - dk, 8, 768 - dk, 32));
    int m = 0;
    // A negative difference would become a huge unsigned number; it draws no digits and m stays 0.
    if (total - passed >= 0) m = DrawCounterDigits(static_cast<std::uint32_t>(total - passed), 736.0f - dk);
    const auto dkm = static_cast<float>(16 * (k + m));
    DrawScreenImagePercent("tq1065.png", Box(0, 0, 24, 24), Box(704 - dkm, 8, 728 - dkm, 32));
}

void PlayField::DrawBombsAndGauge()
{
    // A non-empty animation name marks a running message, which takes the gauge's place until
    // UpdateBombStock clears the name and adds the bomb.
    if (!gaugeFullMessage.animation.empty()) {
        // Animation offsets count from the middle of the 800 x 600 screen, so a message at (736,
        // 64) becomes (336, -236).
        const ScreenOffset offset{gaugeFullMessage.x - 400.0f, gaugeFullMessage.y - 300.0f};
        Animations()->DrawFrame(gaugeFullMessage.animation, gaugeFullMessage.frame, &offset, 1.0f);
    } else {
        DrawGauge();
    }
    for (int i = 0; i < bombs; ++i) {
        const ScreenOffset offset{352.0f, -156.0f + 32.0f * static_cast<float>(i)};
        Animations()->DrawFrame(BOMB_STOCK_ANIMATION, TickFrame(frameTick), &offset, 1.0f);
    }
    // The renderer takes whole percents; the cast drops the fraction.
    const auto scale = static_cast<std::int32_t>(gaugeBarScale * 100.0f);
    const RectF source = Box(0, 0, 128, 32);
    const RectF destination = Box(672, 96, 800, 128);
    Graphics::Instance()->sprites.DrawImage(TextureManager::Instance()->Get("tq1024.png"), &source, &destination, 1.0f, 0,
                                            scale, scale, nullptr);
}

// The labels' places are worked out first because they are drawn in two passes, with the power
// display between them: rear labels go under it, front labels over it.
void PlayField::DrawPowerDrum()
{
    struct Label {
        float y;
        float z;
    };
    Label labels[3];
    for (int i = 0; i < 3; ++i) {
        // On a drum of radius 30 turning about the screen's horizontal axis.
        const auto degrees = static_cast<float>(drumAngle % 360 + 120 * i);
        D3DXMATRIX turn;
        D3DXMatrixRotationX(&turn, degrees * DEGREES_TO_RADIANS);
        // Negative z faces the viewer. At 0 degrees the label sits at y 0, z -30; at 120 degrees
        // it is at about y 26, z 15, on the rear side.
        const D3DXVECTOR3 front{0.0f, 0.0f, -30.0f};
        D3DXVECTOR3 p;
        D3DXVec3TransformNormal(&p, &front, &turn);
        labels[i] = {p.y, p.z};
    }
    SpriteRenderer& sprites = Graphics::Instance()->sprites;
    const RectF source = Box(0, 0, 160, 32);
    auto drawLabels = [&](bool back) {
        for (int i = 0; i < 3; ++i) {
            // A label at exactly z 0 counts as front, so the two passes together draw each label
            // once.
            if ((labels[i].z > 0.0f) != back) continue;
            const Corners3D corners{32.0f, labels[i].y + 552.0f, labels[i].z, 192.0f, labels[i].y + 584.0f, labels[i].z};
            sprites.DrawImageDepth(TextureManager::Instance()->Get(DRUM_LABELS[i]), &source, &corners, 1.0f, 0, 100, 100);
        }
    };
    drawLabels(true);
    if (power >= 1 && power <= 3) {
        // Power n needs at least n bombs: power 2 with one bomb in stock shows the still image
        // instead.
        if (bombs > power - 1) {
            // This is screen point (112, 568), the middle of the rectangle the still image fills.
            const ScreenOffset offset{-288.0f, 268.0f};
            Animations()->DrawFrame(POWER_ON_ANIMATION, TickFrame(frameTick), &offset, 1.0f);
        } else {
            DrawScreenImage("tq1027.png", Box(0, 0, 224, 64), Box(0, 536, 224, 600), 1.0f);
        }
    }
    drawLabels(false);
}
