// The one owner of Direct3D: device, frame clear and present, device loss,
// resolution and window/full-screen changes.
#pragma once

#include <cstdint>

#include "engine/graphics/SpriteRenderer.h"
#include "platform/d3d8/D3D8.h"
#include "platform/win32/Win32Types.h"

// The device, read directly by the drawing code; null before creation and after shut-down.
extern IDirect3DDevice8* g_device;

class Graphics {
public:
    static Graphics* Instance();

    // 0 on success, E_FAIL on failure.
    HRESULT Create(HWND window, std::uint32_t windowed);
    // 1 when the device can draw.
    int CheckDevice();
    void Clear(int withTarget);
    // 1 presented, 0 not.
    int Present();
    HRESULT ToggleFullScreen();
    void ChangeResolution();
    // Tears everything down and deletes the singleton.
    void Shutdown();

    SpriteRenderer sprites;

private:
    Graphics() = default;
};
