// The digits of the time displays, shared by the HUD and the records.
#pragma once

#include <cstdint>

struct TextureEntry;

// "time00.png" ... "time09.png" from the texture cache for 0..9; null for
// any other value or an image that cannot be had.
TextureEntry* GetTimeDigitImage(std::uint32_t digit);
