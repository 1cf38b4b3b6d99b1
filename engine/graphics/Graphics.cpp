// Until drawing is built there is no device: nothing is drawn.
#include "engine/graphics/Graphics.h"

IDirect3DDevice8* g_device = nullptr;

namespace {
Graphics* g_graphics = nullptr;
}

Graphics* Graphics::Instance()
{
    if (g_graphics == nullptr) g_graphics = new Graphics();
    return g_graphics;
}

HRESULT Graphics::Create(HWND, std::uint32_t) { return S_OK; }
int Graphics::CheckDevice() { return g_device != nullptr ? 1 : 0; }
void Graphics::Clear(int) {}
int Graphics::Present() { return g_device != nullptr ? 1 : 0; }
HRESULT Graphics::ToggleFullScreen() { return S_OK; }
void Graphics::ChangeResolution() {}

void Graphics::Shutdown()
{
    delete g_graphics;
    g_graphics = nullptr;
}
