// End to end in a real window on the sample data: the settings screen
// switches to the low resolution and back, and switches the music off.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "engine/audio/OggStreamPlayer.h"
#include "engine/files/PackedFile.h"
#include "engine/files/ResourceLoader.h"
#include "game/flow/Game.h"
#include "game/flow/GameConfig.h"
#include "game/flow/MenuSounds.h"
#include "game/flow/SaveData.h"
#include "platform/audio/Mixer.h"
#include "platform/win32/Win32Testing.h"
#include "tests/fixtures/SoundFiles.h"
#include "tests/support/MixCapture.h"
#include "tests/support/SampleScreens.h"
#include "tests/support/XGameSession.h"

namespace {

using namespace std::chrono_literals;

// Points of the settings screen that its cursor is centred on: items 2, 3
// and 4, and the two options of items 3 and 4.
struct Point {
    int x, y;
};
constexpr Point ITEM_CURSOR[3] = {{72, 120}, {144, 216}, {176, 264}};
constexpr Point RESOLUTION_OPTION[2] = {{328, 216}, {480, 216}};
constexpr Point MUSIC_OPTION[2] = {{328, 264}, {480, 264}};

// Taps the key until the picture shows its effect; the game may drop a tap
// on a busy machine, and a cursor shows where the last one went.
::testing::AssertionResult TapUntilShown(XGameSession& session, XScreen::KeySym key,
                                         const std::function<bool(const ScreenCapture&)>& shows)
{
    if (session.RepeatUntilShown([&session, key] { session.Screen().TapKey(key); }, shows)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "a tap showed no effect\n" << session.Game().Stderr();
}

::testing::AssertionResult TapUntilCursorAt(XGameSession& session, XScreen::KeySym key, Point p)
{
    return TapUntilShown(session, key, SettingsCursorCameTo(p.x, p.y, session.Capture()));
}

// From the title menu's fourth item to the settings screen, shown and
// taking input: its fade-in ends with the bar at the bottom at full colour.
::testing::AssertionResult OpenSettings(XGameSession& session)
{
    if (!session.WaitForState(TitleMenu, 90s)) return ::testing::AssertionFailure() << "no title menu";
    for (int item = 1; item <= 3; ++item) {
        const auto focus = [item](const ScreenCapture& shown) { return ShowsTitleFocus(shown, item); };
        if (!TapUntilShown(session, XK_Right, focus)) return ::testing::AssertionFailure() << "no title item " << item;
    }
    // The title decides on the release.
    if (session.RepeatUntilTraced([&session] { session.Screen().TapKey(XK_Down); }, StateTraceLine(MenuDecided), 0,
                                  60s) == std::string::npos) {
        return ::testing::AssertionFailure() << "the title did not decide";
    }
    if (!session.WaitForState(Settings, 60s)) return ::testing::AssertionFailure() << "no settings screen";
    const auto shown = [](const ScreenCapture& capture) {
        return PixelsOfSampleImage(capture, "tq2062.png", {40, 552, 80, 568}, 2) > 600;
    };
    if (!session.WaitUntilShown(shown, 60s)) return ::testing::AssertionFailure() << "the settings never showed";
    return ::testing::AssertionSuccess();
}

// Back to the title (cancel the option, then the screen) and an ordered close.
int LeaveAndClose(XGameSession& session)
{
    if (session.RepeatUntilTraced([&session] { session.Screen().TapKey(XK_Up); }, StateTraceLine(TitleFadeIn),
                                  session.Game().Stderr().size(), 60s) == std::string::npos) {
        return -2;
    }
    session.Game().RequestClose();
    return session.Game().Wait(60s);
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
constexpr Probe STEADY[] = {{290, 160}, {280, 400}, {350, 400}, {540, 400}, {60, 560}, {740, 560}};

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

// Item 3 (low resolution), from the option shown to the other one, until
// the back buffer has the size chosen.
::testing::AssertionResult ChangeResolution(XGameSession& session, bool toLow)
{
    const int from = toLow ? 0 : 1;
    for (const auto& [key, p] : {std::pair{XK_Right, ITEM_CURSOR[0]}, std::pair{XK_Right, ITEM_CURSOR[1]},
                                 // Editing starts on the current setting.
                                 std::pair{XK_Down, RESOLUTION_OPTION[from]},
                                 std::pair{toLow ? XK_Right : XK_Left, RESOLUTION_OPTION[1 - from]}}) {
        const ::testing::AssertionResult moved = TapUntilCursorAt(session, key, p);
        if (!moved) return moved;
    }
    const std::string size = toLow ? "back buffer: 400x300\n" : "back buffer: 800x600\n";
    // Applying it again would change nothing; each try is given long enough.
    if (session.RepeatUntilTraced([&session] { session.Screen().TapKey(XK_Down); }, size,
                                  session.Game().Stderr().size(), 60s, 10s) == std::string::npos) {
        return ::testing::AssertionFailure() << "no " << size << session.Game().Stderr();
    }
    return ::testing::AssertionSuccess();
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
    std::string why;
    const auto likeNormal = [&normal, &why](const ScreenCapture& shown) { return SamePicture(normal, shown, &why); };

    ASSERT_TRUE(ChangeResolution(session, true));
    EXPECT_TRUE(session.WaitUntilShown(likeNormal, 30s)) << "low resolution: " << why;
    const ScreenCapture low = session.Capture();
    EXPECT_EQ(low.width, 800);
    EXPECT_EQ(low.height, 600);
    EXPECT_EQ(LeaveAndClose(session), 0) << session.Game().Stderr();
    EXPECT_EQ(SavedSettings(session.Folder().Path()), CONFIG_DEFAULT | CONFIG_LOW_RESOLUTION);

    // Started again, the save brings the low resolution back; switched off,
    // the full one returns.
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(OpenSettings(session)) << session.Game().Stderr();
    EXPECT_EQ(session.Game().Stderr().find("back buffer: 800x600"), std::string::npos) << session.Game().Stderr();
    ASSERT_TRUE(session.Game().WaitForStderr("back buffer: 400x300\n", 1s)) << session.Game().Stderr();
    ASSERT_TRUE(ChangeResolution(session, false));
    EXPECT_TRUE(session.WaitUntilShown(likeNormal, 30s)) << "back to the full resolution: " << why;
    EXPECT_EQ(LeaveAndClose(session), 0) << session.Game().Stderr();
    EXPECT_EQ(SavedSettings(session.Folder().Path()), CONFIG_DEFAULT);
}

// Waits until the disk audio driver has written `frames` stereo frames: how
// many it had written when it did, or at the timeout.
std::size_t WaitForDiskAudio(const std::filesystem::path& capture, std::size_t frames)
{
    const auto end = std::chrono::steady_clock::now() + 60s;
    for (;;) {
        const std::size_t written = ReadDiskAudio(capture).size() / 2;
        if (written >= frames || std::chrono::steady_clock::now() > end) return written;
        std::this_thread::sleep_for(100ms);
    }
}

// The loudest sample of the stereo frames [from, to).
int Peak(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to)
{
    int peak = 0;
    for (std::size_t k = from * 2; k < to * 2 && k < samples.size(); ++k) peak = std::max(peak, std::abs(int{samples[k]}));
    return peak;
}

// A track of the game's data, read from the folder as the game reads it.
fixtures::Decoded TrackOf(const TempFolder& folder, const std::string& name)
{
    platform_testing::SetModuleFolder(folder.Slashed());
    int size = 0;
    std::unique_ptr<unsigned char[]> bytes(ResourceLoader::Instance()->Load(name, &size));
    ResourceLoader::DestroyInstance();
    platform_testing::SetModuleFolder("");
    if (!bytes) return {};
    return fixtures::DecodeOgg(fixtures::Bytes(bytes.get(), bytes.get() + size));
}

// Mix frames the track goes on for after its volume changes: the player
// applies its volume as it decodes, so every buffer it has queued, or is
// filling, plays out as it was decoded: at most all of them, each holding
// less than BUFFER_BYTES of the track's 16-bit frames. The mixer plays
// those buffers where they lie and keeps nothing of its own.
std::size_t QueuedMusicFrames(const fixtures::Decoded& track)
{
    const std::size_t frameBytes = static_cast<std::size_t>(track.channels) * sizeof(std::int16_t);
    const std::size_t trackFrames = OggStreamPlayer::BUFFER_COUNT * (OggStreamPlayer::BUFFER_BYTES / frameBytes);
    const auto rate = static_cast<std::size_t>(track.rate);
    return (trackFrames * platform_audio::MIX_RATE + rate - 1) / rate;
}

// How far the capture file may lag behind the mix: the disk driver writes
// each period once it is mixed, through stdio, which keeps up to one block
// of the file before it writes.
std::size_t CaptureLagFrames(const std::filesystem::path& capture)
{
    struct stat file {};
    const std::size_t block =
        stat(capture.c_str(), &file) == 0 && file.st_blksize > 0 ? static_cast<std::size_t>(file.st_blksize) : BUFSIZ;
    return platform_audio::MIX_PERIOD_FRAMES + block / (platform_audio::MIX_CHANNELS * sizeof(std::int16_t));
}

TEST(SettingsEndToEnd, MusicOffFallsSilent)
{
    constexpr std::size_t RATE = platform_audio::MIX_RATE;
    XGameSession session;
    VSK_REQUIRE_XVFB(session.Server());
    ASSERT_TRUE(session.CopyGame(VSK_GAME_EXE, VSK_SAMPLE_DATA));
    const fixtures::Decoded track = TrackOf(session.Folder(), MENU_MUSIC);
    ASSERT_GT(track.channels, 0);
    ASSERT_GT(track.rate, 0);
    const std::filesystem::path capture = session.Folder().Path() / "capture.raw";
    ASSERT_TRUE(session.Start({{"SDL_AUDIODRIVER", "disk"},
                               {"SDL_DISKAUDIOFILE", capture.string()},
                               {"SDL_DISKAUDIODELAY", ""}}));  // real-time pacing
    ASSERT_TRUE(OpenSettings(session)) << session.Game().Stderr();
    // The screen's music starts as it takes input; two seconds of it.
    const std::size_t shown = ReadDiskAudio(capture).size() / 2;
    const std::size_t before = WaitForDiskAudio(capture, shown + 2 * RATE);
    ASSERT_GE(before, shown + 2 * RATE) << "the audio stopped";
    EXPECT_GT(Peak(ReadDiskAudio(capture), before - RATE / 2, before), 1000) << "the settings music is heard";

    // Item 4, option 1: music off, shown by the option's image.
    for (const Point& p : ITEM_CURSOR) ASSERT_TRUE(TapUntilCursorAt(session, XK_Right, p));
    ASSERT_TRUE(TapUntilCursorAt(session, XK_Down, MUSIC_OPTION[0]));
    ASSERT_TRUE(TapUntilCursorAt(session, XK_Right, MUSIC_OPTION[1]));
    ASSERT_TRUE(TapUntilShown(session, XK_Down, [](const ScreenCapture& screen) {
        return PixelsOfSampleImage(screen, "tq2079.png", {489, 240, 617, 288}) > 2000;
    }));
    const std::size_t decided = ReadDiskAudio(capture).size() / 2;
    // What was queued plays out (about three seconds), then a second of silence.
    const std::size_t silent = decided + CaptureLagFrames(capture) + QueuedMusicFrames(track);
    const std::size_t end = WaitForDiskAudio(capture, silent + RATE);
    ASSERT_GE(end, silent + RATE) << "the audio stopped";
    EXPECT_LT(Peak(ReadDiskAudio(capture), silent, end), 50)
        << "silent from " << silent - decided << " frames after music off";
    EXPECT_EQ(LeaveAndClose(session), 0) << session.Game().Stderr();
    EXPECT_EQ(SavedSettings(session.Folder().Path()), CONFIG_DEFAULT | CONFIG_MUSIC_OFF);
}

}  // namespace
