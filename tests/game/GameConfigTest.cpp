/*
 * Checks how one packed settings word is read, applied, reset and extended, with the singleton's
 * settingsWord as the state the tests work on. SetFlags is judged by what reaches the music, sound
 * effects and low-resolution sides, ResetData and UnlockExtras by the word itself. Tests that
 * check or extend the word without writing one first need it to stand at its default of 0x11 when
 * they start.
 */
#include "game/flow/GameConfig.h"

#include <gtest/gtest.h>

#include "engine/audio/MusicManager.h"
#include "engine/audio/SoundEffects.h"
#include "engine/graphics/LowResolution.h"

namespace {

TEST(GameConfig, FirstStartIsTheDefaultWord)
{
    GameConfig* config = GameConfig::Instance();
    EXPECT_EQ(config->settingsWord, 0x11u);
    EXPECT_EQ(config->TestFlags(CONFIG_DIFFICULTY_MASK), 1u);
    EXPECT_EQ(config->TestFlags(CONFIG_LOW_RESOLUTION), 0u);
    EXPECT_EQ(config->TestFlags(CONFIG_EXTRAS_UNLOCKED), 0u);
    EXPECT_EQ(config->screenState, 0);
}

TEST(GameConfig, SavedWordIsTakenWholeAndApplied)
{
    GameConfig* config = GameConfig::Instance();
    config->SetFlags(0xFFFFFFFFu);
    EXPECT_EQ(config->settingsWord, 0xFFFFFFFFu);
    EXPECT_EQ(config->TestFlags(3), 3u) << "bits 0-1 as stored, even 3";
    EXPECT_EQ(MusicManager::Instance()->musicFactor, 0.0f);
    EXPECT_EQ(SoundEffects::Instance()->IsEnabled(), 0);

    // The second word replaces the first rather than adding to it, so the sound comes back and the
    // infinite bombs bit reads 0 again.
    config->SetFlags(CONFIG_DEFAULT | CONFIG_FAST_BALL);
    EXPECT_EQ(MusicManager::Instance()->musicFactor, 1.0f);
    EXPECT_EQ(SoundEffects::Instance()->IsEnabled(), 1);
    EXPECT_EQ(config->TestFlags(CONFIG_FAST_BALL), CONFIG_FAST_BALL);
    EXPECT_EQ(config->TestFlags(CONFIG_INFINITE_BOMBS), 0u);
}

TEST(GameConfig, AppliedWordHandsTheLowResolutionBitToTheGraphicsSide)
{
    GameConfig* config = GameConfig::Instance();
    EXPECT_EQ(LowResolutionMode(), 0) << "off until a word is applied";
    config->SetFlags(CONFIG_DEFAULT | CONFIG_LOW_RESOLUTION);
    EXPECT_EQ(LowResolutionMode(), 1);
    config->ResetData();  // keeps the bit; its caller applies the word
    config->Apply();
    EXPECT_EQ(LowResolutionMode(), 1);
    config->SetFlags(CONFIG_DEFAULT);
    EXPECT_EQ(LowResolutionMode(), 0);
}

TEST(GameConfig, ResetDataKeepsOnlyTheLowResolutionBit)
{
    struct Case {
        std::uint32_t before;
        std::uint32_t after;
    };
    // 0x13111132 holds bit 0x100, which joins the default 0x11 to make 0x111; 0x13011032 lacks it
    // and falls back to 0x11. Bits 0-1 go from 2 to 1 in both.
    const Case cases[] = {{0x13111132u, 0x111u}, {0x13011032u, 0x11u}, {0x11u, 0x11u}};
    for (const Case& c : cases) {
        GameConfig* config = GameConfig::Instance();
        config->settingsWord = c.before;
        config->ResetData();
        EXPECT_EQ(config->settingsWord, c.after);
    }
}

TEST(GameConfig, UnlockExtrasSetsBit28)
{
    GameConfig* config = GameConfig::Instance();
    config->UnlockExtras();
    EXPECT_EQ(config->settingsWord, 0x10000011u);
}

}  // namespace
