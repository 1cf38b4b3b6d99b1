// The settings screen's ticks: the item cursor, the option cursor and what
// applying an option does to the settings word.
#include "engine/audio/MusicManager.h"
#include "engine/audio/SoundEffects.h"
#include "engine/graphics/Graphics.h"
#include "engine/input/Controls.h"
#include "game/flow/Game.h"
#include "game/flow/GameConfig.h"
#include "game/flow/SettingsItems.h"

namespace {

void PlaySound(const char* name) { SoundEffects::Instance()->Play(name); }

// x modulo n, made non-negative.
std::int32_t Wrap(std::int32_t x, std::int32_t n) { return ((x % n) + n) % n; }

// Bit `mask` := on.
std::uint32_t WithBit(std::uint32_t word, std::uint32_t mask, bool on) { return on ? word | mask : word & ~mask; }

}  // namespace

// Back to the fade-in with the first item chosen. The option is left alone, since LoadOption sets
// it when editing begins.
void GameConfig::ResetScreen()
{
    screenState = 1;
    item = 1;
    editing = 0;
    alpha = 0.0f;
}

// One tick: state 1 fades in, 2 takes input, 3 fades out. It returns 1 only when the fade-out
// ends, and as nothing here leaves state 3, ResetScreen must run before the screen is shown again.
int GameConfig::Update()
{
    ++tick;
    Controls* controls = Controls::Instance();
    switch (screenState) {
    case 1:
        // The screen's own opacity: it rises as the black fades away.
        if (FadeToBlack(&alpha)) {
            screenState = 2;
            item = 1;
            MusicManager::Instance()->Play(MENU_MUSIC);
        }
        break;
    case 2: {
        const std::int32_t d = controls->MenuDirection();
        // While editing, the direction moves the option, and the break below keeps the same press
        // from also moving the item or leaving the screen.
        if (editing != 0) {
            MoveOption(d);
            if (controls->DecideState() == PRESS_DOWN) {
                // Editing normally goes on after this, so several options can be tried in a row.
                ApplyOption();
                PlaySound(MENU_DECIDE_SOUND);
            }
            // Cancel only closes the editing; options already applied stay in the settings word.
            if (controls->CancelState() == PRESS_DOWN) {
                editing = 0;
                PlaySound(MENU_CANCEL_SOUND);
            }
            break;
        }
        if (d != 0) {
            // The extras item can be reached only while unlocked. Without it, moving down from
            // item 6 leads to 1 and up from 1 to 6.
            const std::int32_t last = (settingsWord & CONFIG_EXTRAS_UNLOCKED) != 0 ? SETTINGS_EXTRAS : SETTINGS_INITIALISE;
            item += d;
            if (item > last) item = 1;
            if (item < 1) item = last;
            PlaySound(MENU_MOVE_SOUND);
        }
        if (controls->DecideState() == PRESS_DOWN) {
            PlaySound(MENU_DECIDE_SOUND);
            // Loaded before editing starts, so the cursor opens on the current setting.
            LoadOption();
            editing = 1;
        }
        if (controls->CancelState() == PRESS_DOWN) {
            PlaySound(MENU_CANCEL_SOUND);
            screenState = 3;
        }
        break;
    }
    case 3:
        if (FadeFromBlack(&alpha)) {
            MusicManager::Instance()->StopAll();
            return 1;
        }
        break;
    default: break;
    }
    return 0;
}

// Runs on every editing tick, even with d at 0, so an option left over from an item with more
// choices is brought into range too.
void GameConfig::MoveOption(std::int32_t d)
{
    if (d != 0) {
        option += d > 0 ? 1 : -1;
        PlaySound(MENU_MOVE_SOUND);
    }
    const std::int32_t count = SettingsOptionCount(item);
    // With three options, going left from 0 gives -1, which wraps to 2. The count test avoids a
    // division by zero.
    if (count > 0) option = Wrap(option, count);
}

// Finds the option that matches the settings word. A two-bit field can also hold 3, which has no
// option; the cursor then stays where it was.
void GameConfig::LoadOption()
{
    const std::uint32_t w = settingsWord;
    switch (item) {
    case SETTINGS_DIFFICULTY:
        if ((w & CONFIG_DIFFICULTY_MASK) <= 2) option = static_cast<std::int32_t>(w & CONFIG_DIFFICULTY_MASK);
        break;
    case SETTINGS_SECOND_SETTING:
        // 0x00, 0x10 and 0x20 become options 0, 1 and 2.
        if ((w & CONFIG_SECOND_SETTING_MASK) <= 0x20) option = static_cast<std::int32_t>((w & CONFIG_SECOND_SETTING_MASK) >> 4);
        break;
    case SETTINGS_LOW_RESOLUTION: option = (w & CONFIG_LOW_RESOLUTION) != 0 ? 1 : 0; break;
    case SETTINGS_MUSIC: option = (w & CONFIG_MUSIC_OFF) != 0 ? 1 : 0; break;
    case SETTINGS_SOUND: option = (w & CONFIG_SOUND_OFF) != 0 ? 1 : 0; break;
    case SETTINGS_INITIALISE: option = 0; break;
    case SETTINGS_EXTRAS: {
        const bool bombs = (w & CONFIG_INFINITE_BOMBS) != 0;
        const bool fast = (w & CONFIG_FAST_BALL) != 0;
        // Both or neither: the option stays where the last edit left it.
        if (bombs && !fast) option = 0;
        if (fast && !bombs) option = 1;
        break;
    }
    default: break;
    }
}

void GameConfig::ApplyOption()
{
    // As unsigned, a negative option becomes a huge number and fails each range test below.
    const auto n = static_cast<std::uint32_t>(option);
    switch (item) {
    case SETTINGS_DIFFICULTY:
        if (n <= 2) settingsWord = (settingsWord & ~CONFIG_DIFFICULTY_MASK) | n;
        break;
    case SETTINGS_SECOND_SETTING:
        if (n <= 2) settingsWord = (settingsWord & ~CONFIG_SECOND_SETTING_MASK) | (n << 4);
        break;
    case SETTINGS_LOW_RESOLUTION:
        if (n <= 1) {
            settingsWord = WithBit(settingsWord, CONFIG_LOW_RESOLUTION, n == 1);
            // The graphics side takes the bit when the word is applied; the
            // display mode is made again also when the bit did not change.
            Apply();
            Graphics::Instance()->ChangeResolution();
        }
        break;
    case SETTINGS_MUSIC:
        if (n <= 1) settingsWord = WithBit(settingsWord, CONFIG_MUSIC_OFF, n == 1);
        break;
    case SETTINGS_SOUND:
        if (n <= 1) settingsWord = WithBit(settingsWord, CONFIG_SOUND_OFF, n == 1);
        break;
    case SETTINGS_INITIALISE:
        // The bit is cleared whichever option was chosen. Option 0 then just closes the editing,
        // while option 1 resets the data and leaves it open.
        settingsWord &= ~CONFIG_INITIALISE_DONE;
        if (n == 0) editing = 0;
        if (n == 1) ResetData();
        break;
    case SETTINGS_EXTRAS:
        // These flip rather than set: applying the same extra twice turns it off again, and both
        // can be on at once.
        if (n == 0) settingsWord ^= CONFIG_INFINITE_BOMBS;
        if (n == 1) settingsWord ^= CONFIG_FAST_BALL;
        break;
    default: break;
    }
    Apply();
}
