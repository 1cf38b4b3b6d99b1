// The title menu: background, logos, five items (the selected one as its
// animation) and the black fade on top.
#include <iterator>

#include "engine/animation/AnimationLibrary.h"
#include "game/flow/Game.h"
#include "game/flow/MenuImage.h"

namespace {

constexpr const char* TITLE_BACKGROUND_ANIMATION = "TQ_タイトル背景.pg8";
constexpr const char* TITLE_LOGO_ANIMATION = "TQ_タイトルロゴ1.pg8";
constexpr const char* TITLE_LOGO2_ANIMATION = "TQ_タイトルロゴ2.pg8";

struct TitleItem {
    const char* still;
    const char* focused;
};

// titleCursor indexes this table, and the order is also that of the screen from left to right, so
// the rows must stay in the order in which the cursor's values are used.
const TitleItem TITLE_ITEMS[] = {
    {"tq2004.png", "TQ_タイトルメニューフォーカス堕落.pg8"},  // world mode
    {"tq2005.png", "TQ_タイトルメニューフォーカス墜落.pg8"},  // marathon
    {"tq2006.png", "TQ_タイトルメニューフォーカス悦楽.pg8"},  // gallery
    {"tq2007.png", "TQ_タイトルメニューフォーカス設定.pg8"},  // settings
    {"tq2008.png", "TQ_タイトルメニューフォーカス終了.pg8"},  // quit
};

}  // namespace

void Game::DrawTitleMenu(float fadeAlpha)
{
    AnimationLibrary* animations = AnimationLibrary::Instance();
    const auto frame = static_cast<std::int32_t>(tickCount);
    animations->DrawFrameRotated(TITLE_BACKGROUND_ANIMATION, frame, 0, nullptr, 1.0f);
    DrawMenuImage("tq2019.png", 800.0f, 88.0f, RectF{0.0f, 240.0f, 800.0f, 328.0f}, 1.0f);
    const ScreenOffset logoOffset{0.0f, -176.0f};
    animations->DrawFrame(TITLE_LOGO_ANIMATION, frame, &logoOffset, 1.0f);
    animations->DrawFrame(TITLE_LOGO2_ANIMATION, frame, nullptr, 1.0f);

    for (int i = 0; i < static_cast<int>(std::size(TITLE_ITEMS)); ++i) {
        // Items are 144 wide with a gap of 4, hence the step of 148: item 0 covers x 32 to 176 and
        // item 4 covers 624 to 768.
        const float left = 32.0f + 148.0f * static_cast<float>(i);
        if (i == titleCursor) {
            // An animation is placed by its offset from the centre of the 800 x 600 screen, a
            // still by its edges. Both meet at the same point: item 0's still is centred on 104,
            // 472, which is -296, 172 from 400, 300.
            const ScreenOffset centre{-296.0f + 148.0f * static_cast<float>(i), 172.0f};
            animations->DrawFrame(TITLE_ITEMS[i].focused, frame, &centre, 1.0f);
        } else {
            DrawMenuImage(TITLE_ITEMS[i].still, 144.0f, 80.0f, RectF{left, 432.0f, left + 144.0f, 512.0f}, 1.0f);
        }
    }
    DrawMenuImage("tq2003.png", 240.0f, 36.0f, RectF{280.0f, 542.0f, 520.0f, 578.0f}, 1.0f);
    DrawBlackOverlay(fadeAlpha);
}
