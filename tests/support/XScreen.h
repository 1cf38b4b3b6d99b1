// The test's own connection to an X server: it finds the game's window,
// captures what it shows and sends real input through the XTEST extension,
// so the game gets the same X events a player's keyboard and mouse make.
// Key names are X keysyms (<X11/keysym.h>: XK_Return, XK_Up, ...).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

// Pixels 0x00RRGGBB, top row first.
struct ScreenCapture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool Empty() const { return pixels.empty(); }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    // Pixels that are not pure black.
    int NonBlack() const;
    // How many different colours it holds.
    int Colours() const;
    // Encoded as PNG, to look at when a test fails.
    std::vector<unsigned char> Png() const;
    bool WritePng(const std::string& path) const;
};

class XScreen {
public:
    using WindowId = unsigned long;
    using KeySym = unsigned long;

    explicit XScreen(const std::string& display);
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    // Connected, and the server has XTEST.
    bool Ready() const { return display_ != nullptr && hasXTest_; }
    const std::string& Failure() const { return failure_; }

    // The shown top-level window of the process (by _NET_WM_PID), waiting
    // for it up to the timeout; 0 when there is none.
    WindowId WaitForWindowOf(pid_t pid, std::chrono::milliseconds timeout);
    // The window's size; false when it is gone.
    bool WindowSize(WindowId window, int* width, int* height);

    // Gives the window the keyboard focus and puts the pointer in its
    // middle, as a window manager and a player would.
    void Focus(WindowId window);

    // What the window shows (its part on the screen); empty when it is gone.
    ScreenCapture Capture(WindowId window);
    // The whole screen.
    ScreenCapture CaptureScreen();

    void PressKey(KeySym key);
    void ReleaseKey(KeySym key);
    // Press, hold, release: held over a few game ticks so that a tick's poll
    // sees it down, also when a slow frame delays the next poll.
    void TapKey(KeySym key, std::chrono::milliseconds hold = std::chrono::milliseconds(300));
    // Mouse movement by (dx, dy), as a mouse reports it; the game's mouse
    // device (SDL's relative mode) gets every step in full.
    void MoveMouseBy(int dx, int dy);
    // Buttons 1 left, 2 middle, 3 right; 4 and 5 are the wheel's up and down.
    void PressButton(int button);
    void ReleaseButton(int button);
    void ClickButton(int button, std::chrono::milliseconds hold = std::chrono::milliseconds(300));

private:
    ScreenCapture CaptureRoot(int x, int y, int width, int height);
    _XDisplay* display_ = nullptr;
    bool hasXTest_ = false;
    std::chrono::steady_clock::time_point lastMotion_{};
    std::chrono::steady_clock::time_point lastKeyRelease_{};
    std::string failure_;
};
