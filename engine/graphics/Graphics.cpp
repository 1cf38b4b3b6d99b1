/*
 * Creates the Direct3D 8 device for the window and keeps it usable through lost devices, new
 * resolutions and the switch between window and full screen. Create picks formats and a display
 * mode, makes the device and fills it. SetupDeviceState sets the render states and makes the
 * helper surfaces, and has to run again after each reset or new device. The three later paths
 * share one order: ReleaseDeviceObjects, then the reset or the new device, then SetupDeviceState,
 * then RestoreDeviceObjects. They work on the global present parameters, the windowed flag and
 * displayMode.
 */
#include "engine/graphics/Graphics.h"

#include <cstring>

#include "engine/animation/AnimationLibrary.h"
#include "engine/graphics/LowResolution.h"
#include "engine/graphics/TextureManager.h"
#include "platform/d3dx/D3DX8.h"
#include "platform/win32/Win32.h"

IDirect3D8* g_direct3D = nullptr;
// Null when there is no device, also after a failed reset or toggle. The methods called while the
// game runs test it first.
IDirect3DDevice8* g_device = nullptr;
// Kept after creation because Reset is given the same structure again; ChangeResolution alters
// only its size.
D3DPRESENT_PARAMETERS g_presentParameters{};
D3DDISPLAYMODE g_desktopMode{};
D3DFORMAT g_fullScreenFormat = D3DFMT_UNKNOWN;
D3DFORMAT g_textureFormat = D3DFMT_UNKNOWN;
std::uint32_t g_windowed = 0;
HWND g_window = nullptr;

namespace {

Graphics* g_graphics = nullptr;

// In order of preference: the first format the adapter accepts is used. The same holds for the
// texture and depth lists.
constexpr D3DFORMAT FULL_SCREEN_FORMATS[] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                                             D3DFMT_R5G6B5};
constexpr D3DFORMAT TEXTURE_FORMATS[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4,
                                         D3DFMT_X1R5G5B5, D3DFMT_A8R3G3B2, D3DFMT_X4R4G4B4};
constexpr D3DFORMAT DEPTH_FORMATS[] = {D3DFMT_D16_LOCKABLE, D3DFMT_D32,  D3DFMT_D15S1,  D3DFMT_D24S8,
                                       D3DFMT_D16,          D3DFMT_D24X8, D3DFMT_D24X4S4};
constexpr ModeSize NORMAL_MODES[] = {{800, 600}, {640, 480}};
constexpr ModeSize LOW_RESOLUTION_MODES[] = {{400, 300}, {512, 384}, {640, 480}, {800, 600}};

constexpr UINT RENDER_TEXTURE_SIZE = 256;
// This is 1 / 800, so a mode 800 wide has scale 1.0, 640 gives 0.8 and 400 gives 0.5.
constexpr float SCALE_PER_PIXEL = 0.00125f;
// The multithreaded flag makes Direct3D guard the device with its own lock, at some cost in speed.
constexpr DWORD CREATE_FLAGS = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;
constexpr DWORD WINDOWED_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU;

constexpr const char* DEEP_COLOUR_CAPTION = "ウィンドウモード";
constexpr const char* DEEP_COLOUR_TEXT =
    "画面モードが24Bitの場合、ウィンドウモードでは動作しません。\n16Bit/32Bitに設定後に起動してください。";
constexpr const char* HARDWARE_FAILED_TEXT = "HALデバイスの作成に失敗しました\nRefデバイスの作成を行います";
constexpr const char* REFERENCE_FAILED_TEXT =
    "REFデバイスの作成に失敗しました\nDirectX8.xが正しくインストールされているか確認してください。";
constexpr const char* ERROR_CAPTION = "Error";

// Takes the pointer by reference and sets it to null, so a second call does nothing. Shutdown may
// therefore follow ReleaseDeviceObjects.
template <typename T>
void ReleaseAndClear(T*& object)
{
    if (object != nullptr) object->Release();
    object = nullptr;
}

// A window shares the desktop's pixel format, while full screen uses the format ChooseFormats
// found.
D3DFORMAT ModeFormat() { return g_windowed != 0 ? g_desktopMode.Format : g_fullScreenFormat; }

}  // namespace

