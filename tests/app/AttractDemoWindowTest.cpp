// The attract demo in a real window: the committed replay, in "dat/" beside
// the executable with its own stage as world 1, played by the idle title on
// the sample data shows the stage, the ball and the HUD.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "game/flow/Game.h"
#include "tests/support/FixtureStage.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/XGameSession.h"

namespace {

namespace fs = std::filesystem;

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
    ASSERT_TRUE(session.WaitForState(DemoPlay, std::chrono::seconds(90))) << session.Game().Stderr();
    // The ready-go announcer plays over the first seconds; the three show
    // together soon after, while the demo lasts.
    int panel = 0;
    int ball = 0;
    int walls = 0;
    ScreenCapture shown;
    const std::string demoOver = StateTraceLine(DemoFadeOut);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < end && session.Game().Running() &&
           session.Game().Stderr().find(demoOver) == std::string::npos) {
        shown = session.Capture();
        if (shown.width < 800 || shown.height < 600) continue;
        panel = PixelsOfSampleImage(shown, "tq1061.png", {288, 0, 512, 128});
        ball = PixelsOfSampleImage(shown, "tq0106.png", {368, 268, 432, 332});
        walls = PixelsOfSampleImage(shown, "tq0301.png", {0, 0, 800, 600}) +
                PixelsOfSampleImage(shown, "tq0303.png", {0, 0, 800, 600});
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
