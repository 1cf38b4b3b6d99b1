// The settings screen's picture: the item list, each option showing whether
// it is the setting, the option cursor while editing and the item cursor.
#include <iterator>

#include "engine/animation/AnimationLibrary.h"
#include "game/flow/GameConfig.h"
#include "game/flow/MenuImage.h"
#include "game/flow/SettingsItems.h"

namespace {

constexpr const char* SETTINGS_BACKGROUND_ANIMATION = "TQ_コンフィグ背景.pg8";
constexpr const char* SETTINGS_CURSOR_ANIMATION = "TQ_コンフィグカーソル.pg8";

struct Point {
    float x, y;
};

// Screen points the cursor is centred on: items 1..7, then each item's options.
constexpr Point ITEM_CURSOR[7] = {{72, 72}, {72, 120}, {144, 216}, {176, 264}, {144, 312}, {40, 408}, {72, 456}};
constexpr Point OPTION_CURSOR[7][3] = {
    {{328, 72}, {480, 72}, {632, 72}},    {{328, 120}, {480, 120}, {632, 120}}, {{328, 216}, {480, 216}, {0, 0}},
    {{328, 264}, {480, 264}, {0, 0}},     {{328, 312}, {480, 312}, {0, 0}},     {{328, 408}, {448, 408}, {0, 0}},
    {{328, 456}, {480, 456}, {0, 0}},
};

// The left edges of the three option columns.
constexpr float OPTION_LEFT[3] = {336.0f, 489.0f, 640.0f};

void DrawCursorAt(const Point& p, std::int32_t frame, float alpha)
{
    const ScreenOffset offset{p.x - 400.0f, p.y - 300.0f};
    AnimationLibrary::Instance()->DrawFrame(SETTINGS_CURSOR_ANIMATION, frame, &offset, alpha);
}

// One 128 x 48 option image in its column of the row from `top`.
void DrawOption(int column, float top, bool isSetting, const char* whenSetting, const char* otherwise, float alpha)
{
    const float left = OPTION_LEFT[column];
    DrawMenuImage(isSetting ? whenSetting : otherwise, 128.0f, 48.0f, RectF{left, top, left + 128.0f, top + 48.0f},
                  alpha);
}

}  // namespace

void GameConfig::Draw(float)
{
    const float a = alpha;
    const std::uint32_t w = settingsWord;
    const bool extras = (w & CONFIG_EXTRAS_UNLOCKED) != 0;
    AnimationLibrary::Instance()->DrawFrame(SETTINGS_BACKGROUND_ANIMATION, tick, nullptr, a);
    DrawMenuImage("tq2059.png", 256.0f, 384.0f, RectF{56.0f, 48.0f, 312.0f, 432.0f}, a);
    if (extras) DrawMenuImage("tq2060.png", 256.0f, 48.0f, RectF{56.0f, 432.0f, 312.0f, 480.0f}, a);
    DrawMenuImage("tq2062.png", 800.0f, 32.0f, RectF{0.0f, 544.0f, 800.0f, 576.0f}, a);

    DrawOption(0, 48.0f, (w & 0x3) == 0, "tq2065.png", "tq2066.png", a);
    DrawOption(1, 48.0f, (w & 0x1) != 0, "tq2067.png", "tq2068.png", a);
    DrawOption(2, 48.0f, (w & 0x2) != 0, "tq2069.png", "tq2070.png", a);
    DrawOption(0, 96.0f, (w & 0x30) == 0, "tq2071.png", "tq2072.png", a);
    DrawOption(1, 96.0f, (w & 0x10) != 0, "tq2067.png", "tq2068.png", a);
    DrawOption(2, 96.0f, (w & 0x20) != 0, "tq2073.png", "tq2074.png", a);
    DrawOption(0, 192.0f, (w & CONFIG_LOW_RESOLUTION) == 0, "tq2075.png", "tq2076.png", a);
    DrawOption(1, 192.0f, (w & CONFIG_LOW_RESOLUTION) != 0, "tq2067.png", "tq2068.png", a);
    DrawOption(0, 240.0f, (w & CONFIG_MUSIC_OFF) == 0, "tq2077.png", "tq2078.png", a);
    DrawOption(1, 240.0f, (w & CONFIG_MUSIC_OFF) != 0, "tq2079.png", "tq2080.png", a);
    DrawOption(0, 288.0f, (w & CONFIG_SOUND_OFF) == 0, "tq2077.png", "tq2078.png", a);
    DrawOption(1, 288.0f, (w & CONFIG_SOUND_OFF) != 0, "tq2079.png", "tq2080.png", a);
    DrawMenuImage("tq2081.png", 96.0f, 48.0f, RectF{336.0f, 384.0f, 432.0f, 432.0f}, a);
    DrawMenuImage("tq2082.png", 96.0f, 48.0f, RectF{456.0f, 384.0f, 552.0f, 432.0f}, a);
    if (extras) {
        DrawMenuImage((w & CONFIG_INFINITE_BOMBS) != 0 ? "tq2083.png" : "tq2084.png", 128.0f, 48.0f,
                      RectF{336.0f, 432.0f, 464.0f, 480.0f}, a);
        DrawMenuImage((w & CONFIG_FAST_BALL) != 0 ? "tq2085.png" : "tq2086.png", 176.0f, 48.0f,
                      RectF{488.0f, 432.0f, 624.0f, 480.0f}, a);
    }

    // An option left outside its item's range by the last edit has no place:
    // it shows no cursor for the one frame before it is wrapped.
    const bool itemInRange = item >= 1 && item <= static_cast<std::int32_t>(std::size(ITEM_CURSOR));
    if (editing != 0 && itemInRange && option >= 0 && option < SettingsOptionCount(item)) {
        DrawCursorAt(OPTION_CURSOR[item - 1][option], tick, a);
    }
    if (itemInRange) DrawCursorAt(ITEM_CURSOR[item - 1], tick, a);
}
