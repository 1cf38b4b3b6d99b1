// Windows on SDL2. The game has one window; the code allows a few.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/Win32.h"
#include "platform/win32/WindowInternal.h"

// The record behind a window handle. It outlives the SDL window: after DestroyWindow, sdl is null
// and destroyed is true, while the record stays in the registry.
struct HWND__ {
    SDL_Window* sdl = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HCURSOR classCursor = nullptr;
    // What ShowWindow last did, not what SDL or the desktop reports.
    bool visible = false;
    bool destroyed = false;
};

namespace {

// Windows stay in creation order, which MainWindow relies on. Each is held by pointer, so a handle
// stays valid when the vector grows.
struct WindowRegistry {
    std::map<std::string, WNDCLASSA> classes;
    std::vector<std::unique_ptr<HWND__>> windows;  // kept until exit so stale handles stay safe to test
};

WindowRegistry& Registry()
{
    static WindowRegistry registry;
    return registry;
}

bool IsWindowlessDriver(const char* driver)
{
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Whether SDL_VIDEODRIVER names the driver (it may list several, comma-separated).
bool ChosenByName(const char* driver)
{
    const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (chosen == nullptr) return false;
    const std::string list = chosen;
    std::size_t from = 0;
    while (from <= list.size()) {
        // Without a further comma the entry runs to the end of the list. For "x11,dummy" the first
        // round takes 3 characters from 0, the second 5 from 4; then from is 10, past the size of
        // 9, and the loop ends.
        const std::size_t comma = std::min(list.find(',', from), list.size());
        if (SDL_strcasecmp(list.substr(from, comma - from).c_str(), driver) == 0) return true;
        from = comma + 1;
    }
    return false;
}

// The gate for nearly every call here: false for null and for a window already destroyed, so the
// callers may use hwnd->sdl after it.
bool IsLive(HWND hwnd)
{
    if (hwnd == nullptr || hwnd->destroyed) return false;
    const auto& windows = Registry().windows;
    return std::any_of(windows.begin(), windows.end(), [hwnd](const auto& w) { return w.get() == hwnd; });
}

}  // namespace

namespace platform_internal {

bool EnsureVideo()
{
    // Set only after full success, so a failed start is tried again at the next call.
    static bool started = false;
    if (started) return true;
    // Has to come before SDL starts video, because the settings are read when the GL driver loads.
    TuneForSoftwareRendering();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "vsk1000: the window cannot be shown: %s\n", SDL_GetError());
        return false;
    }
    // With no display SDL falls back on a driver without one by itself; only
    // a run that asks for it by name (tests, benchmarks) plays unseen.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsWindowlessDriver(driver) && !ChosenByName(driver)) {
        // Only chooses the wording of the message: a display variable that is set but did not
        // help, or none set at all.
        const bool named = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
        std::fprintf(stderr, "vsk1000: no display found (%s), so the window cannot be shown\n",
                     named ? "the one that DISPLAY or WAYLAND_DISPLAY names does not answer"
                           : "neither DISPLAY nor WAYLAND_DISPLAY is set");
        // Undoes the start above, so that a later call begins afresh instead of finding the
        // windowless driver running.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Reached once per process because of the flag below, so SDL_Quit is registered a single time.
    std::atexit(SDL_Quit);
    started = true;
    return true;
}

SDL_Window* SdlWindowOf(HWND hwnd) { return IsLive(hwnd) ? hwnd->sdl : nullptr; }

// The oldest window not yet destroyed; when it goes, the next oldest takes its place.
HWND MainWindow()
{
    for (const auto& w : Registry().windows) {
        if (!w->destroyed) return w.get();
    }
    return nullptr;
}

WNDPROC WindowProcOf(HWND hwnd) { return IsLive(hwnd) ? hwnd->proc : nullptr; }

}  // namespace platform_internal

HICON LoadIconA(HINSTANCE, const char*) { return nullptr; }
// The name pointer itself becomes the handle. IDC_ARROW is the number 32512 made into a pointer,
// so it gives a handle that differs from null, and nothing here may read text through it.
HCURSOR LoadCursorA(HINSTANCE, const char* name) { return reinterpret_cast<HCURSOR>(const_cast<char*>(name)); }
void* GetStockObject(int) { return nullptr; }
HMODULE GetModuleHandleA(const char*) { return nullptr; }