Graphics* Graphics::Instance()
{
    if (g_graphics == nullptr) g_graphics = new Graphics();
    return g_graphics;
}

Graphics::~Graphics() { sprites.ReleaseDeviceObjects(); }

// Stores the first full-screen and the first texture format this device type accepts. If none is
// accepted, the global keeps its earlier value.
void Graphics::ChooseFormats(D3DDEVTYPE type)
{
    for (D3DFORMAT f : FULL_SCREEN_FORMATS) {
        if (SUCCEEDED(g_direct3D->CheckDeviceType(0, type, f, f, FALSE))) {
            g_fullScreenFormat = f;
            break;
        }
    }
    for (D3DFORMAT f : TEXTURE_FORMATS) {
        if (SUCCEEDED(g_direct3D->CheckDeviceFormat(0, type, g_desktopMode.Format, 0, D3DRTYPE_TEXTURE, f))) {
            g_textureFormat = f;
            break;
        }
    }
}

// Looks for an exact match of size and format and takes the first one listed. Success also changes
// displayMode and the sprites' scale; a failed search leaves both as they were.
int Graphics::FindDisplayMode(UINT width, UINT height, D3DFORMAT format)
{
    for (UINT i = 0; i < g_direct3D->GetAdapterModeCount(0); ++i) {
        D3DDISPLAYMODE mode{};
        if (g_direct3D->EnumAdapterModes(0, i, &mode) != S_OK) continue;
        if (mode.Width != width || mode.Height != height || mode.Format != format) continue;
        displayMode = mode;
        sprites.screenScale = static_cast<float>(mode.Width) * SCALE_PER_PIXEL;
        return 1;
    }
    return 0;
}

// The first size of the current list the adapter offers.
int Graphics::SearchModes()
{
    const bool low = LowResolutionMode() != 0;
    const ModeSize* sizes = low ? LOW_RESOLUTION_MODES : NORMAL_MODES;
    const size_t count = low ? std::size(LOW_RESOLUTION_MODES) : std::size(NORMAL_MODES);
    for (size_t i = 0; i < count; ++i) {
        if (FindDisplayMode(sizes[i].width, sizes[i].height, ModeFormat()) != 0) return 1;
    }
    return 0;
}

