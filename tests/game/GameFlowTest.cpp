/*
 * Drives the title flow by feeding keys and a hand-moved clock to Game::Update and watching the
 * state, timers and cursor. Tick is the step the other helpers build on, so durations are counted
 * in ticks of 34 ms, up to the first that passes a limit. The game and its input, sound, settings
 * and timer objects are shared by the whole process, so TearDown takes them down to keep one
 * test's state out of the next.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/audio/MusicManager.h"
#include "engine/audio/SoundEffects.h"
#include "engine/input/Controls.h"
#include "engine/input/FrameTimer.h"
#include "game/flow/Game.h"
#include "game/flow/GameConfig.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Testing.h"
#include "tests/support/FakeClock.h"

namespace {

class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform_testing::ClearKeyboard();
        Controls::Instance()->Init(nullptr);
        game = Game::Instance();
        game->Begin();
        FrameTimer::Instance()->Reset();
    }
    void TearDown() override
    {
        MusicManager::Instance()->StopAll();
        MusicManager::DestroyInstance();
        SoundEffects::Instance()->Shutdown();
        Game::DestroyInstance();
        Controls::DestroyInstance();
        GameConfig::DestroyInstance();
        FrameTimer::DestroyInstance();
    }

    // One logic tick of 34 ms with the given keys down; the result of Update.
    int Tick(std::initializer_list<int> keys = {})
    {
        // Keys not named here are up for this tick, so holding a key means naming it in
        // consecutive ticks. Clock and keys must be set before Poll, and EndFrame comes after
        // Update has used the input.
        platform_testing::ClearKeyboard();
        for (int k : keys) platform_testing::SetKeyDown(k, true);
        clock.Advance(FRAME_INTERVAL_MS);
        Controls::Instance()->Poll();
        const int result = game->Update();
        Controls::Instance()->EndFrame();
        return result;
    }
    // Ticks until the state changes; how many ticks that took.
    int TicksToLeave(int maxTicks = 5000)
    {
        // The state is taken at the call, so the count begins with the next tick; -1 means it was
        // still unchanged after maxTicks.
        const std::int32_t from = game->state;
        for (int n = 1; n <= maxTicks; ++n) {
            Tick();
            if (game->state != from) return n;
        }
        return -1;
    }
    void PressAndRelease(int key)
    {
        Tick({key});
        Tick();
    }
    void ToTitleMenu()
    {
        Tick();  // the credit logo has no frames: it ends at once
        EXPECT_EQ(game->state, TitleOpening);
        Tick();
        EXPECT_EQ(game->state, TitleMenu);
    }

    FakeClock clock;
    Game* game = nullptr;
};

TEST_F(GameFlowTest, IdleTitleShowsTheDemoThenTheRecordsAndComesBack)
{
    ToTitleMenu();
    PressAndRelease(VK_RIGHT);  // item 1; input restarts the idle timer
    EXPECT_EQ(game->titleCursor, 1);

    // 147 ticks make 4998 ms, not yet past the limit; the 148th makes 5032.
    EXPECT_EQ(TicksToLeave(), 5000 / 34 + 1);  // idle for more than 5000 ms
    EXPECT_EQ(game->state, TitleFadeOut);
    // 5 lies outside the 0 to 4 that the arrow keys wrap through, so the player's own item has to
    // be kept aside until the fade ends.
    EXPECT_EQ(game->titleCursor, 5);
    EXPECT_EQ(TicksToLeave(), 20);
    EXPECT_EQ(game->state, DemoStart);
    EXPECT_EQ(game->titleCursor, 1) << "the item before the demo comes back";

    // No replay to play: straight to the records screen.
    EXPECT_EQ(TicksToLeave(), 1);
    EXPECT_EQ(game->state, Records);
    EXPECT_EQ(game->recordsPhase, 0);

    // Slide in (20 ticks), the first page for over 3000 ms (89), slide on (20),
    // the pages for over 24000 ms (706), fade out (20).
    EXPECT_EQ(TicksToLeave(), 20 + 89 + 20 + 706 + 20);
    EXPECT_EQ(game->state, TitleFadeIn);
    EXPECT_EQ(TicksToLeave(), 20);
    EXPECT_EQ(game->state, TitleMenu);
}

TEST_F(GameFlowTest, RecordsScreenPhases)
{
    ToTitleMenu();
    game->state = DemoStart;
    Tick();
    ASSERT_EQ(game->state, Records);
    // Jumping to DemoStart skips the title's fade-out, so the fade is set by hand.
    game->fade = 1.0f;
    int ticks = 0;
    while (game->recordsPhase == 0 && ticks < 100) {
        Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(game->recordsSlide, 800);
    while (game->recordsPhase == 1) Tick();
    EXPECT_GT(game->stateTimer, 3000u);
    while (game->recordsPhase == 2) Tick();
    EXPECT_EQ(game->recordsSlide, 1600);
    while (game->recordsPhase == 3) Tick();
    EXPECT_GT(game->pageTimer, 24000);
    EXPECT_EQ(game->recordsSlide, 0);
    EXPECT_EQ(TicksToLeave(), 20);
    EXPECT_EQ(game->state, TitleFadeIn);
}

TEST_F(GameFlowTest, AnyKeySkipsTheRecordsScreen)
{
    ToTitleMenu();
    game->state = DemoStart;
    Tick();
    game->fade = 1.0f;
    Tick();
    Tick({VK_UP});
    EXPECT_EQ(game->recordsSkip, 1u);
    // Twenty ticks of fade and one to spare, where the unskipped screen would run for over 800
    // more.
    EXPECT_LE(TicksToLeave(), 21) << "the screen fades out at once";
    EXPECT_EQ(game->state, TitleFadeIn);
}

TEST_F(GameFlowTest, CursorWrapsAndDecidesOnRelease)
{
    ToTitleMenu();
    PressAndRelease(VK_LEFT);
    EXPECT_EQ(game->titleCursor, 4);
    PressAndRelease(VK_RIGHT);
    EXPECT_EQ(game->titleCursor, 0);
    // Leaves the cursor on item 4. The decision below then takes three ticks, press, hold and
    // release, and only the last changes the state.
    PressAndRelease(VK_LEFT);

    Tick({VK_DOWN});
    Tick({VK_DOWN});
    EXPECT_EQ(game->state, TitleMenu) << "pressing and holding decide does nothing";
    Tick();
    EXPECT_EQ(game->state, MenuDecided);
}

TEST_F(GameFlowTest, QuitFadesOutThenUpdateReturnsZero)
{
    ToTitleMenu();
    // One step left from item 0 wraps to item 4, the one that ends the game.
    PressAndRelease(VK_LEFT);
    Tick({VK_DOWN});
    Tick();
    ASSERT_EQ(game->state, MenuDecided);
    // 23 ticks make 782 ms and 24 make 816, so the 24th is the first past the limit.
    EXPECT_EQ(TicksToLeave(), 800 / 34 + 1);  // more than 800 ms
    EXPECT_EQ(game->state, TitleFadeOut);
    EXPECT_EQ(TicksToLeave(), 20);
    EXPECT_EQ(game->state, Quit);
    // TicksToLeave drops the result of Update, so one more tick is run to read the 0.
    EXPECT_EQ(Tick(), 0);
}

TEST_F(GameFlowTest, EachTitleItemLeadsBackToTheTitle)
{
    struct Case {
        int rightSteps;
        GameState screen;
        float fadeAfterScreen;
    };
    // Gallery and settings, left by cancel (Up), fade out by themselves and
    // hand over at once (world mode and marathon are left through their own
    // screens).
    const Case cases[] = {{2, Gallery, 0.0f}, {3, Settings, 0.0f}};
    for (const Case& c : cases) {
        // Each case is put back on the title by hand, since the one before it ends in TitleFadeIn.
        game->state = TitleMenu;
        game->titleCursor = 0;
        game->fade = 0.0f;
        for (int i = 0; i < c.rightSteps; ++i) PressAndRelease(VK_RIGHT);
        Tick({VK_DOWN});
        Tick();
        ASSERT_EQ(game->state, MenuDecided);
        // The cap keeps a screen that never comes from hanging the test; the assertion after the
        // loop then reports it.
        for (int n = 0; n < 100 && game->state != c.screen; ++n) Tick();
        ASSERT_EQ(game->state, c.screen);
        for (int n = 0; n < 200 && game->state == c.screen; ++n) {
            // Up is down on even ticks and released on odd ones, so the screen gets fresh presses
            // until it takes one; a key held throughout would give just one.
            if (n % 2 == 0) Tick({VK_UP});
            else Tick();
        }
        EXPECT_EQ(game->state, TitleFadeIn) << c.screen;
        EXPECT_EQ(game->fade, c.fadeAfterScreen) << c.screen;
    }
}

}  // namespace
