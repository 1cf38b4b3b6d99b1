// Shared between the pieces of the stand-in (window, messages, input, drawing).
// The game's code never includes this.
#pragma once

#include "platform/win32/Win32.h"

struct SDL_Window;
union SDL_Event;

namespace platform_internal {

// Starts SDL's video subsystem once; false when there is no video driver.
bool EnsureVideo();

// Before the GL driver loads: the software renderer's thread count for our
// frame size unless the user set one (LP_NUM_THREADS), and the C library's
// memory kept between frames.
void TuneForSoftwareRendering();

// Keeps the GL and EGL drivers that SDL loaded in memory until the process
// ends, so that a leak report at exit can still name the drivers' own
// allocations (and the suppressions skip them).
void KeepDriverLoaded();

// The window's one GL context, made on first use (a device re-created at the
// window/full-screen toggle takes it again) and current on this thread; null
// when none can be made.
void* WindowContext(SDL_Window* window);
// Deletes the window's context before the window goes. Contexts left at exit
// are deleted before SDL shuts down, so the driver's threads end with them.
void DeleteWindowContext(SDL_Window* window);

// The SDL window behind a window handle; null for a destroyed or unknown one.
SDL_Window* SdlWindowOf(HWND hwnd);

// The first window created and not yet destroyed (the game has one).
HWND MainWindow();

// Whether the application is active (has focus, as WM_ACTIVATEAPP reported it).
bool IsApplicationActive();

// Turns one SDL event into window messages on the queue.
void TranslateSdlEvent(const SDL_Event& event);

// Appends a message to the queue (any thread).
void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Removes every posted message addressed to a window (it is being destroyed).
void DropPostedMessagesOf(HWND hwnd);

// Records a change of activation and posts WM_ACTIVATEAPP to the main window;
// nothing happens when the state does not change.
void ActivateApplication(bool active);

// Keyboard state update from a key event (main thread).
void SetKeyState(int virtualKey, bool down);

// Virtual-key code of an SDL key, 0 when the game has no use for it.
int VirtualKeyOf(int sdlKeycode);

// The window procedure of a window, or null.
WNDPROC WindowProcOf(HWND hwnd);

}  // namespace platform_internal
