// End to end on the sample data in a real window: the credit logo, the
// opening and the title show their pictures, not black frames.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "game/flow/Game.h"
#include "tests/support/XGameSession.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// What share of the window is not black.
double Lit(const ScreenCapture& shown)
{
    return shown.Empty() ? 0.0 : static_cast<double>(shown.NonBlack()) / static_cast<double>(shown.pixels.size());
}

TEST(SampleDataOnScreen, CreditLogoOpeningAndTitleShowTheirPictures)
{
    XGameSession session;
    VSK_REQUIRE_XVFB(session.Server());
    ASSERT_TRUE(session.CopyGame(VSK_GAME_EXE, VSK_SAMPLE_DATA));
    ASSERT_TRUE(session.Start());
    GameProcess& game = session.Game();
    const std::string opening = StateTraceLine(TitleOpening);
    const std::string title = StateTraceLine(TitleMenu);

    // The credit logo: a picture in the middle of a black screen, until the opening starts.
    ScreenCapture logo;
    while (game.Running() && game.Stderr().find(opening) == std::string::npos) {
        ScreenCapture shown = session.Capture();
        if (!shown.Empty() && shown.At(8, 8) == 0 && Lit(shown) > 0.05) {
            logo = std::move(shown);
            break;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    ASSERT_FALSE(logo.Empty()) << "no credit logo was seen\n" << game.Stderr();
    EXPECT_EQ(logo.width, 800);
    EXPECT_EQ(logo.height, 600);
    EXPECT_NE(logo.At(400, 300), 0u);
    EXPECT_LT(Lit(logo), 0.5);

    // The opening fills the screen with its picture.
    ASSERT_TRUE(session.WaitForState(TitleOpening, seconds(60))) << game.Stderr();
    ScreenCapture shownOpening;
    while (game.Running() && game.Stderr().find(title) == std::string::npos) {
        ScreenCapture shown = session.Capture();
        if (Lit(shown) > 0.9) {
            shownOpening = std::move(shown);
            break;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    ASSERT_FALSE(shownOpening.Empty()) << "the opening showed no picture\n" << game.Stderr();

    // The title follows within a few seconds: its background, logos and menu.
    ASSERT_TRUE(session.WaitForState(TitleMenu, seconds(60))) << game.Stderr();
    const ScreenCapture shownTitle = session.WaitForPicture(800 * 600 * 9 / 10, seconds(30));
    EXPECT_GT(Lit(shownTitle), 0.9);
    EXPECT_GT(shownTitle.Colours(), 50);
    EXPECT_NE(shownTitle.pixels, shownOpening.pixels);
}

}  // namespace
