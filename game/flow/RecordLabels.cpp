// The world-stage label and the time display of the records.
#include <cstdio>

#include "engine/graphics/TextureManager.h"
#include "game/flow/Game.h"
#include "game/flow/MenuImage.h"
#include "game/flow/RecordsLayout.h"
#include "game/play/TimeDigitImage.h"

ClockDigits ClockDigitsOf(std::uint32_t ms)
{
    const std::uint32_t minutes = (ms / 60000) % 60;
    const std::uint32_t seconds = (ms / 1000) % 60;
    return ClockDigits{{minutes / 10, minutes % 10, seconds / 10, seconds % 10, (ms % 1000) / 100, (ms % 100) / 10}};
}

TextureEntry* Game::GetWorldNumberImage(std::uint32_t n)
{
    if (n < 1 || n > 8) return nullptr;
    char name[16];
    std::snprintf(name, sizeof name, "world%02u.png", static_cast<unsigned>(n));
    return TextureManager::Instance()->Get(name);
}

void Game::DrawWorldStageLabel(std::uint32_t worlds, std::uint32_t stage, float x, float y, float alpha)
{
    if (worlds >= 9) {
        DrawMenuImage("world_all.png", 72.0f, 40.0f, RectF{x, y, x + 72.0f, y + 40.0f}, alpha);
        return;
    }
    if (worlds == 0 || stage == 0) return;
    DrawMenuImage(GetWorldNumberImage(worlds), 24.0f, 40.0f, RectF{x, y, x + 24.0f, y + 40.0f}, alpha);
    DrawMenuImage("world_haifun.png", 24.0f, 40.0f, RectF{x + 24.0f, y, x + 48.0f, y + 40.0f}, alpha);
    DrawMenuImage(GetWorldNumberImage(stage), 24.0f, 40.0f, RectF{x + 48.0f, y, x + 72.0f, y + 40.0f}, alpha);
}

void Game::DrawTime(std::uint32_t ms, float x, float y, float alpha)
{
    constexpr float MARK = 16.0f;
    constexpr float DIGIT = 24.0f;
    const ClockDigits d = ClockDigitsOf(ms);
    auto mark = [&](const char* name, float left) {
        DrawMenuImage(name, MARK, 40.0f, RectF{x + left, y, x + left + MARK, y + 40.0f}, alpha);
    };
    auto digit = [&](std::uint32_t value, float left) {
        DrawMenuImage(GetTimeDigitImage(value), DIGIT, 40.0f, RectF{x + left, y, x + left + DIGIT, y + 40.0f}, alpha);
    };
    mark("time_sdash.png", 0.0f);
    digit(d.digit[0], 16.0f);
    digit(d.digit[1], 40.0f);
    mark("time_wdash.png", 64.0f);
    digit(d.digit[2], 80.0f);
    digit(d.digit[3], 104.0f);
    mark("time_period.png", 128.0f);
    digit(d.digit[4], 144.0f);
    digit(d.digit[5], 168.0f);
}
