// A hidden 800x600 window to draw into, and a device on it.
#pragma once

#include "platform/d3d8/D3D8.h"
#include "platform/win32/Win32.h"

// Created once per test process; SDL's offscreen driver in the test runs.
HWND DrawingWindow();

// A windowed device with a back buffer of the given size and a D16 depth buffer.
IDirect3DDevice8* MakeDevice(UINT width = 800, UINT height = 600);
