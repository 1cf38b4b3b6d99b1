// End to end in a real window on the sample data: the settings screen
// switches to the low resolution and back, and switches the music off.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/files/PackedFile.h"
#include "game/flow/Game.h"
#include "game/flow/GameConfig.h"
#include "game/flow/SaveData.h"
#include "tests/fixtures/SoundFiles.h"
#include "tests/support/MixCapture.h"
#include "tests/support/XGameSession.h"

namespace {

using namespace std::chrono_literals;

void Tap(XGameSession& session, XScreen::KeySym key)
{
    session.Screen().TapKey(key);
    std::this_thread::sleep_for(150ms);
}

// From the title menu's first item to the settings screen, shown and
// taking input.
::testing::AssertionResult OpenSettings(XGameSession& session)
{
    if (!session.WaitForState(TitleMenu, 60s)) return ::testing::AssertionFailure() << "no title menu";
    for (int k = 0; k < 3; ++k) Tap(session, XK_Right);
    Tap(session, XK_Down);  // the title decides on the release
    if (!session.WaitForState(Settings, 20s)) return ::testing::AssertionFailure() << "no settings screen";
    std::this_thread::sleep_for(1500ms);  // its fade-in
    return ::testing::AssertionSuccess();
}

// Back to the title (cancel the option, then the screen) and an ordered close.
int LeaveAndClose(XGameSession& session)
{
    Tap(session, XK_Up);
    Tap(session, XK_Up);
    if (!session.WaitForState(TitleFadeIn, 20s)) return -2;
    session.Game().RequestClose();
    return session.Game().Wait(20s);
}

std::uint32_t SavedSettings(const std::filesystem::path& folder)
{
    int fileSize = 0;
    int decoded = 0;
    std::unique_ptr<unsigned char[]> bytes(
        PackedFile::Instance()->ReadPath((folder / SAVE_FILE_NAME).string(), &fileSize, &decoded));
    if (!bytes || decoded != static_cast<int>(SAVE_DATA_SIZE)) return 0xFFFFFFFFu;
    SaveData save{};
    std::memcpy(&save, bytes.get(), sizeof save);
    return save.settingsWord;
}

// Places where the settings screen shows the same image in either mode: the
// item panel, the initialise item's two images and the bar at the bottom.
struct Probe {
    int x, y;
};
constexpr Probe STEADY[] = {{90, 80}, {280, 400}, {350, 400}, {540, 400}, {60, 560}, {740, 560}};

bool SamePicture(const ScreenCapture& a, const ScreenCapture& b, std::string* why)
{
    for (const Probe& p : STEADY) {
        const std::uint32_t x = a.At(p.x, p.y);
        const std::uint32_t y = b.At(p.x, p.y);
        if (x == 0 || y == 0) {
            *why = "black at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
            return false;
        }
        for (int shift = 0; shift <= 16; shift += 8) {
            const int d = static_cast<int>((x >> shift) & 0xFF) - static_cast<int>((y >> shift) & 0xFF);
            if (d > 24 || d < -24) {
                *why = "colours differ at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
                return false;
            }
        }
    }
    return true;
}

// Item 3 (low resolution), from the option shown to the other one.
void ChangeResolution(XGameSession& session, XScreen::KeySym towards)
{
    Tap(session, XK_Right);
    Tap(session, XK_Right);
    Tap(session, XK_Down);  // edit: the cursor starts on the current setting
    Tap(session, towards);
    Tap(session, XK_Down);  // apply
}

TEST(SettingsEndToEnd, LowResolutionAndBack)
{
    XGameSession session;
    VSK_REQUIRE_XVFB(session.Server());
    ASSERT_TRUE(session.CopyGame(VSK_GAME_EXE, VSK_SAMPLE_DATA));
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(OpenSettings(session)) << session.Game().Stderr();
    ASSERT_TRUE(session.Game().WaitForStderr("back buffer: 800x600\n", 1s)) << session.Game().Stderr();
    const ScreenCapture normal = session.Capture();

    ChangeResolution(session, XK_Right);
    ASSERT_TRUE(session.Game().WaitForStderr("back buffer: 400x300\n", 10s)) << session.Game().Stderr();
    std::this_thread::sleep_for(500ms);
    const ScreenCapture low = session.Capture();
    EXPECT_EQ(low.width, 800);
    EXPECT_EQ(low.height, 600);
    std::string why;
    EXPECT_TRUE(SamePicture(normal, low, &why)) << "low resolution: " << why;
    EXPECT_EQ(LeaveAndClose(session), 0) << session.Game().Stderr();
    EXPECT_EQ(SavedSettings(session.Folder().Path()), CONFIG_DEFAULT | CONFIG_LOW_RESOLUTION);

    // Started again, the save brings the low resolution back; switched off,
    // the full one returns.
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(OpenSettings(session)) << session.Game().Stderr();
    EXPECT_EQ(session.Game().Stderr().find("back buffer: 800x600"), std::string::npos) << session.Game().Stderr();
    ASSERT_TRUE(session.Game().WaitForStderr("back buffer: 400x300\n", 1s)) << session.Game().Stderr();
    ChangeResolution(session, XK_Left);
    ASSERT_TRUE(session.Game().WaitForStderr("back buffer: 800x600\n", 10s)) << session.Game().Stderr();
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(SamePicture(normal, session.Capture(), &why)) << "back to the full resolution: " << why;
    EXPECT_EQ(LeaveAndClose(session), 0) << session.Game().Stderr();
    EXPECT_EQ(SavedSettings(session.Folder().Path()), CONFIG_DEFAULT);
}

// The loudest sample of the stereo frames [from, to).
int Peak(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to)
{
    int peak = 0;
    for (std::size_t k = from * 2; k < to * 2 && k < samples.size(); ++k) peak = std::max(peak, std::abs(int{samples[k]}));
    return peak;
}

TEST(SettingsEndToEnd, MusicOffFallsSilent)
{
    constexpr std::size_t RATE = 44100;
    XGameSession session;
    VSK_REQUIRE_XVFB(session.Server());
    ASSERT_TRUE(session.CopyGame(VSK_GAME_EXE, VSK_SAMPLE_DATA));
    const std::filesystem::path capture = session.Folder().Path() / "capture.raw";
    ASSERT_TRUE(session.Start({{"SDL_AUDIODRIVER", "disk"},
                               {"SDL_DISKAUDIOFILE", capture.string()},
                               {"SDL_DISKAUDIODELAY", ""}}));  // real-time pacing
    ASSERT_TRUE(OpenSettings(session)) << session.Game().Stderr();
    std::this_thread::sleep_for(2s);  // the screen's music plays
    const std::size_t before = ReadDiskAudio(capture).size() / 2;
    ASSERT_GT(before, RATE);
    EXPECT_GT(Peak(ReadDiskAudio(capture), before - RATE / 2, before), 1000) << "the settings music is heard";

    // Item 4, option 1: music off.
    for (int k = 0; k < 3; ++k) Tap(session, XK_Right);
    Tap(session, XK_Down);
    Tap(session, XK_Right);
    Tap(session, XK_Down);
    const std::size_t decided = ReadDiskAudio(capture).size() / 2;
    // What was queued plays out (about a second), then silence.
    std::this_thread::sleep_for(4s);
    const std::vector<std::int16_t> heard = ReadDiskAudio(capture);
    const std::size_t end = heard.size() / 2;
    ASSERT_GT(end, decided + 3 * RATE);
    EXPECT_LT(Peak(heard, decided + 2 * RATE, end), 50) << "silent from two seconds after music off";
    EXPECT_EQ(LeaveAndClose(session), 0) << session.Game().Stderr();
    EXPECT_EQ(SavedSettings(session.Folder().Path()), CONFIG_DEFAULT | CONFIG_MUSIC_OFF);
}

}  // namespace
