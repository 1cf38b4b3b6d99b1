// End to end: the game, started headless with SDL's disk audio driver, plays
// the title music, and the file the driver writes holds it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "game/flow/Game.h"
#include "tests/fixtures/SoundFiles.h"
#include "tests/support/GameProcess.h"
#include "tests/support/MixCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XGameSession.h"

namespace {

constexpr double TITLE_FREQUENCY = 523.0;
constexpr int MIX_RATE = 44100;

fixtures::Bytes TitleMusic()
{
    std::vector<float> samples = fixtures::Sine(TITLE_FREQUENCY, 4.0, MIX_RATE, 2, 0.5f);
    fixtures::AddHiss(samples, 0.005f);
    return fixtures::EncodeOgg(samples, 2, MIX_RATE);
}

}  // namespace

TEST(TitleMusic, TheGamePlaysItThroughTheDiskDriver)
{
    TempFolder folder;
    const fixtures::Bytes music = TitleMusic();
    {
        std::ofstream out(folder.Path() / "whitefall.ogg", std::ios::binary);
        out.write(reinterpret_cast<const char*>(music.data()), static_cast<std::streamsize>(music.size()));
    }
    const std::filesystem::path capture = folder.Path() / "capture.raw";
    GameProcess game(VSK_GAME_EXE, folder.Path().string(),
                     {{"VSK_TRACE", "1"},
                      {"SDL_AUDIODRIVER", "disk"},
                      {"SDL_DISKAUDIOFILE", capture.string()},
                      {"SDL_DISKAUDIODELAY", ""}});  // real-time pacing
    ASSERT_TRUE(game.Started());
    // The title menu starts its music; a loaded machine may take long to get
    // there, so what counts is how much audio was written by then.
    ASSERT_TRUE(game.WaitForStderr(StateTraceLine(TitleMenu), std::chrono::seconds(90))) << game.Stderr();
    const std::size_t titleShown = ReadDiskAudio(capture).size() / 2;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && game.Running()) {
        const std::vector<std::int16_t> sofar = ReadDiskAudio(capture);
        const std::size_t n = sofar.size() / 2;
        const std::size_t loud = fixtures::FirstLoudFrame(sofar.data(), n, 2, 1000);
        if (loud < n && n - loud > std::size_t(MIX_RATE) * 3 / 2) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(game.Running()) << "the game ended by itself\n" << game.Stderr();
    game.RequestClose();
    // It ends through its own shut-down.
    EXPECT_EQ(game.Wait(std::chrono::seconds(60)), 0) << game.Stderr();

    // 44.1 kHz, 16-bit, stereo, no header.
    const std::vector<std::int16_t> heard = ReadDiskAudio(capture);
    const std::size_t frames = heard.size() / 2;
    const std::size_t onset = fixtures::FirstLoudFrame(heard.data(), frames, 2, 1000);
    ASSERT_LT(onset, frames) << "the capture of " << frames << " frames is silent";
    EXPECT_LT(onset, titleShown + std::size_t(MIX_RATE) * 2) << "the music started late";
    ASSERT_GE(frames - onset, std::size_t(MIX_RATE)) << "less than a second of music";
    const std::int16_t* second = heard.data() + onset * 2;
    EXPECT_NEAR(fixtures::ZeroCrossingFrequency(second, MIX_RATE, 2, 0, MIX_RATE), TITLE_FREQUENCY, 10.0);
    // The music volume: 0.4 of a half-scale sine.
    EXPECT_NEAR(fixtures::Rms(second, MIX_RATE, 2, 1), 0.4 * 0.5 * 32767 / std::sqrt(2.0), 600.0);
}
