// The sounds every menu makes, and the music of the world select, the
// gallery and the settings.
#pragma once

inline constexpr const char* MENU_MOVE_SOUND = "A_メニュー移動.WAV";
inline constexpr const char* MENU_DECIDE_SOUND = "A_メニュー決定.WAV";
inline constexpr const char* MENU_CANCEL_SOUND = "A_メニューキャンセル.WAV";
inline constexpr const char* MENU_MUSIC = "whitedelta.ogg";
