// The menus' sample pictures say what they are: the title's five items, the
// settings screen's item list and options (each option bright while it is
// the setting, dimmed otherwise) and the name entry's character grid with
// its two buttons, each word where the menu's cursor points at it.
#pragma once

#include <string>
#include <vector>

#include "tools/writers/Placeholder.h"

// "tq1057.png", "tq2004.png" ... "tq2008.png", "tq2059.png", "tq2060.png"
// and "tq2065.png" ... "tq2086.png".
std::vector<ImageSpec> MenuImageSpecs();
// The title item's word, 0..4 (world mode ... quit), for its still picture
// and its focus animation alike.
const char* TitleItemWord(int item);

// An ASCII character as the name entry's glyphs and grid show it; a blank
// for the space and 0x7F.
std::string NameCharacter(int ascii);

// The name entry's cursor points 16 pixels left of the middle of what it
// names (a character's cell or a button): its frame is drawn that far right
// of its point.
inline constexpr float NAME_CURSOR_SHIFT = 16.0f;
// The settings screen's cursor is a pointer centred on its point; an item's
// word begins this far right of it.
inline constexpr int SETTINGS_POINTER_REACH = 12;
