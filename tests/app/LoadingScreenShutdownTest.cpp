// A device reset that fails while the loading screen's thread draws still
// ends the program through the ordered shut-down on the main thread, which
// writes the save.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/Shell.h"
#include "engine/graphics/Graphics.h"
#include "game/flow/Game.h"
#include "game/flow/LoadingScreen.h"
#include "platform/d3d8/D3D8Testing.h"
#include "platform/win32/Win32Testing.h"
#include "tests/support/AnimationFiles.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(LoadingScreenShutdown, FailedResetOnTheLoadingThreadEndsTheProgramInOrder)
{
    TempFolder folder;
    // The save is written beside the module, so pointing that at the temporary folder lets the
    // last check find vsk1000.dat there.
    platform_testing::SetModuleFolder(folder.Slashed());
    platform_testing::ResetDrawingHooks();
    ASSERT_EQ(CreateMainWindow(nullptr, SW_SHOWNORMAL), 1);
    std::vector<std::string> steps;
    Shell().trace = [&steps](const char* step) { steps.push_back(step); };
    platform_testing::ResetMessageQueue();
    ASSERT_EQ(Graphics::Instance()->Create(Shell().mainWindow, 1), 0);

    // The eyecatch has frames to show, so the loading thread draws.
    AnimationFiles files;
    files.Write(EYECATCH_ANIMATION, 3);
    Game* game = Game::Instance();
    game->state = Marathon;
    game->EnterMarathonMode();
    // Taken here, on the test's own thread, because the observer below may run on another one and
    // compares its id with this.
    const std::thread::id mainThread = std::this_thread::get_id();
    bool lostOnTheLoadingThread = false;
    // A null g_device marks the failed reset; the thread check keeps a loss seen on the main
    // thread from counting.
    loading_testing::SetFrameObserver([&] {
        if (g_device == nullptr && std::this_thread::get_id() != mainThread) lostOnTheLoadingThread = true;
    });
    // D3DERR_DEVICENOTRESET says the lost device is ready for a reset, and that one reset is then
    // made to fail.
    platform_testing::ScriptCooperativeLevel({D3DERR_DEVICENOTRESET});
    platform_testing::FailResets(1);

    Shell().active = 1;
    game->ResetFrameClock();
    // Starts at -1 so that the 0 expected below can only come from the loop.
    int exitCode = -1;
    // Bounded, so a program that never quits fails the checks instead of hanging the test.
    for (int pass = 0; pass < 1000; ++pass) {
        if (RunMessageLoopOnce(&exitCode) == LoopAction::Quit) break;
    }
    // The observer holds a reference to a local flag, so it must be gone before the test returns.
    loading_testing::SetFrameObserver(nullptr);
    EXPECT_TRUE(lostOnTheLoadingThread);
    EXPECT_EQ(exitCode, 0);
    // Fatal, since front() and back() on an empty vector are undefined.
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), "save");
    EXPECT_EQ(steps.back(), "quit");
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "vsk1000.dat"));
    platform_testing::SetModuleFolder("");
}

}  // namespace
