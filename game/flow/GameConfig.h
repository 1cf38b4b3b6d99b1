// The player's settings in one 32-bit word, saved with the game, and the state
// of the settings screen that edits it.
#pragma once

#include <cstdint>

// Bits of the settings word.
constexpr std::uint32_t CONFIG_DIFFICULTY_MASK = 0x3;          // 0, 1 or 2
constexpr std::uint32_t CONFIG_SECOND_SETTING_MASK = 0x30;     // 0x00, 0x10, 0x20; shown, changes nothing
constexpr std::uint32_t CONFIG_LOW_RESOLUTION = 0x100;
constexpr std::uint32_t CONFIG_MUSIC_OFF = 0x1000;
constexpr std::uint32_t CONFIG_SOUND_OFF = 0x10000;
constexpr std::uint32_t CONFIG_INITIALISE_DONE = 0x100000;     // cleared by the initialise-data item
constexpr std::uint32_t CONFIG_INFINITE_BOMBS = 0x1000000;
constexpr std::uint32_t CONFIG_FAST_BALL = 0x2000000;
constexpr std::uint32_t CONFIG_EXTRAS_UNLOCKED = 0x10000000;
constexpr std::uint32_t CONFIG_DEFAULT = 0x11;                 // difficulty 1, second setting on option 1

class GameConfig {
public:
    static GameConfig* Instance();
    static void DestroyInstance();

    std::uint32_t TestFlags(std::uint32_t mask) const { return settingsWord & mask; }
    // Takes the word whole and applies it to music and sound effects.
    void SetFlags(std::uint32_t word);
    void UnlockExtras() { settingsWord |= CONFIG_EXTRAS_UNLOCKED; }
    // Fresh save data; the low-resolution bit survives. The caller applies the word.
    void ResetData();
    // Music off and sound off take effect at once; the low-resolution bit is
    // handed to the graphics side. Call it after every change of the word.
    void Apply();

    // The settings screen: fades in, moves an item cursor, edits an item's
    // options, fades out. Update is 1 once it has faded out.
    void ResetScreen();
    int Update();
    void Draw(float ignoredFade);
    // The option cursor: moved and wrapped into the item's range, started on
    // the current setting, and applied to the word.
    void MoveOption(std::int32_t d);
    void LoadOption();
    void ApplyOption();

    std::int32_t screenState = 0;  // 1 fade in, 2 active, 3 fade out
    float alpha = 0.0f;
    std::int32_t item = 0;         // 1..7
    std::int32_t option = 0;
    std::int32_t editing = 0;
    std::uint32_t settingsWord = CONFIG_DEFAULT;
    std::int32_t tick = 0;

private:
    GameConfig() = default;
};
