// The time display mm'ss"tt shared by the HUD and the records: its digits
// and its nine pieces.
#pragma once

#include <cstdint>

struct TextureEntry;

// "time00.png" ... "time09.png" from the texture cache for 0..9; null for
// any other value or an image that cannot be had.
TextureEntry* GetTimeDigitImage(std::uint32_t digit);

// Minutes (modulo 60) tens and ones, seconds tens and ones, tenths and
// hundredths of a time, in unsigned arithmetic.
struct ClockDigits {
    std::uint32_t digit[6];
};
ClockDigits ClockDigitsOf(std::uint32_t ms);

// One image of the display, 40 high, `left` from the display's left edge.
struct TimePiece {
    const char* mark;  // the mark's image, or null for a digit
    std::uint32_t digit;
    float left;
    float width;  // 16 for the marks, 24 for the digits
};
constexpr int TIME_PIECES = 9;
// The pieces left to right, 192 wide in all.
void TimePiecesOf(std::uint32_t ms, TimePiece (&pieces)[TIME_PIECES]);
// The piece's image from the texture cache, which binds it: fetch it just
// before drawing it.
TextureEntry* TimePieceImage(const TimePiece& piece);
