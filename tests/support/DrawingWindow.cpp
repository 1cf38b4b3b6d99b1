/*
 * Keeps one shared window in a function static and builds Direct3D 8 devices on it. Each
 * MakeDevice call fetches the window through DrawingWindow, so devices with different back buffer
 * sizes still sit on the same one.
 */
#include "tests/support/DrawingWindow.h"

namespace {

LRESULT Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(hwnd, msg, wParam, lParam); }

}  // namespace

HWND DrawingWindow()
{
    static HWND window = nullptr;
    // The handle stays non-null after its window is destroyed, so IsWindow decides whether to
    // reuse it or create another.
    if (window != nullptr && IsWindow(window)) return window;
    WNDCLASSA wc{};
    wc.lpfnWndProc = Procedure;
    wc.lpszClassName = "VSK_DRAWING_TEST";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, wc.lpszClassName, "drawing", WS_POPUPWINDOW, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                             nullptr);
    return window;
}

IDirect3DDevice8* MakeDevice(UINT width, UINT height)
{
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (d3d == nullptr) return nullptr;
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_COPY_VSYNC;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    // Starts null, so a CreateDevice that sets nothing gives the caller null.
    IDirect3DDevice8* device = nullptr;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, DrawingWindow(), D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device);
    d3d->Release();
    return device;
}
