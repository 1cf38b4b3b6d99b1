/*
 * Feeds SDL events and posted messages into the window layer and compares what comes out of its
 * message queue. Most tests push their input, drain the queue through a window procedure that
 * records each call in a global list, then check that list; the threading tests read the queue
 * directly. The fixture creates a window and empties both queue and list first, so a test sees
 * only its own messages. Window, queue and cursor count belong to the process, so what one test
 * leaves pending can reach the next.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/win32/Win32.h"
#include "platform/win32/Win32Testing.h"
#include "platform/win32/WindowInternal.h"

namespace {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// A window procedure is a plain function with no link to the fixture, so it reports through this
// global.
std::vector<Received> g_received;
// Makes the procedure post its own WM_DESTROY on WM_CLOSE. A test that sets it must set it back,
// because SetUp does not.
bool g_closeDestroys = false;

LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // WM_CREATE arrives while the window is still being made and says nothing about the tests, so
    // it is left out.
    if (msg != WM_CREATE) g_received.push_back({msg, wParam, lParam});
    if (msg == WM_CLOSE && g_closeDestroys) {
        // Posted before the default handling destroys the window, so that the copy is still queued
        // when the window goes.
        PostMessageA(hwnd, WM_DESTROY, 0, 0);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    if (msg == WM_DESTROY) return 0;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class MessageQueueTest : public ::testing::Test {
protected:
    // Creating the window can itself queue messages, such as activation, so they are drained and
    // the record is cleared a second time. The SDL window ID is kept because pushed events are
    // matched to their window by it.
    void SetUp() override
    {
        g_received.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "TEST";
        RegisterClassA(&wc);
        hwnd = CreateWindowExA(0, "TEST", "test", WS_POPUPWINDOW, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        windowId = SDL_GetWindowID(platform_internal::SdlWindowOf(hwnd));
        DrainAndDispatch();
        g_received.clear();
    }

    void DrainAndDispatch()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The quit is taken off the queue but not dispatched, since it belongs to no window.
            // Anything behind it waits for the next drain.
            if (msg.message == WM_QUIT) break;
            DispatchMessageA(&msg);
        }
    }
    void PushWindowEvent(Uint8 which)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId;
        e.window.event = which;
        SDL_PushEvent(&e);
    }
    void PushKey(SDL_Keycode key, bool down, Uint16 mod, Uint8 repeat)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = windowId;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    // Only the message numbers, in order of arrival, so a whole sequence can be compared at once.
    std::vector<UINT> Messages() const
    {
        std::vector<UINT> out;
        for (const Received& r : g_received) out.push_back(r.message);
        return out;
    }

    HWND hwnd = nullptr;
    Uint32 windowId = 0;
};

TEST_F(MessageQueueTest, ActivationOnlyOnRealChanges)
{
    // Starts from inactive so that the first gain is a real change. Any message this causes is
    // thrown away. Four focus events then give two messages, wParam 1 and 0, because the repeats
    // change nothing.
    platform_testing::SetActive(false);
    DrainAndDispatch();
    g_received.clear();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    DrainAndDispatch();
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0].message, WM_ACTIVATEAPP);
    EXPECT_EQ(g_received[0].wParam, 1u);
    EXPECT_EQ(g_received[1].wParam, 0u);

    // No SDL focus event is pushed here, and the record is not cleared, so the activation is entry
    // 2.
    ShowWindow(hwnd, SW_SHOW);  // a window that is shown becomes active
    DrainAndDispatch();
    ASSERT_EQ(g_received.size(), 3u);
    EXPECT_EQ(g_received[2].wParam, 1u);
}

TEST_F(MessageQueueTest, MouseEventsBecomeMouseMessages)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.x = 123;
    e.motion.y = -4;
    SDL_PushEvent(&e);
    PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    // The X1 button is pushed as well but has no entry in the expected list: it must produce no
    // message.
    const Uint8 buttons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1};
    for (Uint8 b : buttons) {
        for (bool down : {true, false}) {
            SDL_Event be{};
            be.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            be.button.windowID = windowId;
            be.button.button = b;
            be.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            SDL_PushEvent(&be);
        }
    }
    // One notch is 120, so y = 1 gives 120 and y = -2 gives -240, in a single message each.
    for (int y : {1, -2}) {
        SDL_Event we{};
        we.type = SDL_MOUSEWHEEL;
        we.wheel.windowID = windowId;
        we.wheel.y = y;
        SDL_PushEvent(&we);
    }
    DrainAndDispatch();
    // One motion yields two messages, WM_SETCURSOR first, and leaving the window appears as
    // WM_NCMOUSEMOVE. With six for the buttons and two for the wheel that makes eleven, so the
    // wheel entries are 9 and 10.
    const std::vector<UINT> expected = {WM_SETCURSOR,   WM_MOUSEMOVE,  WM_NCMOUSEMOVE, WM_LBUTTONDOWN,
                                        WM_LBUTTONUP,   WM_RBUTTONDOWN, WM_RBUTTONUP,  WM_MBUTTONDOWN,
                                        WM_MBUTTONUP,   WM_MOUSEWHEEL, WM_MOUSEWHEEL};
    ASSERT_EQ(Messages(), expected);
    EXPECT_EQ(GET_X_LPARAM(g_received[1].lParam), 123);
    // Coordinates travel as 16-bit halves of lParam. -4 is packed as 0xFFFC and must be read back
    // with its sign.
    EXPECT_EQ(GET_Y_LPARAM(g_received[1].lParam), -4);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(g_received[9].wParam), 120);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(g_received[10].wParam), -240);
}

TEST_F(MessageQueueTest, AltEnterIsASystemKeyWithItsRepeatMarked)
{
    // No event for the Alt key itself is pushed, so the modifier in each event has to decide
    // between the system and the plain message.
    PushKey(SDLK_RETURN, true, KMOD_LALT, 0);
    PushKey(SDLK_RETURN, true, KMOD_LALT, 1);
    PushKey(SDLK_RETURN, false, KMOD_LALT, 0);
    PushKey(SDLK_RETURN, true, KMOD_NONE, 0);
    DrainAndDispatch();
    ASSERT_EQ(Messages(), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_KEYDOWN}));
    EXPECT_EQ(g_received[0].wParam, static_cast<WPARAM>(VK_RETURN));
    EXPECT_EQ(g_received[0].lParam & KEY_PREVIOUS_STATE_BIT, 0);
    EXPECT_NE(g_received[1].lParam & KEY_PREVIOUS_STATE_BIT, 0);
}

TEST_F(MessageQueueTest, KeyEventsFeedTheKeyboardState)
{
    PushKey(SDLK_z, true, KMOD_NONE, 0);
    PushKey(SDLK_RIGHT, true, KMOD_NONE, 0);
    PushKey(SDLK_RIGHT, false, KMOD_NONE, 0);
    DrainAndDispatch();
    BYTE keys[256];
    GetKeyboardState(keys);
    // The high bit means held down. SDL names the key by its lower-case letter, while the state
    // table is indexed by the capital.
    EXPECT_EQ(keys['Z'] & 0x80, 0x80);
    EXPECT_EQ(keys[VK_RIGHT] & 0x80, 0);
}

TEST_F(MessageQueueTest, QuitComesAfterThePostedMessagesFromAnyThread)
{
    PostMessageA(hwnd, WM_USER, 1, 0);
    // Joining at once fixes the order: message 1, message 2, then the quit. The quit is posted by
    // another thread and must still reach this one.
    std::thread([this] {
        PostMessageA(hwnd, WM_USER, 2, 0);
        PostQuitMessage(7);
    }).join();
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 1u);
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 2u);
    // GetMessageA returns zero for WM_QUIT, which ends a message loop, and the exit code 7 arrives
    // in wParam.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "the quit is taken once";
}

TEST_F(MessageQueueTest, WaitMessageWakesOnAPostFromAnotherThread)
{
    std::thread poster([this] {
        // The delay gives WaitMessage time to start waiting on an empty queue before the post
        // comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        PostMessageA(hwnd, WM_USER, 0, 0);
    });
    EXPECT_TRUE(WaitMessage());
    poster.join();
    // Waiting does not remove the message, so it is still pending.
    EXPECT_EQ(platform_testing::PendingMessageCount(), 1u);
}

// Closing destroys the window: the procedure gets WM_DESTROY at once, and the
// copy it posted goes with the window.
TEST_F(MessageQueueTest, CloseDestroysOnceAndDropsTheWindowsMessages)
{
    g_closeDestroys = true;
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    DrainAndDispatch();
    g_closeDestroys = false;
    // One WM_DESTROY, although two were under way: the direct call is recorded and the posted copy
    // never is.
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(platform_testing::PendingMessageCount(), 0u);
    EXPECT_FALSE(PostMessageA(hwnd, WM_USER, 0, 0));
}

TEST(ShowCursor, KeepsTheDisplayCount)
{
    // Each call returns the new count, not the old one. The figures hold only if the count was 0
    // at the start.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(platform_testing::CursorDisplayCount(), -1);
}

TEST(MessageBox, HeadlessRunsDoNotBlock)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(MessageBoxA(nullptr, "テキスト", "VSK-ERROR", MB_OK), IDOK);
    // A box waiting for a click would hang the run, so the time is limited as well as the answer
    // checked. The box is recorded instead.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    ASSERT_EQ(platform_testing::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform_testing::ShownMessageBoxes()[0].caption, "VSK-ERROR");
}

}  // namespace