HRESULT Graphics::Create(HWND window, std::uint32_t windowed)
{
    // The fields not set below must be zero, and the depth buffer stays off unless a format is
    // found.
    std::memset(&g_presentParameters, 0, sizeof g_presentParameters);
    g_window = window;
    g_direct3D = Direct3DCreate8(D3D_SDK_VERSION);
    if (g_direct3D == nullptr) return E_FAIL;
    g_direct3D->GetAdapterDisplayMode(0, &g_desktopMode);
    if (windowed != 0 && g_desktopMode.Format == D3DFMT_R8G8B8) {
        MessageBoxA(window, DEEP_COLOUR_TEXT, DEEP_COLOUR_CAPTION, MB_ICONERROR);
    }
    ChooseFormats(D3DDEVTYPE_HAL);

    const D3DFORMAT adapterFormat = windowed != 0 ? g_desktopMode.Format : g_fullScreenFormat;
    // A depth format must exist on the adapter and also work together with the colour format,
    // which the second call asks.
    for (D3DFORMAT d : DEPTH_FORMATS) {
        if (SUCCEEDED(g_direct3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, adapterFormat, D3DUSAGE_DEPTHSTENCIL,
                                                    D3DRTYPE_SURFACE, d)) &&
            SUCCEEDED(g_direct3D->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, adapterFormat, adapterFormat, d))) {
            g_presentParameters.AutoDepthStencilFormat = d;
            g_presentParameters.EnableAutoDepthStencil = 1;
            break;
        }
    }
    // Must be set before SearchModes, which reads it through ModeFormat.
    g_windowed = windowed;
    if (SearchModes() == 0) return E_FAIL;

    D3DPRESENT_PARAMETERS& p = g_presentParameters;
    p.BackBufferWidth = displayMode.Width;
    p.BackBufferHeight = displayMode.Height;
    p.BackBufferCount = 1;
    p.Windowed = windowed != 0 ? TRUE : FALSE;
    p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    if (windowed != 0) {
        p.SwapEffect = D3DSWAPEFFECT_COPY_VSYNC;
        // In a window the back buffer has to have the desktop's format, since Direct3D 8 does not
        // convert colours when presenting.
        p.BackBufferFormat = g_desktopMode.Format;
    } else {
        p.SwapEffect = D3DSWAPEFFECT_COPY;
        p.hDeviceWindow = window;
        p.BackBufferFormat = g_fullScreenFormat;
    }

    if (FAILED(g_direct3D->CreateDevice(0, D3DDEVTYPE_HAL, window, CREATE_FLAGS, &p, &g_device))) {
        MessageBoxA(window, HARDWARE_FAILED_TEXT, ERROR_CAPTION, MB_ICONERROR);
        // Falls back to the reference device, which draws in software. The formats are asked for
        // again because each device type gives its own answers.
        ChooseFormats(D3DDEVTYPE_REF);
        if (FAILED(g_direct3D->CreateDevice(0, D3DDEVTYPE_REF, window, CREATE_FLAGS, &p, &g_device))) {
            MessageBoxA(window, REFERENCE_FAILED_TEXT, ERROR_CAPTION, MB_ICONERROR);
            g_device = nullptr;
            return E_FAIL;
        }
    }

    viewport = D3DVIEWPORT8{0, 0, displayMode.Width, displayMode.Height, 0.0f, 1.0f};
    g_device->SetViewport(&viewport);

    g_device->BeginScene();
    g_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
    g_device->EndScene();
    g_device->Present(nullptr, nullptr, nullptr, nullptr);

    SetupDeviceState();
    sprites.CreateDeviceObjects();

    const D3DXVECTOR3 eye{0.0f, 0.0f, -100.0f};
    const D3DXVECTOR3 at{0.0f, 0.0f, 0.0f};
    // Not at right angles to the view, but D3DXMatrixLookAtLH straightens it: looking along +z,
    // the result is the same as for (0, 1, 0).
    const D3DXVECTOR3 up{0.0f, 1.0f, 1.0f};
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    g_device->SetTransform(D3DTS_VIEW, &view);

    messageCanvas.Create(window, 32, nullptr, nullptr);
    secondCanvas.Create(window, 32, nullptr, nullptr);
    return 0;
}

HRESULT Graphics::SetupDeviceState()
{
    D3DXMATRIX projection;
    // A view angle of 45 degrees (pi / 4), the 4:3 shape of the screen, and depths from 1 to 800.
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.3333334f, 1.0f, 800.0f);
    g_device->SetTransform(D3DTS_PROJECTION, &projection);

    // The texture that TextCanvas::Upload finds by this name and fills with text.
    TextureManager::Instance()->CreateBlank("MESSAGETEXTURE", 1024, 256, 2, 0);

    g_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    g_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // With depth test and depth writes off, the order of drawing alone decides what covers what.
    g_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    g_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    g_device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    g_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Plain alpha blending: a source alpha of 0.25 gives a quarter of the new colour and three
    // quarters of the old.
    g_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // While the test is off, the reference value and the comparison set below have no effect.
    g_device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    g_device->SetRenderState(D3DRS_ALPHAREF, 0);
    g_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    g_device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);

    // Texture alpha times vertex alpha, so a picture can be faded through its vertex colours.
    g_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    g_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    g_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    g_device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_ANISOTROPIC);
    g_device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_ANISOTROPIC);
    g_device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    g_device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);

    g_device->SetVertexShader(SCREEN_VERTEX_FORMAT);

    IDirect3DSurface8* backBuffer = nullptr;
    // GetRenderTarget adds a reference, so each way out from here must release backBuffer. One
    // left over would make a later Reset fail.
    HRESULT hr = g_device->GetRenderTarget(&backBuffer);
    if (FAILED(hr)) return hr;
    hr = g_device->GetDepthStencilSurface(&mainDepthSurface);
    if (FAILED(hr)) {
        backBuffer->Release();
        return hr;
    }

    // An object that cannot be made stays absent; its users cope with that.
    if (FAILED(g_device->CreateDepthStencilSurface(RENDER_TEXTURE_SIZE, RENDER_TEXTURE_SIZE,
                                                   g_presentParameters.AutoDepthStencilFormat, D3DMULTISAMPLE_NONE,
                                                   &smallDepthSurface)) ||
        FAILED(g_device->CreateTexture(RENDER_TEXTURE_SIZE, RENDER_TEXTURE_SIZE, 1, 0, g_textureFormat,
                                       D3DPOOL_MANAGED, &managedTexture)) ||
        FAILED(g_device->CreateTexture(RENDER_TEXTURE_SIZE, RENDER_TEXTURE_SIZE, 1, D3DUSAGE_RENDERTARGET,
                                       g_presentParameters.BackBufferFormat, D3DPOOL_DEFAULT,
                                       &renderTargetTexture))) {
        // The chain stops at the first failure, so the objects after it are not made either. The
        // result is still success.
        backBuffer->Release();
        return 0;
    }

    IDirect3DSurface8* target = nullptr;
    if (SUCCEEDED(renderTargetTexture->GetSurfaceLevel(0, &target))) {
        // Clears the new texture once, because its first contents are undefined. The back buffer
        // and its depth surface must be set again afterwards, or all later drawing would go into
        // the texture.
        g_device->SetRenderTarget(target, smallDepthSurface);
        g_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 0.0f, 0);
        g_device->SetRenderTarget(backBuffer, mainDepthSurface);
        target->Release();
    }
    backBuffer->Release();
    return 0;
}

