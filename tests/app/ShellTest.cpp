/*
 * Feeds window messages to the window procedure, either directly or through the queue and single
 * passes of the message loop, and checks what the shell, the game and the engine singletons make
 * of them. The fixture creates the main window for each test and collects the shell's traced step
 * names in a list. The shut-down tests compare that whole list with one fixed order, so a step
 * that runs twice, goes missing or moves is noticed. Timing is checked on a fake clock, and the
 * loop's waiting with a second thread that wakes it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/Shell.h"
#include "engine/audio/MusicManager.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "engine/input/FrameTimer.h"
#include "engine/input/MouseState.h"
#include "game/flow/Game.h"
#include "platform/win32/Win32Testing.h"
#include "tests/support/FakeClock.h"

namespace {

class ShellTest : public ::testing::Test {
protected:
    // The trace is hooked up after the window exists, so the list holds nothing from the creation,
    // and the queue is emptied last so that no earlier message reaches a test.
    void SetUp() override
    {
        ASSERT_EQ(CreateMainWindow(nullptr, SW_SHOWNORMAL), 1);
        hwnd = Shell().mainWindow;
        Shell().trace = [this](const char* step) { steps.push_back(step); };
        platform_testing::ResetMessageQueue();
    }
    // Bypasses the queue: the message has been handled when this returns, whether or not the loop
    // still runs.
    LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) { return MainWindowProc(hwnd, msg, wParam, lParam); }
    // Runs the loop until it quits or `limit` passes have gone by; the exit code, or -1.
    int RunLoop(int limit = 1000)
    {
        // The limit counts passes, not time, so a pass that waits for a message still blocks. The
        // -1 stays distinct from the exit code 0 that the tests expect.
        int exitCode = -1;
        for (int i = 0; i < limit; ++i) {
            if (RunMessageLoopOnce(&exitCode) == LoopAction::Quit) return exitCode;
        }
        return -1;
    }

    HWND hwnd = nullptr;
    std::vector<std::string> steps;
};

TEST_F(ShellTest, ActivationResumesAndDeactivationPauses)
{
    // The timer is first created at 1000, which is where its first interval starts.
    FakeClock clock(1000);
    Game* game = Game::Instance();
    FrameTimer::Instance();
    MusicManager::Instance();

    clock.now = 1010;
    Send(WM_ACTIVATEAPP, 0);
    EXPECT_EQ(Shell().active, 0u);
    EXPECT_EQ(game->paused, 1u);
    EXPECT_EQ(MusicManager::Instance()->volume, 0.0f);

    clock.now = 9000;
    Send(WM_ACTIVATEAPP, 1);
    EXPECT_EQ(Shell().active, 1u);
    EXPECT_EQ(game->paused, 0u);
    EXPECT_EQ(game->nextFrameTime, 9000u) << "the next frame is due now";
    EXPECT_EQ(MusicManager::Instance()->volume, 0.4f);
    // The timer counts 1000 to 1010 and 9000 to 9020, so the 7990 ms spent inactive never reach
    // the game.
    clock.now = 9020;
    FrameTimer::Instance()->Tick();
    EXPECT_EQ(FrameTimer::Instance()->Delta(), 30u) << "10 ms before the deactivation, 20 after the activation";
}

TEST_F(ShellTest, CursorHidesOverTheClientAreaAndShowsOverTheFrame)
{
    struct Step {
        UINT message;
        int expectedCount;
    };
    // Repeated messages of one kind must leave the count alone. Win32 shows the cursor only at a
    // count of 0 or more, so a count that sank with each client move would need as many steps back
    // before the cursor returned.
    const Step moves[] = {{WM_NCMOUSEMOVE, 0}, {WM_MOUSEMOVE, -1}, {WM_MOUSEMOVE, -1}, {WM_NCMOUSEMOVE, 0},
                          {WM_NCMOUSEMOVE, 0}, {WM_MOUSEMOVE, -1}};
    for (const Step& s : moves) {
        // The -3 travels as the 16-bit value 0xFFFD and must be sign-extended on reading, or y
        // would come out as 65533.
        Send(s.message, 0, MAKELPARAM(12, -3));
        EXPECT_EQ(Shell().cursorDisplayCount, s.expectedCount);
        EXPECT_EQ(platform_testing::CursorDisplayCount(), s.expectedCount);
    }
    EXPECT_EQ(MouseState::Instance()->x, 12);
    EXPECT_EQ(MouseState::Instance()->y, -3);
    EXPECT_EQ(MouseState::Instance()->outsideClient, 0u);
}

TEST_F(ShellTest, MouseStateFollowsButtonsAndWheel)
{
    MouseState* mouse = MouseState::Instance();
    EXPECT_EQ(mouse->outsideClient, 1u);
    EXPECT_EQ(mouse->leftClicked, 0u);
    Send(WM_LBUTTONDOWN);
    EXPECT_EQ(mouse->leftHeld, 1u);
    Send(WM_LBUTTONUP);
    EXPECT_EQ(mouse->leftHeld, 0u);
    EXPECT_EQ(mouse->leftReleased, 1u);
    EXPECT_EQ(mouse->leftClicked, 1u);
    Send(WM_MBUTTONDOWN);
    Send(WM_RBUTTONDOWN);
    Send(WM_RBUTTONUP);
    EXPECT_EQ(mouse->middleHeld, 1u);
    EXPECT_EQ(mouse->rightReleased, 1u);
    // The delta is the signed high word of wParam. Only its direction is kept, and the newest
    // message replaces the last: -240 gives -1, then 120 gives 1.
    Send(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint16_t>(-240)) << 16);
    EXPECT_EQ(mouse->wheel, -1);
    Send(WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16);
    EXPECT_EQ(mouse->wheel, 1);
}

const std::vector<std::string> SHUTDOWN_ORDER = {
    "save",     "packed files", "music",    "mouse state", "controls", "settings",    "animations", "overlays",
    "game",     "textures",     "graphics", "sound",       "resources", "frame timer", "quit"};

// Closing destroys the window, which runs the shut-down; the WM_DESTROY that
// WM_CLOSE posted, and anything after, reaches no manager.
TEST_F(ShellTest, CloseShutsDownOnceAndLaterMessagesReachNoManager)
{
    Game::Instance();
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_EQ(steps, SHUTDOWN_ORDER);

    // Sent directly, because the loop has already ended. A second shut-down would add steps to the
    // list and fail the comparison below.
    Send(WM_CLOSE);
    Send(WM_DESTROY);
    Send(WM_ACTIVATEAPP, 0);
    Send(WM_SYSKEYDOWN, VK_RETURN);
    Send(WM_MOUSEMOVE);
    EXPECT_EQ(steps, SHUTDOWN_ORDER);
    // The shut-down destroyed the old game, so this call makes a new one, which must not carry the
    // pause of the WM_ACTIVATEAPP above.
    EXPECT_EQ(Game::Instance()->paused, 0u) << "the deactivation after the end reached a new game object";
    Game::DestroyInstance();
}

TEST_F(ShellTest, QuitFromTheGameEndsTheLoopWithCodeZero)
{
    Shell().active = 1;
    Game::Instance()->state = Quit;
    Game::Instance()->ResetFrameClock();
    int exitCode = -1;
    // The quitting frame still counts as a step. The loop ends only in a later pass, once the
    // posted message is handled.
    EXPECT_EQ(RunMessageLoopOnce(&exitCode), LoopAction::Stepped);
    // The player closes the window before the posted WM_DESTROY is handled.
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_EQ(steps, SHUTDOWN_ORDER);
}

// Holding Alt+Enter repeats the key: only the first press switches the mode,
// and after it the loop and the cursor still follow the start mode.
TEST_F(ShellTest, AltEnterTogglesOncePerPress)
{
    ASSERT_EQ(Graphics::Instance()->Create(hwnd, 1), S_OK);
    Shell().startedWindowed = 1;
    const LPARAM repeat = KEY_PREVIOUS_STATE_BIT;
    Send(WM_SYSKEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(g_windowed, 0u);
    for (int i = 0; i < 3; ++i) {
        Send(WM_SYSKEYDOWN, VK_RETURN, 1 | repeat);
        EXPECT_EQ(g_windowed, 0u) << "a repeat re-created the device";
    }
    // A fresh press, without the previous-state bit, so only the key itself can be what keeps the
    // mode unchanged.
    Send(WM_SYSKEYDOWN, 'A', 1);
    EXPECT_EQ(g_windowed, 0u);
    Send(WM_SYSKEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(g_windowed, 1u);
    EXPECT_EQ(Shell().startedWindowed, 1u);
    // Textures go before the device they belong to, in the same order as in the full shut-down.
    TextureManager::DestroyInstance();
    Graphics::Instance()->Shutdown();
}

// Full screen stands still while inactive; a game started in a window keeps stepping.
TEST_F(ShellTest, LoopStepsOrWaitsByActivityAndStartMode)
{
    struct Case {
        std::uint32_t active;
        std::uint32_t startedWindowed;
        LoopAction expected;
    };
    const Case cases[] = {{0, 0, LoopAction::Waited},
                          {1, 0, LoopAction::Stepped},
                          {0, 1, LoopAction::Stepped},
                          {1, 1, LoopAction::Stepped}};
    for (const Case& c : cases) {
        Shell().active = c.active;
        Shell().startedWindowed = c.startedWindowed;
        platform_testing::ResetMessageQueue();
        std::thread waker;
        if (c.expected == LoopAction::Waited) {
            // A waiting pass blocks until a message arrives, so another thread posts one that does
            // nothing. Without it the inactive full-screen case would hang.
            waker = std::thread([this] {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                PostMessageA(hwnd, WM_NULL, 0, 0);
            });
        }
        int exitCode = 0;
        EXPECT_EQ(RunMessageLoopOnce(&exitCode), c.expected) << c.active << c.startedWindowed;
        // A thread that is destroyed while still joinable ends the whole program.
        if (waker.joinable()) waker.join();
    }
}

}  // namespace
