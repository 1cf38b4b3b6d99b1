// The one owner of Direct3D: device, frame clear and present, device loss,
// resolution and window/full-screen changes.
#pragma once

#include <cstdint>

#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/TextCanvas.h"
#include "platform/d3d8/D3D8.h"
#include "platform/win32/Win32Types.h"

// Process-wide device state, read directly by the drawing code. The device
// is null before creation and after shut-down (or a failed toggle).
extern IDirect3D8* g_direct3D;
extern IDirect3DDevice8* g_device;
extern D3DPRESENT_PARAMETERS g_presentParameters;
extern D3DDISPLAYMODE g_desktopMode;
extern D3DFORMAT g_fullScreenFormat;
// The format of every texture and image surface the texture cache makes.
extern D3DFORMAT g_textureFormat;
extern std::uint32_t g_windowed;
extern HWND g_window;

// Back-buffer sizes tried in order.
struct ModeSize {
    UINT width;
    UINT height;
};

class Graphics {
public:
    static Graphics* Instance();

    // 0 on success, E_FAIL on failure.
    HRESULT Create(HWND window, std::uint32_t windowed);
    // 1 found (the display mode and the screen scale are set), 0 not.
    int FindDisplayMode(UINT width, UINT height, D3DFORMAT format);
    HRESULT SetupDeviceState();
    // 1 when the device can draw.
    int CheckDevice();
    void Clear(int withTarget);
    // 1 presented, 0 not.
    int Present();
    void ChangeResolution();
    // 1 on success, E_FAIL on failure.
    HRESULT ToggleFullScreen();
    // The message band: a translucent strip at the top or the bottom (kind 1
    // the slim one) with the message canvas's text. 0 on a skipped frame.
    int DrawMessageBand(int atTop, int kind, float fade);
    // Types the next character (or all) of a code page 932 text and draws the
    // band: 1 once the whole text shows; 0 on a skipped frame or while typing.
    int TypeMessage(const char* text, int atTop, int kind, int allAtOnce, float fade);
    int IsMessageComplete(const char* text);
    void ClearMessage();

    // Tears everything down and deletes the singleton.
    void Shutdown();

    D3DDISPLAYMODE displayMode{};
    SpriteRenderer sprites;
    TextCanvas messageCanvas;
    TextCanvas secondCanvas;
    D3DVIEWPORT8 viewport{};
    IDirect3DSurface8* mainDepthSurface = nullptr;
    IDirect3DSurface8* smallDepthSurface = nullptr;
    IDirect3DTexture8* renderTargetTexture = nullptr;
    IDirect3DTexture8* managedTexture = nullptr;

private:
    Graphics() = default;
    ~Graphics();
    void ChooseFormats(D3DDEVTYPE type);
    int SearchModes();
    void ReleaseDeviceObjects();
    void RestoreDeviceObjects();
    void EndProgram();
};