// Has to run before Reset, which fails while objects in the default memory pool, such as the
// render target, are still alive.
void Graphics::ReleaseDeviceObjects()
{
    ReleaseAndClear(mainDepthSurface);
    ReleaseAndClear(smallDepthSurface);
    ReleaseAndClear(renderTargetTexture);
    ReleaseAndClear(managedTexture);
    AnimationLibrary::Instance()->ReleaseAll();
    TextureManager::Instance()->Purge(3);
    sprites.ReleaseDeviceObjects();
}

// Call only after SetupDeviceState has succeeded on a working device, as it loads the pictures
// again.
void Graphics::RestoreDeviceObjects()
{
    AnimationLibrary::Instance()->ReloadAll();
    sprites.CreateDeviceObjects();
}

// The program ends through its ordered shut-down, so the save is written;
// the request reaches the main window from any thread.
void Graphics::EndProgram() { PostMessageA(g_window, WM_DESTROY, 0, 0); }

// Returns 1 when the device can draw, after bringing it back if needed.
int Graphics::CheckDevice()
{
    if (g_device == nullptr) return 0;
    const HRESULT state = g_device->TestCooperativeLevel();
    if (SUCCEEDED(state)) return 1;
    // A device that is still lost cannot be reset yet, so this returns 0 and the next call asks
    // again. Only D3DERR_DEVICENOTRESET means that a reset can be tried now.
    if (state != D3DERR_DEVICENOTRESET) return 0;
    ReleaseDeviceObjects();
    if (FAILED(g_device->Reset(&g_presentParameters)) || FAILED(SetupDeviceState())) {
        EndProgram();
        // With g_device null, the calls that still come before the posted message is handled
        // return early.
        ReleaseAndClear(g_device);
        return 0;
    }
    RestoreDeviceObjects();
    return 1;
}

void Graphics::Clear(int withTarget)
{
    if (g_device == nullptr) return;
    // The depth buffer is cleared in both cases, to the far value 1.0. The colour is cleared only
    // on request.
    const DWORD flags = withTarget != 0 ? D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER : D3DCLEAR_ZBUFFER;
    g_device->Clear(0, nullptr, flags, 0xFF000000, 1.0f, 0);
}

int Graphics::Present()
{
    // Each frame passes here, so this is where a lost device is noticed and recovered. A return of
    // 0 means that nothing was shown.
    if (CheckDevice() == 0) return 0;
    g_device->Present(nullptr, nullptr, nullptr, nullptr);
    return 1;
}

