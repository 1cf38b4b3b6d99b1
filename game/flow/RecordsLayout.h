// The arithmetic of the records screen, apart from the drawing so that it
// can be checked on its own.
#pragma once

#include <cstdint>
#include <string>

// The background picture the records screen shows on its n-th start (from 0).
std::string RecordsBackgroundName(std::uint32_t start);

// The opacity of row k at pageTimer ms into the pages, before the renderer
// clamps it to 0..1: it fades in over 400 ms from 300 k ms into each
// six-second page and out over 400 ms from 3000 + 400 k ms.
float RecordsRowFade(std::int32_t pageTimer, int k);
// The first of the two worlds the page at pageTimer shows: 0, 2, 4 or 6.
int RecordsPageFirstWorld(std::int32_t pageTimer);
