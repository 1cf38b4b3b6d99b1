// The attract demo in a real window: the committed replay, in "dat/" beside
// the executable with its own stage as world 1, played by the idle title on
// the sample data shows the stage, the ball and the HUD: the time's digits,
// the gauge's fill through its mask and frame, the radar in its window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "game/flow/Game.h"
#include "tests/support/FixtureStage.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/XGameSession.h"
#include "tools/writers/Placeholder.h"

namespace {

namespace fs = std::filesystem;

struct Box {
    int left, top, right, bottom;
};

// Pixels of the capture within the box whose colour is within `tolerance`
// of c in every channel (near), or further than it in some channel (away).
int PixelsMatching(const ScreenCapture& shown, Rgba c, Box box, bool near, int tolerance = 6)
{
    int count = 0;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, shown.height); ++y) {
        for (int x = std::max(box.left, 0); x < std::min(box.right, shown.width); ++x) {
            const std::uint32_t p = shown.At(x, y);
            const int r = static_cast<int>(p >> 16 & 0xFF);
            const int g = static_cast<int>(p >> 8 & 0xFF);
            const int b = static_cast<int>(p & 0xFF);
            const bool close =
                std::abs(r - c.r) <= tolerance && std::abs(g - c.g) <= tolerance && std::abs(b - c.b) <= tolerance;
            if (close == near) ++count;
        }
    }
    return count;
}
int PixelsOf(const ScreenCapture& shown, Rgba c, Box box) { return PixelsMatching(shown, c, box, true); }
int PixelsOf(const ScreenCapture& shown, const std::string& image, Box box)
{
    return PixelsOf(shown, ColourOfName(image), box);
}
// The darker colour of a placeholder's frame and stripes.
Rgba Shade(Rgba c)
{
    return {static_cast<std::uint8_t>(c.r / 2), static_cast<std::uint8_t>(c.g / 2), static_cast<std::uint8_t>(c.b / 2), 255};
}

// What one picture of the play screen shows where the HUD puts its pieces.
struct PlayScreenSeen {
    int panel = 0;          // the top panel's own colour
    int digits[3] = {};     // time left: pixels off the panel's colour at the hundreds, tens and ones
    int panelBeside = 0;    // ... and beside the digits, where none go
    int ball = 0;           // its disc, 36 pixels across
    int walls = 0;
    int gaugeFill = 0;      // the fill, striped, inside the gauge's place
    int gaugeEmpty = 0;     // its unfilled part there
    int gaugeOutside = 0;   // fill seen round the gauge, over its frame
    int gaugeFrame = 0;
    int radarBackground = 0;  // inside the radar's 192 x 192 window
    int radarOutside = 0;     // ... and outside it, over the radar's frame
    int radarWalls = 0;
    int ownMark = 0;          // the ball's mark at the radar's centre

    bool Whole() const
    {
        return panel > 10000 && digits[0] > 60 && digits[1] > 60 && digits[2] > 60 && panelBeside == 0 &&
               ball > 600 && walls > 5000 && gaugeFill > 20 && gaugeEmpty > 300 && gaugeOutside == 0 &&
               gaugeFrame > 1500 && radarBackground > 15000 && radarOutside == 0 && radarWalls > 100 && ownMark > 20;
    }
};

PlayScreenSeen Inspect(const ScreenCapture& shown)
{
    PlayScreenSeen s;
    const Rgba panel = ColourOfName("tq1061.png");
    s.panel = PixelsOf(shown, panel, {288, 0, 512, 128});
    for (int k = 0; k < 3; ++k) {
        const int x = 336 + 64 * k;  // the digits' animations centred 64 apart at y 48
        s.digits[k] = PixelsMatching(shown, panel, {x - 28, 14, x + 28, 82}, false, 40);
    }
    s.panelBeside = PixelsMatching(shown, panel, {298, 14, 306, 82}, false, 40);
    s.ball = PixelsOf(shown, "tq0106.png", {368, 268, 432, 332});
    s.walls = PixelsOf(shown, "tq0301.png", {0, 0, 800, 600}) + PixelsOf(shown, "tq0303.png", {0, 0, 800, 600});

    // The gauge: its texture at (686, 39)-(786, 89) under the frame (672, 32)-(800, 96).
    const Box gauge{686, 39, 786, 89};
    s.gaugeFill = PixelsOf(shown, GAUGE_FILL, gauge) + PixelsOf(shown, Shade(GAUGE_FILL), gauge);
    s.gaugeEmpty = PixelsOf(shown, GAUGE_EMPTY, gauge);
    const Box frame[] = {{672, 32, 686, 96}, {786, 32, 800, 96}, {686, 32, 786, 39}, {686, 89, 786, 96}};
    for (const Box& band : frame) {
        s.gaugeOutside += PixelsOf(shown, GAUGE_FILL, band) + PixelsOf(shown, GAUGE_EMPTY, band);
        s.gaugeFrame += PixelsOf(shown, "tq1006.png", band) + PixelsOf(shown, Shade(ColourOfName("tq1006.png")), band);
    }

    // The radar: seen through (32, 32)-(224, 224), its frame round it.
    const Box window{32, 32, 224, 224};
    s.radarBackground = PixelsOf(shown, RADAR_BACKGROUND, window);
    const Box radarFrame[] = {{0, 0, 256, 32}, {0, 224, 256, 256}, {0, 32, 32, 224}, {224, 32, 256, 224}};
    for (const Box& band : radarFrame) {
        s.radarOutside += PixelsOf(shown, RADAR_BACKGROUND, band) + PixelsOf(shown, RADAR_PLAIN_MARK, band);
    }
    s.radarWalls = PixelsOf(shown, RADAR_PLAIN_MARK, window);
    s.ownMark = PixelsOf(shown, "TQ_マップ上の自分_1.png", {120, 120, 137, 137});
    return s;
}

std::string Describe(const PlayScreenSeen& s)
{
    std::string text;
    auto add = [&](const char* what, int n) { text += std::string(what) + " " + std::to_string(n) + "; "; };
    add("panel", s.panel);
    for (int d : s.digits) add("digit", d);
    add("beside the digits", s.panelBeside);
    add("ball", s.ball);
    add("walls", s.walls);
    add("gauge fill", s.gaugeFill);
    add("gauge empty", s.gaugeEmpty);
    add("gauge outside", s.gaugeOutside);
    add("gauge frame", s.gaugeFrame);
    add("radar background", s.radarBackground);
    add("radar outside", s.radarOutside);
    add("radar walls", s.radarWalls);
    add("own mark", s.ownMark);
    return text;
}

// The ready-go announcer plays over the first seconds, the gauge fills a
// point a second: a picture soon after shows everything where it belongs.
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
    PlayScreenSeen seen;
    ScreenCapture shown;
    const std::string demoOver = StateTraceLine(DemoFadeOut);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < end && session.Game().Running() &&
           session.Game().Stderr().find(demoOver) == std::string::npos) {
        shown = session.Capture();
        if (shown.width < 800 || shown.height < 600) continue;
        seen = Inspect(shown);
        if (seen.Whole()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const std::string where = (session.Folder().Path() / "demo.png").string();
    shown.WritePng(where);
    EXPECT_TRUE(seen.Whole()) << Describe(seen) << "the last picture is " << where;
    session.Game().RequestClose();
    EXPECT_EQ(session.Game().Wait(std::chrono::seconds(20)), 0) << session.Game().Stderr();
}

}  // namespace
