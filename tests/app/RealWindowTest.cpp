// End to end in a real window: the game on the sample data under a private
// X server, driven by X input as a player's keyboard and mouse drive it.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "game/flow/Game.h"
#include "tests/support/SampleScreens.h"
#include "tests/support/XGameSession.h"

namespace {

enum class Input { Keys, Mouse };

// From the title menu's first item one step left is "quit"; deciding it ends
// the game through its own shut-down.
void QuitFromTheTitle(Input input)
{
    XGameSession session;
    VSK_REQUIRE_XVFB(session.Server());
    ASSERT_TRUE(session.CopyGame(VSK_GAME_EXE, VSK_SAMPLE_DATA));
    ASSERT_TRUE(session.Start());
    int width = 0;
    int height = 0;
    ASSERT_TRUE(session.Screen().WindowSize(session.Window(), &width, &height));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    ASSERT_TRUE(session.WaitForState(TitleMenu, std::chrono::seconds(90))) << session.Game().Stderr();
    const ScreenCapture shown = session.Capture();
    EXPECT_EQ(shown.width, 800);
    EXPECT_EQ(shown.height, 600);

    // Each input is repeated until the game shows it took it.
    const auto onQuit = [](const ScreenCapture& capture) { return ShowsTitleFocus(capture, 4); };
    XScreen& screen = session.Screen();
    std::function<void()> decide;
    if (input == Input::Keys) {
        ASSERT_TRUE(session.RepeatUntilShown([&screen] { screen.TapKey(XK_Left); }, onQuit));
        decide = [&screen] { screen.TapKey(XK_Down); };  // decides on its release
    } else {
        // The menu steps once the mouse has gone 60 counts one way.
        ASSERT_TRUE(session.RepeatUntilShown([&screen] { screen.MoveMouseBy(-10, 0); }, onQuit,
                                             std::chrono::milliseconds(200), 40));
        decide = [&screen] { screen.ClickButton(1); };
    }
    ASSERT_NE(session.RepeatUntilTraced(decide, StateTraceLine(MenuDecided), 0, std::chrono::seconds(60)),
              std::string::npos)
        << session.Game().Stderr();
    EXPECT_EQ(session.Game().Wait(std::chrono::seconds(60)), 0) << session.Game().Stderr();
    EXPECT_NE(session.Game().Stderr().find(StateTraceLine(Quit)), std::string::npos) << session.Game().Stderr();
    EXPECT_NE(session.Game().Stderr().find("shutdown: quit"), std::string::npos) << session.Game().Stderr();
}

TEST(RealWindow, KeysReachTheGame) { QuitFromTheTitle(Input::Keys); }

TEST(RealWindow, MouseMotionAndButtonsReachTheGame) { QuitFromTheTitle(Input::Mouse); }

}  // namespace
