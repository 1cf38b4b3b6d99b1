// End to end: the game, started headless with SDL's disk audio driver, plays
// the title music, and the file the driver writes holds it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/files/ResourceLoader.h"
#include "tests/fixtures/SoundFiles.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr double TITLE_FREQUENCY = 523.0;
constexpr int MIX_RATE = 44100;

fixtures::Bytes TitleMusic()
{
    std::vector<float> samples = fixtures::Sine(TITLE_FREQUENCY, 4.0, MIX_RATE, 2, 0.5f);
    fixtures::AddHiss(samples, 0.005f);
    return fixtures::EncodeOgg(samples, 2, MIX_RATE);
}

// Whether our resource loader reads a loose file from the working directory.
bool LoaderReadsLooseFiles(const std::filesystem::path& folder)
{
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    int size = 0;
    unsigned char* bytes = ResourceLoader::Instance()->Load("whitefall.ogg", &size);
    std::filesystem::current_path(before);
    ResourceLoader::DestroyInstance();
    delete[] bytes;
    return bytes != nullptr && size > 0;
}

std::vector<std::int16_t> ReadCapture(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    return samples;
}

pid_t StartGame(const std::filesystem::path& folder, const std::filesystem::path& capture)
{
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (chdir(folder.c_str()) != 0) _exit(126);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv("SDL_DISKAUDIODELAY");  // real-time pacing
    execl(VSK_GAME_EXE, VSK_GAME_EXE, static_cast<char*>(nullptr));
    _exit(127);
}

// Waits for the child; false if it is still running after the time given.
bool WaitForExit(pid_t pid, std::chrono::milliseconds limit, int* status)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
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
    if (!LoaderReadsLooseFiles(folder.Path())) {
        GTEST_SKIP() << "ResourceLoader::Load does not read loose files from the working directory yet";
    }

    const std::filesystem::path capture = folder.Path() / "capture.raw";
    const pid_t game = StartGame(folder.Path(), capture);
    ASSERT_GT(game, 0);
    // The title starts its music within a second; give it three to be heard.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    int status = 0;
    ASSERT_FALSE(WaitForExit(game, std::chrono::milliseconds(0), &status)) << "the game ended by itself";
    kill(game, SIGTERM);
    if (!WaitForExit(game, std::chrono::seconds(10), &status)) {
        kill(game, SIGKILL);
        waitpid(game, &status, 0);
        FAIL() << "the game did not shut down on SIGTERM";
    }
    // It ends through its own shut-down.
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // 44.1 kHz, 16-bit, stereo, no header.
    const std::vector<std::int16_t> heard = ReadCapture(capture);
    const std::size_t frames = heard.size() / 2;
    const std::size_t onset = fixtures::FirstLoudFrame(heard.data(), frames, 2, 1000);
    ASSERT_LT(onset, frames) << "the capture of " << frames << " frames is silent";
    EXPECT_LT(onset, std::size_t(MIX_RATE) * 2) << "the music started late";
    ASSERT_GE(frames - onset, std::size_t(MIX_RATE)) << "less than a second of music";
    const std::int16_t* second = heard.data() + onset * 2;
    EXPECT_NEAR(fixtures::ZeroCrossingFrequency(second, MIX_RATE, 2, 0, MIX_RATE), TITLE_FREQUENCY, 10.0);
    // The music volume: 0.4 of a half-scale sine.
    EXPECT_NEAR(fixtures::Rms(second, MIX_RATE, 2, 1), 0.4 * 0.5 * 32767 / std::sqrt(2.0), 600.0);
}
