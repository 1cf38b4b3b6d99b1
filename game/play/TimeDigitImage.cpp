/*
 * Turns a time in milliseconds into six digits, then into nine placed pieces whose images are
 * looked up one by one at drawing time.
 */
#include "game/play/TimeDigitImage.h"

#include <cstdio>

#include "engine/graphics/TextureManager.h"

TextureEntry* GetTimeDigitImage(std::uint32_t digit)
{
    if (digit > 9) return nullptr;
    char name[16];
    std::snprintf(name, sizeof name, "time%02u.png", static_cast<unsigned>(digit));
    return TextureManager::Instance()->Get(name);
}

// 83456 ms gives minutes 1, seconds 83 % 60 = 23 and 456 ms left over, so the digits 0 1 2 3 4 5;
// the last millisecond digit is cut off, not rounded, and a full hour starts again from zero.
ClockDigits ClockDigitsOf(std::uint32_t ms)
{
    const std::uint32_t minutes = (ms / 60000) % 60;
    const std::uint32_t seconds = (ms / 1000) % 60;
    return ClockDigits{{minutes / 10, minutes % 10, seconds / 10, seconds % 10, (ms % 1000) / 100, (ms % 100) / 10}};
}

void TimePiecesOf(std::uint32_t ms, TimePiece (&pieces)[TIME_PIECES])
{
    const ClockDigits d = ClockDigitsOf(ms);
    // Marks 16 wide, digits 24, without gaps.
    float left = 0.0f;
    int n = 0;
    // Each call takes the next slot with no bounds check, so the calls below must number
    // TIME_PIECES. The left edges come out as 0, 16, 40, 64, 80 and so on.
    auto add = [&](const char* mark, std::uint32_t digit) {
        const float width = mark != nullptr ? 16.0f : 24.0f;
        pieces[n++] = TimePiece{mark, digit, left, width};
        left += width;
    };
    add("time_sdash.png", 0);
    add(nullptr, d.digit[0]);
    add(nullptr, d.digit[1]);
    add("time_wdash.png", 0);
    add(nullptr, d.digit[2]);
    add(nullptr, d.digit[3]);
    add("time_period.png", 0);
    add(nullptr, d.digit[4]);
    add(nullptr, d.digit[5]);
}

TextureEntry* TimePieceImage(const TimePiece& piece)
{
    return piece.mark != nullptr ? TextureManager::Instance()->Get(piece.mark) : GetTimeDigitImage(piece.digit);
}