void Graphics::ChangeResolution()
{
    // SearchModes has already put the new size into displayMode when it succeeds. If no size fits,
    // the running device is not touched.
    if (g_device == nullptr || SearchModes() == 0) return;
    ReleaseDeviceObjects();
    g_presentParameters.BackBufferWidth = displayMode.Width;
    g_presentParameters.BackBufferHeight = displayMode.Height;
    if (FAILED(g_device->Reset(&g_presentParameters)) || FAILED(SetupDeviceState())) {
        EndProgram();
        ReleaseAndClear(g_device);
        return;
    }
    RestoreDeviceObjects();
}

// Replaces the device by a new one for the other mode, keeping the size in displayMode. The
// present parameters are built again from zero.
HRESULT Graphics::ToggleFullScreen()
{
    if (g_device == nullptr) return E_FAIL;
    ReleaseDeviceObjects();
    g_device->Reset(&g_presentParameters);
    ReleaseAndClear(g_device);

    D3DPRESENT_PARAMETERS& p = g_presentParameters;
    std::memset(&p, 0, sizeof p);
    p.BackBufferCount = 1;
    p.EnableAutoDepthStencil = 1;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    p.hDeviceWindow = g_window;
    p.BackBufferWidth = displayMode.Width;
    p.BackBufferHeight = displayMode.Height;
    DWORD style = 0;
    // g_windowed still names the old mode here, so the first branch prepares full screen and the
    // second a window.
    if (g_windowed != 0) {
        p.Windowed = FALSE;
        p.SwapEffect = D3DSWAPEFFECT_COPY;
        p.BackBufferFormat = g_fullScreenFormat;
        style = WS_POPUP;
    } else {
        p.Windowed = TRUE;
        p.SwapEffect = D3DSWAPEFFECT_COPY_VSYNC;
        p.BackBufferFormat = g_desktopMode.Format;
        style = WINDOWED_STYLE;
    }
    if (FAILED(g_direct3D->CreateDevice(0, D3DDEVTYPE_HAL, g_window, CREATE_FLAGS, &p, &g_device))) {
        g_device = nullptr;
        EndProgram();
        return E_FAIL;
    }
    // The style must be set before the size is worked out, because AdjustWindowRectEx below is
    // given the style read back from the window.
    SetWindowLongA(g_window, GWL_STYLE, static_cast<LONG>(style));
    // Flipped only once the new device exists, so a failed creation leaves the flag unchanged.
    g_windowed = g_windowed != 0 ? 0 : 1;
    if (g_windowed != 0) {
        RECT r{0, 0, 800, 600};
        // Grows the 800 x 600 drawing area by frame and caption. Left and top become negative, so
        // borders of 3 pixels give 803 - (-3) = 806 as the width. SWP_NOMOVE makes the call below
        // ignore the position.
        AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(g_window, GWL_STYLE)), GetMenu(g_window) != nullptr,
                           static_cast<DWORD>(GetWindowLongA(g_window, GWL_EXSTYLE)));
        SetWindowPos(g_window, HWND_NOTOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE);
    }
    SetupDeviceState();
    g_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    RestoreDeviceObjects();
    // 1 is a success code too, so callers must test with SUCCEEDED or FAILED and not compare with
    // 0.
    return 1;
}

// Releases in order of dependence: surfaces and textures first, then the device, and the Direct3D
// object last.
void Graphics::Shutdown()
{
    ReleaseAndClear(mainDepthSurface);
    ReleaseAndClear(smallDepthSurface);
    ReleaseAndClear(managedTexture);
    ReleaseAndClear(renderTargetTexture);
    TextureManager::DestroyInstance();
    // No device is left after a failed toggle: then there is nothing to present or release.
    if (g_device != nullptr) {
        g_device->BeginScene();
        g_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
        g_device->EndScene();
        g_device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    sprites.ReleaseDeviceObjects();
    ReleaseAndClear(g_device);
    ReleaseAndClear(g_direct3D);
    messageCanvas.Destroy();
    secondCanvas.Destroy();
    // Deletes the object this method runs on, so no member may be used afterwards and pointers
    // from Instance are dead. The destructor releases the sprites' objects a second time, which
    // that call has to allow.
    delete g_graphics;
    g_graphics = nullptr;
}
