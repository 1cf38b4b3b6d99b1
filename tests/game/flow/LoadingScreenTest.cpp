// The loading screen with real threads on a real device: the eyecatch is
// advanced and drawn on a second thread while the main thread loads, every
// frame once when the load is faster, its last frame held while the load is
// slower, and the frame step that started it goes on only after the thread
// has ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/animation/AnimationLibrary.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "engine/input/Controls.h"
#include "engine/input/FrameTimer.h"
#include "game/flow/Game.h"
#include "game/flow/GameConfig.h"
#include "game/flow/LoadingScreen.h"
#include "platform/win32/Win32Testing.h"
#include "tests/support/AnimationFiles.h"
#include "tests/support/DrawingWindow.h"
#include "tests/support/ImageBytes.h"
#include "tests/support/TempFolder.h"

namespace {

struct DrawnFrame {
    std::int32_t eyecatchFrame;
    std::thread::id thread;
    std::uint32_t tickCount;
};

class LoadingScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform_testing::SetModuleFolder(folder.Slashed());
        ASSERT_EQ(Graphics::Instance()->Create(DrawingWindow(), 1), 0);
        Controls::Instance()->Init(nullptr);
        game = Game::Instance();
        loading_testing::SetFrameObserver([this] {
            drawn.push_back({AnimationLibrary::Instance()->CurrentFrame(EYECATCH_ANIMATION), std::this_thread::get_id(),
                             game->tickCount});
        });
    }
    void TearDown() override
    {
        loading_testing::SetFrameObserver(nullptr);
        loading_testing::SetLoadDelay(std::chrono::milliseconds(0));
        Game::DestroyInstance();
        AnimationLibrary::DestroyInstance();
        Controls::DestroyInstance();
        FrameTimer::DestroyInstance();
        TextureManager::DestroyInstance();
        Graphics::Instance()->Shutdown();
        GameConfig::DestroyInstance();
        platform_testing::SetModuleFolder("");
    }
    // Marathon's first phase shows the eyecatch over a loading screen. The
    // eyecatch and the first of the play animations show a picture each, so
    // that the thread draws through the texture cache the loads fill.
    void EnterMarathon(int eyecatchFrames)
    {
        WritePictures(EYECATCH_ANIMATION, eyecatchFrames, 0xFF2040C0u);
        for (int k = 0; k < 12; ++k) WritePictures(PLAY_ANIMATIONS[k], 2, 0xFF000000u | (0x101010u * k));
        game->state = Marathon;
        game->EnterMarathonMode();
    }
    void WritePictures(const std::string& name, int frames, std::uint32_t colour)
    {
        AnimationBuilder animation;
        const int image = animation.AddImage(name + ".png", PngBytes(64, 48, Solid(64, 48, colour)));
        for (int f = 0; f < frames; ++f) AnimationBuilder::Place(animation.AddPicture(), 0, image, 4.0f * f, 0.0f);
        files.Write(name, animation);
    }
    std::vector<std::int32_t> Frames() const
    {
        std::lock_guard<std::mutex> hold(LoadingLock());
        std::vector<std::int32_t> frames;
        for (const DrawnFrame& f : drawn) frames.push_back(f.eyecatchFrame);
        return frames;
    }

    TempFolder folder;
    AnimationFiles files;
    Game* game = nullptr;
    std::vector<DrawnFrame> drawn;  // written on the loading thread, under the lock
};

TEST_F(LoadingScreen, FasterLoadShowsEveryEyecatchFrameOnceAndNoTickRunsMeanwhile)
{
    EnterMarathon(8);
    const std::uint32_t ticks = game->tickCount;
    game->ResetFrameClock();
    EXPECT_EQ(game->Step(), 1);

    EXPECT_EQ(Frames(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
    for (const DrawnFrame& f : drawn) {
        EXPECT_NE(f.thread, std::this_thread::get_id());
        EXPECT_EQ(f.tickCount, ticks) << "a tick ran while the loading screen showed";
    }
    EXPECT_EQ(game->tickCount, ticks + 1);
    EXPECT_EQ(game->modePhase, 2) << "the run started after the screen";
    EXPECT_EQ(game->loadingThread, 0u);

    // The thread ended before the step returned: nothing is drawn any more.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(Frames().size(), 7u);
}

TEST_F(LoadingScreen, SlowerLoadHoldsTheLastFrame)
{
    EnterMarathon(4);
    loading_testing::SetLoadDelay(std::chrono::milliseconds(6));  // 59 loads: about 350 ms
    const auto start = std::chrono::steady_clock::now();
    game->RunLoadingScreen();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(59 * 6));

    const std::vector<std::int32_t> frames = Frames();
    ASSERT_GE(frames.size(), 6u);
    EXPECT_EQ(frames[0], 1);
    EXPECT_EQ(frames[1], 2);
    EXPECT_TRUE(std::all_of(frames.begin() + 2, frames.end(), [](std::int32_t f) { return f == 3; }));
}

}  // namespace

namespace {

struct Nap {
    std::thread::id thread;
    DWORD milliseconds;
};

}  // namespace

TEST_F(LoadingScreen, TheMainThreadPollsTheThreadsEndEveryFiftyMilliseconds)
{
    std::mutex napsLock;
    std::vector<Nap> naps;
    platform_testing::SetSleepHook([&](DWORD ms) {
        {
            std::lock_guard<std::mutex> hold(napsLock);
            naps.push_back({std::this_thread::get_id(), ms});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    });
    EnterMarathon(8);
    game->loadingThreadExitCode = 12345;
    game->RunLoadingScreen();
    platform_testing::SetSleepHook(nullptr);

    EXPECT_EQ(Frames().size(), 7u);
    EXPECT_EQ(game->loadingThread, 0u);
    EXPECT_EQ(game->loadingThreadExitCode, 0u);
    std::vector<DWORD> mainNaps;
    std::vector<DWORD> threadNaps;
    for (const Nap& n : naps) (n.thread == std::this_thread::get_id() ? mainNaps : threadNaps).push_back(n.milliseconds);
    // Seven frames of 34 ms each outlast the load: the main thread polled
    // several times, each after 50 ms.
    EXPECT_GE(mainNaps.size(), 3u);
    EXPECT_TRUE(std::all_of(mainNaps.begin(), mainNaps.end(), [](DWORD ms) { return ms == 50; }));
    EXPECT_TRUE(std::all_of(threadNaps.begin(), threadNaps.end(), [](DWORD ms) { return ms == 34; }));
}

TEST_F(LoadingScreen, WithoutAThreadTheLoadRunsWithoutTheScreen)
{
    EnterMarathon(8);
    platform_testing::FailThreadStarts(1);
    game->ResetFrameClock();
    EXPECT_EQ(game->Step(), 1);

    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(game->loadingThread, 0u);
    EXPECT_EQ(game->modePhase, 2) << "the run started after the load";
    // The play animations were loaded all the same, with their pictures.
    for (int k = 0; k < 12; ++k) {
        EXPECT_NE(TextureManager::Instance()->Find(std::string(PLAY_ANIMATIONS[k]) + ".png"), nullptr) << k;
    }
}