ATOM RegisterClassA(const WNDCLASSA* wc)
{
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr) return 0;
    auto& classes = Registry().classes;
    // A second registration under the same name fails and leaves the first as it was.
    if (classes.count(wc->lpszClassName) != 0) return 0;
    classes[wc->lpszClassName] = *wc;
    // The number of classes so far: the first gets 1, so a success differs from the 0 of a
    // failure.
    return static_cast<ATOM>(classes.size());
}

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, void*)
{
    auto& registry = Registry();
    auto found = className != nullptr ? registry.classes.find(className) : registry.classes.end();
    // An unknown class fails before SDL video is started.
    if (found == registry.classes.end()) return nullptr;
    if (!platform_internal::EnsureVideo()) return nullptr;

    // Created hidden in every case; ShowWindow below brings it up if the style asks for it, after
    // the procedure has had WM_CREATE.
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL;
    // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is compared. WS_POPUPWINDOW
    // carries WS_BORDER alone and therefore gets a borderless window.
    if ((style & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
    const char* title = windowName != nullptr ? windowName : "";
    SDL_Window* sdl = SDL_CreateWindow(title, x, y, std::max(width, 1), std::max(height, 1), flags);
    if (sdl == nullptr) return nullptr;
    platform_internal::KeepDriverLoaded();

    auto window = std::make_unique<HWND__>();
    window->sdl = sdl;
    window->proc = found->second.lpfnWndProc;
    window->style = style;
    window->exStyle = exStyle;
    window->classCursor = found->second.hCursor;
    HWND hwnd = window.get();
    // Must come before WM_CREATE is sent: SendMessageA finds the procedure only for a window in
    // the registry.
    registry.windows.push_back(std::move(window));
    SendMessageA(hwnd, WM_CREATE, 0, 0);
    if ((style & WS_VISIBLE) != 0) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

BOOL IsWindow(HWND hwnd) { return IsLive(hwnd) ? TRUE : FALSE; }

BOOL DestroyWindow(HWND hwnd)
{
    if (!IsLive(hwnd)) return FALSE;
    // As on Windows: the procedure gets WM_DESTROY at once, and the messages
    // still posted to the window go with it.
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    // The procedure may itself have called DestroyWindow while handling WM_DESTROY; the inner call
    // then did all the work, and going on would release the SDL window twice.
    if (!IsLive(hwnd)) return TRUE;
    // Marked dead before the teardown, so from here on no message reaches the procedure and
    // lookups of this window give null.
    hwnd->destroyed = true;
    platform_internal::DropPostedMessagesOf(hwnd);
    // The context goes while the SDL window it was made for still exists.
    platform_internal::DeleteWindowContext(hwnd->sdl);
    SDL_DestroyWindow(hwnd->sdl);
    hwnd->sdl = nullptr;
    return TRUE;
}

// The result is whether the window was visible before, not whether the call worked. Any command
// but SW_HIDE shows and raises the window.
BOOL ShowWindow(HWND hwnd, int command)
{
    if (!IsLive(hwnd)) return FALSE;
    const BOOL wasVisible = hwnd->visible ? TRUE : FALSE;
    if (command == SW_HIDE) {
        SDL_HideWindow(hwnd->sdl);
        hwnd->visible = false;
    } else {
        SDL_ShowWindow(hwnd->sdl);
        SDL_RaiseWindow(hwnd->sdl);
        hwnd->visible = true;
        // A window of ours that is shown becomes the active one, as on Windows.
        platform_internal::ActivateApplication(true);
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) { return IsLive(hwnd) && hwnd->visible ? TRUE : FALSE; }

// The rectangle stays as given, since a window without a frame of its own needs no room beyond its
// client area.
BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) { return rect != nullptr ? TRUE : FALSE; }

// The SWP_NO flags switch a step off, the others switch one on. The z-order handle is ignored.
BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags)
{
    if (!IsLive(hwnd)) return FALSE;
    if ((flags & SWP_NOMOVE) == 0) SDL_SetWindowPosition(hwnd->sdl, x, y);
    if ((flags & SWP_NOSIZE) == 0) SDL_SetWindowSize(hwnd->sdl, std::max(cx, 1), std::max(cy, 1));
    if ((flags & SWP_FRAMECHANGED) != 0) {
        // The border follows the stored style, so a style changed through SetWindowLongA shows
        // only after a call with SWP_FRAMECHANGED.
        SDL_SetWindowBordered(hwnd->sdl, (hwnd->style & WS_CAPTION) == WS_CAPTION ? SDL_TRUE : SDL_FALSE);
    }
    if ((flags & SWP_SHOWWINDOW) != 0) ShowWindow(hwnd, SW_SHOW);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    if (!IsLive(hwnd) || rect == nullptr) return FALSE;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(hwnd->sdl, &w, &h);
    *rect = RECT{0, 0, w, h};
    return TRUE;
}

// Right and bottom lie just past the window: at x 100 with width 800, right is 900.
BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    if (!IsLive(hwnd) || rect == nullptr) return FALSE;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    SDL_GetWindowPosition(hwnd->sdl, &x, &y);
    SDL_GetWindowSize(hwnd->sdl, &w, &h);
    *rect = RECT{x, y, x + w, y + h};
    return TRUE;
}

// Gives 0 for a dead window and for any index but the two styles, so 0 alone does not tell a
// failure from an empty style.
LONG GetWindowLongA(HWND hwnd, int index)
{
    if (!IsLive(hwnd)) return 0;
    if (index == GWL_STYLE) return static_cast<LONG>(hwnd->style);
    if (index == GWL_EXSTYLE) return static_cast<LONG>(hwnd->exStyle);
    return 0;
}

// Only stores the value and returns the old one; SDL is not told here. Other indexes change
// nothing.
LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    if (!IsLive(hwnd)) return 0;
    const LONG old = GetWindowLongA(hwnd, index);
    if (index == GWL_STYLE) hwnd->style = static_cast<DWORD>(value);
    if (index == GWL_EXSTYLE) hwnd->exStyle = static_cast<DWORD>(value);
    return old;
}

HMENU GetMenu(HWND) { return nullptr; }

// Calls the procedure directly on the caller's thread, past the message queue, and returns its
// answer. The procedure may send further messages or destroy the window before this returns.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = platform_internal::WindowProcOf(hwnd);
    return proc != nullptr ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM, LPARAM)
{
    switch (msg) {
    case WM_CLOSE:
        // Closing destroys the window by default, so a procedure that wants to keep it open has to
        // handle WM_CLOSE itself.
        DestroyWindow(hwnd);
        return 0;
    case WM_SETCURSOR:
        // Over the client area the class cursor comes back.
        if (IsLive(hwnd)) SetCursor(hwnd->classCursor);
        return 0;
    default:
        return 0;
    }
}
