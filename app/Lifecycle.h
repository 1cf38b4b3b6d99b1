// What the window procedure does on activation and at the end.
#pragma once

#include "platform/win32/Win32Types.h"

void OnActivateApp(WPARAM wParam);
// The ordered shut-down; runs once.
void ShutDown();
