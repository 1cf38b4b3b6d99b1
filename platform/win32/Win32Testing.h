// Hooks that let tests drive the platform stand-in without a desktop.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/Win32Types.h"

namespace platform_testing {

// Keyboard state as GetKeyboardState reports it.
void SetKeyDown(int virtualKey, bool down);
void ClearKeyboard();

// Replaces the executable's folder (must end in '/'); empty restores the real one.
void SetModuleFolder(const std::string& folder);

// Where loose files are looked for in place of the working directory (must
// end in '/'), without changing the process's; empty restores it.
void SetWorkingFolder(const std::string& folder);

// Replaces Sleep; null restores the real one.
void SetSleepHook(std::function<void(DWORD)> hook);

// The next `count` thread starts fail as on a system out of threads; 0 ends it.
void FailThreadStarts(int count);

// Gives the application the focus or takes it away, as the desktop would:
// WM_ACTIVATEAPP is posted to the main window when the state changes.
void SetActive(bool active);

// The display count that ShowCursor keeps.
int CursorDisplayCount();

// Drops every posted message and a pending quit.
void ResetMessageQueue();
std::size_t PendingMessageCount();

// Message-box texts shown so far, newest last (caption, then text).
struct ShownMessageBox {
    std::string caption;
    std::string text;
};
const std::vector<ShownMessageBox>& ShownMessageBoxes();

}  // namespace platform_testing
