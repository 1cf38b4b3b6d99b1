// The name entry for a new record holder: a grid of 96 characters, a delete
// and an end button, and up to ten entered glyph codes.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

// Glyph codes: 0 is the space (and the blank after a name's last
// character), k = 1..95 the ASCII character 0x20 + k; the cursor also
// stands on the two buttons below the grid.
constexpr std::int32_t NAME_GRID_COLUMNS = 16;
constexpr std::int32_t NAME_DELETE_BUTTON = 96;
constexpr std::int32_t NAME_END_BUTTON = 97;
constexpr std::int32_t NAME_CURSOR_PLACES = 98;
constexpr std::size_t NAME_MAX_CODES = 10;

class NameEntryScreen {
public:
    // Starts an entry over the image `backgroundName`, with no code entered.
    void Enter(const std::string& backgroundName);
    // 1 when the end button is chosen, else 0.
    int Update();
    // The caller draws its own fade over it.
    void Draw();
    // The entered codes in order, then 0 (blank) in every word left.
    void CopyName(std::uint32_t out[10]) const;

    std::int32_t tick = 0;  // the cursor animation's frame
    std::int32_t cursor = 0;
    std::deque<std::int32_t> codes;
    std::string background;
};

// One name glyph, 32 x 40 with its top-left corner at (x, y); nothing for
// the space, the buttons and codes outside the glyph set.
void DrawNameGlyph(std::uint32_t code, float x, float y, float alpha);
