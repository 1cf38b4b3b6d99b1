// Ticks of the menu screens with keys and mouse buttons held, and the menu
// sounds each tick played, heard in the mix.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/audio/MusicManager.h"
#include "engine/audio/SoundEffects.h"
#include "engine/input/Controls.h"
#include "game/flow/Game.h"
#include "game/flow/GameConfig.h"
#include "platform/audio/AudioTesting.h"
#include "platform/dinput/DirectInput.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Testing.h"
#include "tests/fixtures/SoundFiles.h"
#include "tests/support/FakeAudioResources.h"
#include "tests/support/KeyInput.h"
#include "tests/support/MixCapture.h"

constexpr int MOUSE_LEFT_BUTTON = 0x1000;
constexpr int MOUSE_RIGHT_BUTTON = 0x1001;

// Exactly these inputs down from now on: virtual keys and the mouse buttons above.
inline void HoldInputs(const std::vector<int>& inputs)
{
    platform_testing::ClearKeyboard();
    for (int b = 0; b < 3; ++b) platform_testing::InjectMouseButton(b, false);
    for (int input : inputs) {
        if (input >= MOUSE_LEFT_BUTTON) platform_testing::InjectMouseButton(input - MOUSE_LEFT_BUTTON, true);
        else platform_testing::SetKeyDown(input, true);
    }
}

// Each menu sound at a level of its own, so that the mix tells them apart.
struct MenuSounds {
    int move = 0;
    int decide = 0;
    int cancel = 0;
    bool operator==(const MenuSounds&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const MenuSounds& s)
{
    return out << "{move " << s.move << ", decide " << s.decide << ", cancel " << s.cancel << "}";
}

class MenuTickTest : public ::testing::Test {
protected:
    static constexpr int MOVE_LEVEL = 100;
    static constexpr int DECIDE_LEVEL = 1000;
    static constexpr int CANCEL_LEVEL = 10000;
    static constexpr int SOUND_FRAMES = 200;

    void SetUp() override
    {
        platform_testing::SetActive(true);
        platform_testing::UseManualAudio();
        auto wav = [](int level) { return fixtures::MakeWav({44100, 2, 16, false}, std::vector<int>(SOUND_FRAMES * 2, level)); };
        audio.Add(MENU_MOVE_SOUND, wav(MOVE_LEVEL));
        audio.Add(MENU_DECIDE_SOUND, wav(DECIDE_LEVEL));
        audio.Add(MENU_CANCEL_SOUND, wav(CANCEL_LEVEL));
        SoundEffects::Instance()->Init(nullptr);
    }
    void TearDown() override
    {
        Game::DestroyInstance();
        GameConfig::DestroyInstance();
    }

    // Polls with exactly these inputs down.
    static void Poll(std::initializer_list<int> inputs)
    {
        HoldInputs(std::vector<int>(inputs));
        Controls::Instance()->Poll();
    }
    static void EndTick() { Controls::Instance()->EndFrame(); }

    // The sounds started since the last call.
    static MenuSounds Heard()
    {
        const int level = MixNow(SOUND_FRAMES)[0];
        return MenuSounds{(level % DECIDE_LEVEL) / MOVE_LEVEL, (level % CANCEL_LEVEL) / DECIDE_LEVEL, level / CANCEL_LEVEL};
    }

    FakeAudioResources audio;
    MenuInput input;  // controls, and the audio let go at the end
};
