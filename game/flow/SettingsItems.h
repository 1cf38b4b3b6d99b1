// The items of the settings screen and how many options each has.
#pragma once

#include <cstdint>

constexpr std::int32_t SETTINGS_DIFFICULTY = 1;
constexpr std::int32_t SETTINGS_SECOND_SETTING = 2;
constexpr std::int32_t SETTINGS_LOW_RESOLUTION = 3;
constexpr std::int32_t SETTINGS_MUSIC = 4;
constexpr std::int32_t SETTINGS_SOUND = 5;
constexpr std::int32_t SETTINGS_INITIALISE = 6;
constexpr std::int32_t SETTINGS_EXTRAS = 7;  // only while the extras are unlocked

// 3 for the first two items, 2 for the others, 0 outside 1..7.
inline std::int32_t SettingsOptionCount(std::int32_t item)
{
    if (item < SETTINGS_DIFFICULTY || item > SETTINGS_EXTRAS) return 0;
    return item <= SETTINGS_SECOND_SETTING ? 3 : 2;
}
