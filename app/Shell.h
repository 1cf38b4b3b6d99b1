// The application shell: entry point, main window, message loop and the
// ordered start-up and shut-down of the engine and the game.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/win32/Win32.h"

struct ShellState {
    HINSTANCE instance = nullptr;
    HWND mainWindow = nullptr;
    std::uint32_t active = 0;           // last wParam of WM_ACTIVATEAPP
    std::uint32_t startedWindowed = 0;  // the save's windowed word at start-up; Alt+Enter leaves it
    std::int32_t cursorDisplayCount = 0;
    // Set when the start-up is done and the message loop begins.
    bool started = false;
    // Set when the shut-down begins: later messages reach no manager.
    bool shutDown = false;
    // Told each step of the shut-down, for tests and VSK_TRACE runs.
    std::function<void(const char* step)> trace;
    // Told the game's new state whenever a frame step changed it (VSK_TRACE runs).
    std::function<void(std::int32_t state)> stateTrace;
    // Told world mode's or marathon's new phase whenever a frame step changed
    // it, or entered the mode (VSK_TRACE runs).
    std::function<void(std::int32_t phase)> phaseTrace;
    // Told the play field's new state, and its pause switched on (1) or off
    // (0), whenever a frame step of world mode, marathon or the attract demo
    // changed them (VSK_TRACE runs).
    std::function<void(std::int32_t playState)> playTrace;
    std::function<void(std::int32_t paused)> pauseTrace;
    // Told the back buffer's size at the first frame step and whenever a step
    // changed it (VSK_TRACE runs).
    std::function<void(unsigned width, unsigned height)> backBufferTrace;
    unsigned tracedWidth = 0;
    unsigned tracedHeight = 0;
};

ShellState& Shell();

int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showCommand);
int CreateMainWindow(HINSTANCE instance, int showCommand);
LRESULT MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// One pass of the message loop, and what it did.
enum class LoopAction { Dispatched, Stepped, Waited, Quit };
LoopAction RunMessageLoopOnce(int* exitCode);
int RunMessageLoop();

inline constexpr const char* WINDOW_CLASS_NAME = "VSK";
inline constexpr const char* WINDOW_CAPTION = "転珠（1.0.1.1）";
inline constexpr int CLIENT_WIDTH = 800;
inline constexpr int CLIENT_HEIGHT = 600;
