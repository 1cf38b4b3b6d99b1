// The attract demo in a real window: the committed replay, in "dat/" beside
// the executable with its own stage as world 1, played by the idle title on
// the sample data shows the stage, the ball and the HUD.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "game/flow/Game.h"
#include "tests/support/FixtureStage.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/XGameSession.h"
#include "tools/writers/ImageWriter.h"

namespace {

namespace fs = std::filesystem;

// Pixels of the capture within `box` (left, top, right, bottom) that show
// the sample image's own colour.
int PixelsOf(const ScreenCapture& shown, const std::string& image, int left, int top, int right, int bottom)
{
    const Rgba c = ColourOfName(image);
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, shown.height); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, shown.width); ++x) {
            const std::uint32_t p = shown.At(x, y);
            const int r = static_cast<int>(p >> 16 & 0xFF);
            const int g = static_cast<int>(p >> 8 & 0xFF);
            const int b = static_cast<int>(p & 0xFF);
            if (std::abs(r - c.r) <= 6 && std::abs(g - c.g) <= 6 && std::abs(b - c.b) <= 6) ++count;
        }
    }
    return count;
}

TEST(AttractDemoWindow, TheCommittedReplayShowsTheStageTheBallAndTheHud)
{
    XGameSession session;
    VSK_REQUIRE_XVFB(session.Server());
    ASSERT_TRUE(session.CopyGame(VSK_GAME_EXE, VSK_SAMPLE_DATA));
    WorldMapBuilder map;
    std::ifstream stage(SourceFile("tests/game/fixtures/replay_stage.txt"));
    ASSERT_TRUE(ReadStageText(stage, map));
    ASSERT_EQ(map.Write(session.Folder().Slashed().c_str(), "world1.tqe"), 1);
    fs::create_directories(session.Folder().Path() / "dat");
    fs::copy_file(SourceFile("tests/game/fixtures/replay_world1_1.rep"), session.Folder().Path() / "dat" / "world1_1.rep");

    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.WaitForState(DemoPlay, std::chrono::seconds(40))) << session.Game().Stderr();
    // The ready-go announcer plays over the first seconds; the three show together soon after.
    int panel = 0;
    int ball = 0;
    int walls = 0;
    ScreenCapture shown;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end) {
        shown = session.Capture();
        if (shown.width < 800 || shown.height < 600) continue;
        panel = PixelsOf(shown, "tq1061.png", 288, 0, 512, 128);
        ball = PixelsOf(shown, "tq0106.png", 368, 268, 432, 332);
        walls = PixelsOf(shown, "tq0301.png", 0, 0, 800, 600) + PixelsOf(shown, "tq0303.png", 0, 0, 800, 600);
        if (panel > 10000 && ball > 1000 && walls > 5000) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const std::string where = (session.Folder().Path() / "demo.png").string();
    shown.WritePng(where);
    EXPECT_GT(panel, 10000) << "the HUD's top panel; the last picture is " << where;
    EXPECT_GT(ball, 1000) << "the ball at the centre; " << where;
    EXPECT_GT(walls, 5000) << "the shaft's walls; " << where;
    session.Game().RequestClose();
    EXPECT_EQ(session.Game().Wait(std::chrono::seconds(20)), 0) << session.Game().Stderr();
}

}  // namespace
