// The message queue: SDL events become the window messages the game handles.
#include <SDL2/SDL.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/dinput/MouseFeed.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Testing.h"
#include "platform/win32/WindowInternal.h"
#include "platform/winmm/Time.h"

namespace {

// One queue serves all windows and threads, and `mutex` guards every other field except the
// condition variable. Quit is a flag and not an entry, so that it can wait behind all posted
// messages.
struct MessageQueue {
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<MSG> messages;
    bool quitPending = false;
    int quitCode = 0;
};

MessageQueue& Queue()
{
    static MessageQueue queue;
    return queue;
}

// Starts inactive, so the first focus gain counts as a change and is announced.
std::atomic<bool> g_active{false};

// Only the main thread touches SDL's event queue.
void PumpSdlEvents()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) platform_internal::TranslateSdlEvent(event);
}

// A null window matches every message, and a filter of 0,0 lets every message through; otherwise
// both ends of the range are included.
bool Matches(const MSG& m, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (hwnd != nullptr && m.hwnd != hwnd) return false;
    if (filterMin == 0 && filterMax == 0) return true;
    return m.message >= filterMin && m.message <= filterMax;
}

// Takes (or copies) the first matching message; WM_QUIT only once the queue is empty.
bool TakeMessage(MSG* out, HWND hwnd, UINT filterMin, UINT filterMax, bool remove)
{
    auto& q = Queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    for (auto it = q.messages.begin(); it != q.messages.end(); ++it) {
        if (!Matches(*it, hwnd, filterMin, filterMax)) continue;
        if (out != nullptr) *out = *it;
        if (remove) q.messages.erase(it);
        return true;
    }
    // Reached when no queued message matches. The quit answer ignores both window and filter, and
    // a look without removal leaves it pending.
    if (q.quitPending) {
        if (out != nullptr) *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, timeGetTime(), {0, 0}};
        if (remove) q.quitPending = false;
        return true;
    }
    return false;
}

bool QueueHasWork()
{
    auto& q = Queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return !q.messages.empty() || q.quitPending;
}

void PostKey(HWND hwnd, const SDL_KeyboardEvent& key)
{
    const int vk = platform_internal::VirtualKeyOf(key.keysym.sym);
    if (vk == 0) return;
    const bool down = key.state == SDL_PRESSED;
    // The key table is updated before the message is posted, so a handler that asks for the key's
    // state finds it already changed.
    platform_internal::SetKeyState(vk, down);
    // The code for both sides follows SDL's modifier state and not this event: letting go of left
    // Shift while right Shift is held keeps VK_SHIFT down.
    if (vk == VK_LSHIFT || vk == VK_RSHIFT) platform_internal::SetKeyState(VK_SHIFT, (SDL_GetModState() & KMOD_SHIFT) != 0);
    if (vk == VK_LCONTROL || vk == VK_RCONTROL) platform_internal::SetKeyState(VK_CONTROL, (SDL_GetModState() & KMOD_CTRL) != 0);
    if (vk == VK_LMENU || vk == VK_RMENU) platform_internal::SetKeyState(VK_MENU, (SDL_GetModState() & KMOD_ALT) != 0);
    // The Alt keys are tested by code as well, because the modifier bits may already be clear when
    // Alt itself is released, and that release must still be a WM_SYSKEYUP.
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0 || vk == VK_LMENU || vk == VK_RMENU;
    // The low bits of lParam hold the repeat count, here 1 for each event; auto-repeat shows only
    // in the previous-state bit.
    LPARAM lParam = 1;
    if (key.repeat != 0) lParam |= KEY_PREVIOUS_STATE_BIT;
    UINT message = 0;
    if (down) message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    else message = alt ? WM_SYSKEYUP : WM_KEYUP;
    platform_internal::Post(hwnd, message, static_cast<WPARAM>(vk), lParam);
}

void PostButton(HWND hwnd, const SDL_MouseButtonEvent& button)
{
    const bool down = button.state == SDL_PRESSED;
    // Fed before the switch, so that extra buttons, for which no window message is posted, still
    // reach the mouse feed.
    platform_dinput::FeedButton(button.button, down);
    UINT message = 0;
    switch (button.button) {
    case SDL_BUTTON_LEFT: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case SDL_BUTTON_RIGHT: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case SDL_BUTTON_MIDDLE: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    default: return;
    }
    platform_internal::Post(hwnd, message, 0, MAKELPARAM(button.x, button.y));
}

}  // namespace

namespace platform_internal {

void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& q = Queue();
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        q.messages.push_back(MSG{hwnd, message, wParam, lParam, timeGetTime(), {0, 0}});
    }
    // Notified after the lock is released, so that a woken thread does not at once block on the
    // mutex.
    q.posted.notify_all();
}

