// The main window and its procedure.
#include "app/Lifecycle.h"
#include "app/Shell.h"
#include "engine/graphics/Graphics.h"
#include "engine/input/MouseState.h"

// The state is built on the first call, so main() can set the trace hooks before WinMain runs.
ShellState& Shell()
{
    static ShellState shell;
    return shell;
}

int CreateMainWindow(HINSTANCE instance, int)
{
    ShellState& shell = Shell();
    shell.instance = instance;

    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(101));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = WINDOW_CLASS_NAME;
    RegisterClassA(&wc);

    HWND hwnd = CreateWindowExA(0, WINDOW_CLASS_NAME, WINDOW_CAPTION, WS_POPUPWINDOW, 0, 0, CLIENT_WIDTH,
                                CLIENT_HEIGHT, nullptr, nullptr, instance, nullptr);
    if (hwnd == nullptr) return 0;
    shell.mainWindow = hwnd;

    ShowWindow(hwnd, SW_HIDE);
    // The window was created with 800 x 600 as its outer size. This works out the outer size that
    // leaves a client area of 800 x 600: with a border of one pixel the rectangle becomes -1, -1,
    // 801, 601, so the window grows to 802 x 602.
    RECT rect{0, 0, CLIENT_WIDTH, CLIENT_HEIGHT};
    AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), GetMenu(hwnd) != nullptr,
                       static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
    SetWindowPos(hwnd, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Holds only until WinMain has loaded the save and copies its windowed word here.
    shell.startedWindowed = 0;
    return 1;
}

// Cases that break still reach DefWindowProcA at the end; those that return 0 keep the message
// from it. The first messages arrive inside CreateWindowExA, before shell.mainWindow is set, so
// the window is addressed by hwnd here.
LRESULT MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ShellState& shell = Shell();
    if (shell.shutDown) {
        // The managers are gone: only the window's own handling is left.
        if (msg == WM_DESTROY || msg == WM_ERASEBKGND) return 0;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    MouseState* mouse = nullptr;
    switch (msg) {
    case WM_DESTROY: ShutDown(); return 0;
    case WM_CLOSE: PostMessageA(hwnd, WM_DESTROY, 0, 0); break;
    case WM_ERASEBKGND: return 0;
    case WM_ACTIVATEAPP: OnActivateApp(wParam); break;
    case WM_SETCURSOR:
        if (shell.startedWindowed == 0) SetCursor(nullptr);
        break;
    case WM_NCMOUSEMOVE:
        MouseState::Instance()->outsideClient = 1;
        // ShowCursor returns the new display count, and the cursor shows while that is 0 or more.
        // From 0, the first move in the client area brings it to -1 and further moves leave it
        // alone; the first move over the frame brings it back to 0. Without the tests the count
        // would drift with every move.
        if (shell.cursorDisplayCount < 0) shell.cursorDisplayCount = ShowCursor(TRUE);
        break;
    case WM_MOUSEMOVE:
        mouse = MouseState::Instance();
        mouse->outsideClient = 0;
        if (shell.cursorDisplayCount >= 0) shell.cursorDisplayCount = ShowCursor(FALSE);
        // The macros keep the sign, so a position left of or above the client area stays negative.
        mouse->x = GET_X_LPARAM(lParam);
        mouse->y = GET_Y_LPARAM(lParam);
        break;
    case WM_SYSKEYDOWN:
        // Alt+Enter once per press: a held key repeats, and each toggle re-creates the device.
        if (wParam == VK_RETURN && (lParam & KEY_PREVIOUS_STATE_BIT) == 0) Graphics::Instance()->ToggleFullScreen();
        break;
    case WM_LBUTTONDOWN: MouseState::Instance()->leftHeld = 1; break;
    case WM_RBUTTONDOWN: MouseState::Instance()->rightHeld = 1; break;
    case WM_MBUTTONDOWN: MouseState::Instance()->middleHeld = 1; break;
    case WM_LBUTTONUP:
        mouse = MouseState::Instance();
        // The release marks are only set here, never cleared. The left button alone also gets a
        // click mark, set on release rather than on press.
        mouse->leftReleased = 1;
        mouse->leftClicked = 1;
        mouse->leftHeld = 0;
        break;
    case WM_RBUTTONUP:
        mouse = MouseState::Instance();
        mouse->rightReleased = 1;
        mouse->rightHeld = 0;
        break;
    case WM_MBUTTONUP:
        mouse = MouseState::Instance();
        mouse->middleReleased = 1;
        mouse->middleHeld = 0;
        break;
    case WM_MOUSEWHEEL: MouseState::Instance()->SetWheel(GET_WHEEL_DELTA_WPARAM(wParam)); break;
    default: break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
