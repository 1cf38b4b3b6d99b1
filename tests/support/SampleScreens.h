// What the game's screens show on the sample data where a cursor stands,
// for the end-to-end tests that play by what they see: every sample image
// is filled or drawn in a colour of its own name.
#pragma once

#include <functional>

#include "tests/support/XScreen.h"

// The title menu shows item 0..4 (world mode ... quit) as its focus.
bool ShowsTitleFocus(const ScreenCapture& shown, int item);
// The settings screen's cursor has come to (x, y) since `before` was shown:
// the place differs from what it showed then. By difference, not colour, so
// that it holds at a low resolution too, where the thin cursor is blurred.
std::function<bool(const ScreenCapture&)> SettingsCursorCameTo(int x, int y, const ScreenCapture& before);
// The world select's cursor stands on entry 0..8 of the ring.
bool ShowsWorldSelectCursor(const ScreenCapture& shown, int entry);
// The name entry's cursor stands on its end button.
bool ShowsNameCursorOnEnd(const ScreenCapture& shown);
// The name entry shows a glyph at place 0, 1, ... of the name: the entered
// codes, then a preview of the code under the cursor.
bool ShowsNameGlyph(const ScreenCapture& shown, int place);
