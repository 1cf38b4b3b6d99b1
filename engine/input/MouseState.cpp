/*
 * Holds one mouse record, created on first use, and seeds its buttons and client position from the
 * system when given a window.
 */
#include "engine/input/MouseState.h"

#include "platform/win32/Win32.h"

namespace {
MouseState* g_mouseState = nullptr;
}

MouseState* MouseState::Instance()
{
    if (g_mouseState == nullptr) g_mouseState = new MouseState();
    return g_mouseState;
}

void MouseState::DestroyInstance()
{
    delete g_mouseState;
    // Cleared so that a later Instance() builds a new object.
    g_mouseState = nullptr;
}

MouseState::MouseState() { GetCursorPos(&screenPosition); }

void MouseState::Init(HWND hwnd)
{
    window = hwnd;
    struct Button {
        int virtualKey;
        std::uint32_t* released;
        std::uint32_t* held;
    };
    const Button buttons[] = {{VK_LBUTTON, &leftReleased, &leftHeld},
                              {VK_RBUTTON, &rightReleased, &rightHeld},
                              {VK_MBUTTON, &middleReleased, &middleHeld}};
    for (const Button& b : buttons) {
        // Called once per button because the call itself resets bit 0; the sign bit means down
        // now.
        const short state = GetAsyncKeyState(b.virtualKey);
        *b.released = (state & 1) != 0 ? 1 : 0;
        *b.held = state < 0 ? 1 : 0;
    }
    POINT p{0, 0};
    GetCursorPos(&p);
    ScreenToClient(hwnd, &p);
    x = p.x;
    y = p.y;
}

// Keeps only the direction: 120 gives 1, -240 gives -1.
void MouseState::SetWheel(short delta) { wheel = delta > 0 ? 1 : (delta < 0 ? -1 : 0); }
