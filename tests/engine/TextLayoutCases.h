// Where typed text lands, read back from pixels, and the cases of Japanese
// line breaking both the canvas and the message band tests type.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace text_layout {

// Code page 932 bytes.
inline const std::string A = "\x82\xA0";           // あ
inline const std::string OPENING = "\x81\x75";     // 「
inline const std::string FULL_STOP = "\x81\x42";   // 。
inline const std::string SO = "\x83\x5C";          // ソ, whose trail byte is a backslash
inline const std::string BREAK = "\\\\";

inline std::string Times(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct Case {
    const char* name;
    std::string text;
    // Per line: the first and last full-width cell with ink ("0-22"), "" for none.
    std::vector<std::string> lines;
};

// With the default limit of 44 bytes a line and a 32-pixel font.
inline std::vector<Case> EdgeCases()
{
    return {
        {"24 full-width characters", Times(A, 24), {"0-22", "0-0", ""}},
        {"an opening bracket as the 23rd", Times(A, 22) + OPENING + A, {"0-21", "0-1", ""}},
        {"a full stop as the 23rd stays", Times(A, 22) + FULL_STOP + A, {"0-22", "0-0", ""}},
        {"a full stop hangs as the 24th", Times(A, 23) + FULL_STOP + A, {"0-23", "0-0", ""}},
        {"two backslashes break", A + BREAK + A, {"0-0", "0-0", ""}},
        // ソ, a backslash drawn as a half-width character, then あ from x 80.
        {"a trail byte 0x5C is no backslash", SO + "\\" + A, {"0-2", "", ""}},
        {"half-width letters never wrap", std::string(60, 'A'), {"0-23", "", ""}},
    };
}

// Cells are 32 pixels wide from the left margin at x 32, lines 32 high from
// y 0; a pixel counts inside a cell's core (2 pixels in from each side).
inline std::vector<std::string> InkedCells(const std::function<bool(int x, int y)>& ink, int lineCount)
{
    std::vector<std::string> lines;
    for (int line = 0; line < lineCount; ++line) {
        int first = -1, last = -1;
        for (int cell = 0; cell < 24; ++cell) {
            bool inked = false;
            for (int y = line * 32 + 1; y < line * 32 + 31 && !inked; ++y) {
                for (int x = 32 + cell * 32 + 2; x < 32 + cell * 32 + 30 && !inked; ++x) inked = ink(x, y);
            }
            if (!inked) continue;
            if (first < 0) first = cell;
            last = cell;
        }
        lines.push_back(first < 0 ? "" : std::to_string(first) + "-" + std::to_string(last));
    }
    return lines;
}

}  // namespace text_layout
