// Keyboard state by virtual-key code, and the cursor.
#include <SDL2/SDL.h>

#include <array>
#include <atomic>
#include <mutex>

#include "platform/win32/Win32.h"
#include "platform/win32/Win32Testing.h"
#include "platform/win32/WindowInternal.h"

namespace {

// Guards g_keys only; the two cursor variables below are used without it.
std::mutex g_keysMutex;
std::array<BYTE, 256> g_keys{};
int g_cursorCount = 0;
bool g_cursorSet = true;  // the class cursor is in place until SetCursor(NULL)

void ApplyCursorVisibility()
{
    // Before SDL video is up the request is only remembered in the two variables, and takes effect
    // at the next call made once video runs.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_ShowCursor(g_cursorCount >= 0 && g_cursorSet ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

namespace platform_internal {

void SetKeyState(int virtualKey, bool down)
{
    if (virtualKey <= 0 || virtualKey > 255) return;
    std::lock_guard<std::mutex> lock(g_keysMutex);
    // Only the high bit is used, as in the Win32 key table; the low toggle bit stays clear.
    g_keys[static_cast<std::size_t>(virtualKey)] = down ? 0x80 : 0x00;
}

// Gives 0 for a key without a mapping, which PostKey takes as a sign to ignore the event. Letters
// map by offset: SDLK_c is two past SDLK_a and gives 'C'. Left and right modifiers get their own
// codes here; PostKey maintains the codes that cover both sides.
int VirtualKeyOf(int sdlKeycode)
{
    // Letters and digits follow the keyboard layout, as virtual keys do.
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return 'A' + (sdlKeycode - SDLK_a);
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return '0' + (sdlKeycode - SDLK_0);
    switch (sdlKeycode) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_LSHIFT: return VK_LSHIFT;
    case SDLK_RSHIFT: return VK_RSHIFT;
    case SDLK_LCTRL: return VK_LCONTROL;
    case SDLK_RCTRL: return VK_RCONTROL;
    case SDLK_LALT: return VK_LMENU;
    case SDLK_RALT: return VK_RMENU;
    default: return 0;
    }
}

}  // namespace platform_internal

BOOL GetKeyboardState(BYTE* keys)
{
    if (keys == nullptr) return FALSE;
    std::lock_guard<std::mutex> lock(g_keysMutex);
    std::copy(g_keys.begin(), g_keys.end(), keys);
    return TRUE;
}

// Mouse buttons are asked of SDL, while keys come from the table, which changes as SDL events are
// translated. A key pressed since the last pump is therefore not seen yet. A held key gives
// 0x8000, which is negative as a short, so testing the bit and testing the sign both work.
short GetAsyncKeyState(int virtualKey)
{
    Uint32 mask = 0;
    if (virtualKey == VK_LBUTTON) mask = SDL_BUTTON_LMASK;
    else if (virtualKey == VK_RBUTTON) mask = SDL_BUTTON_RMASK;
    else if (virtualKey == VK_MBUTTON) mask = SDL_BUTTON_MMASK;
    if (mask != 0) {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
        return (SDL_GetMouseState(nullptr, nullptr) & mask) != 0 ? static_cast<short>(0x8000) : 0;
    }
    if (virtualKey <= 0 || virtualKey > 255) return 0;
    std::lock_guard<std::mutex> lock(g_keysMutex);
    return (g_keys[static_cast<std::size_t>(virtualKey)] & 0x80) != 0 ? static_cast<short>(0x8000) : 0;
}

// Calls are counted, not switched: from 0, two hides give -2, and one show then gives -1, still
// hidden. The cursor returns at 0.
int ShowCursor(BOOL show)
{
    g_cursorCount += show ? 1 : -1;
    ApplyCursorVisibility();
    return g_cursorCount;
}

// Only whether the handle is null affects the screen; no cursor image is changed. The first call
// returns null even though the cursor counts as set at the start.
HCURSOR SetCursor(HCURSOR cursor)
{
    static HCURSOR current = nullptr;
    HCURSOR previous = current;
    current = cursor;
    g_cursorSet = cursor != nullptr;
    ApplyCursorVisibility();
    return previous;
}

BOOL GetCursorPos(POINT* point)
{
    if (point == nullptr) return FALSE;
    int x = 0;
    int y = 0;
    // Without SDL video the position is reported as 0,0 and the call still succeeds.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_GetGlobalMouseState(&x, &y);
    *point = POINT{x, y};
    return TRUE;
}

// Moves the point by the window's top left corner: with the window at 100,50, the screen point
// 130,70 becomes 30,20. On failure the point is left untouched.
BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    RECT rect{};
    if (point == nullptr || !GetWindowRect(hwnd, &rect)) return FALSE;
    point->x -= rect.left;
    point->y -= rect.top;
    return TRUE;
}

namespace platform_testing {

void SetKeyDown(int virtualKey, bool down) { platform_internal::SetKeyState(virtualKey, down); }

// Releases the keys only; the cursor count and the cursor handle carry over.
void ClearKeyboard()
{
    std::lock_guard<std::mutex> lock(g_keysMutex);
    g_keys.fill(0);
}

int CursorDisplayCount() { return g_cursorCount; }

}  // namespace platform_testing