// Other windows' messages keep their order, and a pending quit is not affected.
void DropPostedMessagesOf(HWND hwnd)
{
    auto& q = Queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    std::erase_if(q.messages, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
}

bool IsApplicationActive() { return g_active.load(); }

void ActivateApplication(bool active)
{
    // exchange returns the old value, so a repeated focus event stops here and each change is
    // announced once.
    if (g_active.exchange(active) == active) return;
    platform_dinput::FeedFocus(active);
    HWND main = MainWindow();
    if (main != nullptr) Post(main, WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

void TranslateSdlEvent(const SDL_Event& event)
{
    HWND main = MainWindow();
    switch (event.type) {
    case SDL_QUIT:
        // Closing is only requested: the window procedure gets WM_CLOSE, and the loop ends only if
        // something then calls PostQuitMessage.
        if (main != nullptr) Post(main, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            if (main != nullptr) Post(main, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: ActivateApplication(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: ActivateApplication(false); break;
        case SDL_WINDOWEVENT_LEAVE:
            if (main != nullptr) Post(main, WM_NCMOUSEMOVE, 0, 0);
            break;
        default: break;
        }
        break;
    case SDL_MOUSEMOTION:
        // Relative motion is fed even without a main window; the window messages below carry the
        // absolute position instead.
        platform_dinput::FeedMotion(event.motion.xrel, event.motion.yrel);
        if (main != nullptr) {
            Post(main, WM_SETCURSOR, reinterpret_cast<WPARAM>(main), 1);
            Post(main, WM_MOUSEMOVE, 0, MAKELPARAM(event.motion.x, event.motion.y));
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (main != nullptr) PostButton(main, event.button);
        break;
    case SDL_MOUSEWHEEL: {
        int steps = event.wheel.y;
        // SDL reports the opposite sign for a flipped wheel, so this restores one meaning for up
        // and down.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
        platform_dinput::FeedWheel(steps * 120);
        if (main != nullptr && steps != 0) {
            // The signed distance goes in the high word. One step down is -120, which becomes
            // 0xFF88 as 16 bits and 0xFF880000 after the shift; going through unsigned types keeps
            // the sign from spreading into the upper half of a wider WPARAM.
            const WPARAM wParam = static_cast<WPARAM>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(steps * 120)) << 16);
            Post(main, WM_MOUSEWHEEL, wParam, 0);
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (main != nullptr) PostKey(main, event.key);
        break;
    default: break;
    }
}

}  // namespace platform_internal

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    // Pumped first, so that input already waiting in SDL can be returned by this very call.
    PumpSdlEvents();
    return TakeMessage(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    for (;;) {
        PumpSdlEvents();
        // Taken into a local so that the WM_QUIT test below also works when `msg` is null.
        MSG taken{};
        if (TakeMessage(&taken, hwnd, filterMin, filterMax, true)) {
            if (msg != nullptr) *msg = taken;
            return taken.message == WM_QUIT ? FALSE : TRUE;
        }
        WaitMessage();
    }
}

// Posts no character messages; a loop that calls it gets key messages only.
BOOL TranslateMessage(const MSG* msg) { return msg != nullptr ? TRUE : FALSE; }

LRESULT DispatchMessageA(const MSG* msg)
{
    if (msg == nullptr || msg->hwnd == nullptr) return 0;
    // The procedure runs on the calling thread with the queue's mutex not held by this function,
    // so it may post messages itself.
    WNDPROC proc = platform_internal::WindowProcOf(msg->hwnd);
    return proc != nullptr ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A null window is accepted. Such a message belongs to no window, and DispatchMessageA does
    // nothing with it, so the loop has to handle it itself.
    if (hwnd != nullptr && !IsWindow(hwnd)) return FALSE;
    platform_internal::Post(hwnd, msg, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    auto& q = Queue();
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        // Raises the flag without touching posted messages, which are still delivered first. A
        // second call before the quit is taken replaces the exit code.
        q.quitPending = true;
        q.quitCode = exitCode;
    }
    q.posted.notify_all();
}

BOOL WaitMessage()
{
    // Wakes on an SDL event or on a message posted from any thread.
    for (;;) {
        PumpSdlEvents();
        if (QueueHasWork()) return TRUE;
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
            SDL_Event event;
            // The wait removes the event from SDL's queue, so it must be translated here or it
            // would be lost. SDL does not see `posted`, so the 10 ms limit bounds how long a
            // message from another thread goes unnoticed.
            if (SDL_WaitEventTimeout(&event, 10) != 0) platform_internal::TranslateSdlEvent(event);
        } else {
            auto& q = Queue();
            std::unique_lock<std::mutex> lock(q.mutex);
            // Needs no predicate: after a notification, a timeout or a spurious wakeup, the loop
            // checks the queue again.
            q.posted.wait_for(lock, std::chrono::milliseconds(10));
        }
    }
}

namespace platform_testing {

void SetActive(bool active) { platform_internal::ActivateApplication(active); }

// Leaves the active state alone; only SetActive or a focus event changes that.
void ResetMessageQueue()
{
    auto& q = Queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.messages.clear();
    q.quitPending = false;
    q.quitCode = 0;
}

// A pending quit is not counted, as it is not an entry in the queue.
std::size_t PendingMessageCount()
{
    auto& q = Queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return q.messages.size();
}

}  // namespace platform_testing
