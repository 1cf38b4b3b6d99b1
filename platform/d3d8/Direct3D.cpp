// The adapter: its display modes and formats, and device creation.
#include <algorithm>

#include "platform/d3d8/D3D8Testing.h"
#include "platform/d3d8/Internal.h"
#include "platform/win32/WindowInternal.h"

namespace d3d8_internal {

// One mutex for the whole process, built on first use, so it is ready even for a caller that runs
// during static initialisation. It guards the single Hooks object. AdapterModes and
// TakeTextureFailure touch the hooks without locking, so their callers must already hold it; a
// std::mutex cannot be taken twice by the same thread.
std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

Hooks& TheHooks()
{
    static Hooks hooks;
    return hooks;
}

// Modern displays do not switch to 400x300: every size is a back buffer of
// ours, presented on the desktop's own mode.
std::vector<std::pair<UINT, UINT>> AdapterModes()
{
    const auto& modes = TheHooks().modes;
    // An empty list stands for the built-in sizes below, so passing an empty vector to
    // SetAdapterModes brings the defaults back instead of leaving no modes.
    if (!modes.empty()) return modes;
    return {{400, 300}, {512, 384}, {640, 480}, {800, 600}};
}

// Each call uses up one step of the script, so ask once per creation. After
// FailTextureCreations(2, 3), the first three calls return false, the next two return true, and
// later ones return false again.
bool TakeTextureFailure()
{
    Hooks& h = TheHooks();
    if (h.failTextures <= 0) return false;
    if (h.texturesBeforeFailing > 0) {
        --h.texturesBeforeFailing;
        return false;
    }
    --h.failTextures;
    return true;
}

// v & (v - 1) clears the lowest set bit: 8 & 7 is 0, but 12 & 11 leaves 8. Zero would pass that
// test, so it is ruled out first.
bool IsPowerOfTwo(UINT v) { return v != 0 && (v & (v - 1)) == 0; }

// Rounds up by doubling: 300 gives 512, 256 stays 256 and 0 gives 1. The loop stops at 0x80000000,
// because another shift would turn p into 0 and the loop would never end; a larger v therefore
// gets a result below itself.
UINT NextPowerOfTwo(UINT v)
{
    UINT p = 1;
    while (p < v && p < 0x80000000u) p <<= 1;
    return p;
}

}  // namespace d3d8_internal

using namespace d3d8_internal;

namespace {

constexpr UINT DESKTOP_WIDTH = 800;
constexpr UINT DESKTOP_HEIGHT = 600;
constexpr UINT REFRESH_RATE = 60;

bool IsTextureFormat(D3DFORMAT f) { return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8; }
bool IsDepthFormat(D3DFORMAT f) { return f == D3DFMT_D16; }

}  // namespace

IDirect3D8* Direct3DCreate8(UINT sdkVersion)
{
    {
        Guard guard(Lock());
        platform_internal::KeepDriverLoaded();
        if (TheHooks().failCreate) return nullptr;
    }
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    return new IDirect3D8();
}

ULONG IDirect3D8::AddRef() { return ++refs; }

ULONG IDirect3D8::Release()
{
    // The count is kept in a local because refs no longer exists once the object has deleted
    // itself.
    const ULONG left = --refs;
    if (left == 0) delete this;
    return left;
}

UINT IDirect3D8::GetAdapterCount() { return 1; }

HRESULT IDirect3D8::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    if (adapter != 0 || mode == nullptr) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    *mode = D3DDISPLAYMODE{DESKTOP_WIDTH, DESKTOP_HEIGHT, REFRESH_RATE, TheHooks().desktopFormat};
    return S_OK;
}

UINT IDirect3D8::GetAdapterModeCount(UINT adapter)
{
    // The return value is a count with no room for an error code, so an unknown adapter simply has
    // no modes.
    if (adapter != 0) return 0;
    Guard guard(Lock());
    return static_cast<UINT>(AdapterModes().size());
}

HRESULT IDirect3D8::EnumAdapterModes(UINT adapter, UINT index, D3DDISPLAYMODE* mode)
{
    Guard guard(Lock());
    // One copy of the list serves both the bounds check and the read.
    const auto modes = AdapterModes();
    if (adapter != 0 || mode == nullptr || index >= modes.size()) return D3DERR_INVALIDCALL;
    *mode = D3DDISPLAYMODE{modes[index].first, modes[index].second, REFRESH_RATE, TheHooks().desktopFormat};
    return S_OK;
}

HRESULT IDirect3D8::CheckDeviceType(UINT adapter, D3DDEVTYPE, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                                    BOOL)
{
    if (adapter != 0) return D3DERR_INVALIDCALL;
    // The hooked desktop format plays no part here: only the formats passed in count, and a back
    // buffer with alpha is turned down.
    const bool ok = displayFormat == D3DFMT_X8R8G8B8 && backBufferFormat == D3DFMT_X8R8G8B8;
    return ok ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D8::CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT, DWORD usage, D3DRESOURCETYPE resourceType,
                                      D3DFORMAT format)
{
    if (adapter != 0) return D3DERR_INVALIDCALL;
    // Depth usage is decided first, since D16 would fail the colour format test further down. D16
    // is accepted as a surface but not as a texture.
    if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0) {
        return resourceType == D3DRTYPE_SURFACE && IsDepthFormat(format) ? S_OK : D3DERR_NOTAVAILABLE;
    }
    if (resourceType == D3DRTYPE_TEXTURE || resourceType == D3DRTYPE_SURFACE) {
        return IsTextureFormat(format) ? S_OK : D3DERR_NOTAVAILABLE;
    }
    return D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D8::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT renderTargetFormat,
                                           D3DFORMAT depthFormat)
{
    if (adapter != 0) return D3DERR_INVALIDCALL;
    return IsTextureFormat(renderTargetFormat) && IsDepthFormat(depthFormat) ? S_OK : D3DERR_NOTAVAILABLE;
}

namespace platform_testing {

void ResetDrawingHooks()
{
    Guard guard(Lock());
    Hooks& h = TheHooks();
    // These two counts outlive the reset: resources made earlier may still exist, and callers may
    // compare draw counts taken on either side of it.
    const std::uint64_t calls = h.drawCalls;
    const int live = h.liveResources;
    h = Hooks{};
    h.drawCalls = calls;
    h.liveResources = live;
}

void SetAdapterModes(std::vector<std::pair<UINT, UINT>> modes)
{
    Guard guard(Lock());
    TheHooks().modes = std::move(modes);
}

void SetDesktopFormat(D3DFORMAT format)
{
    Guard guard(Lock());
    TheHooks().desktopFormat = format;
}

void SetMaxTextureSize(UINT size)
{
    Guard guard(Lock());
    // Zero selects 4096 rather than a limit of nothing.
    TheHooks().maxTextureSize = size == 0 ? 4096 : size;
}

void SetPowerOfTwoTextures(bool on)
{
    Guard guard(Lock());
    TheHooks().powerOfTwo = on;
}

void FailDirect3DCreate(bool fail)
{
    Guard guard(Lock());
    TheHooks().failCreate = fail;
}

void FailCreateDevice(bool hardware, bool reference)
{
    Guard guard(Lock());
    TheHooks().failHardware = hardware;
    TheHooks().failReference = reference;
}

void ScriptCooperativeLevel(std::vector<HRESULT> answers)
{
    Guard guard(Lock());
    TheHooks().cooperativeAnswers = std::move(answers);
}

void FailResets(int count)
{
    Guard guard(Lock());
    TheHooks().failResets = count;
}

void FailTextureCreations(int count, int after)
{
    Guard guard(Lock());
    TheHooks().failTextures = count;
    TheHooks().texturesBeforeFailing = after;
}

void RecordDraws(bool on)
{
    Guard guard(Lock());
    TheHooks().recordDraws = on;
    // The list is emptied when recording stops as well as when it starts, so read RecordedDraws
    // before turning it off.
    TheHooks().recorded.clear();
}

std::vector<RecordedDraw> RecordedDraws()
{
    Guard guard(Lock());
    return TheHooks().recorded;
}

std::uint64_t GlDrawCallCount()
{
    Guard guard(Lock());
    return TheHooks().drawCalls;
}

int LiveResourceCount()
{
    Guard guard(Lock());
    return TheHooks().liveResources;
}

void KeepBackBufferOffscreen(bool on)
{
    Guard guard(Lock());
    TheHooks().keepBackBufferOffscreen = on;
}

void TakeNoShortcuts(bool on)
{
    Guard guard(Lock());
    TheHooks().noShortcuts = on;
}

void DrawWholeFrames(bool on)
{
    Guard guard(Lock());
    TheHooks().wholeFrames = on;
}

std::uint64_t PixelsDrawnForLastFrame()
{
    Guard guard(Lock());
    return TheHooks().redrawnPixels;
}

bool DrawsStraightIntoWindow(IDirect3DDevice8* device)
{
    Guard guard(Lock());
    return device->core->backBuffer->core->window;
}

void RecordFrame(bool on)
{
    Guard guard(Lock());
    Hooks& hooks = TheHooks();
    hooks.recordFrame = on;
    // Stopping keeps the triangles, because DrawRecordedFrame replays them afterwards; only a new
    // start discards them.
    if (on) hooks.recordedTriangles.clear();
}

void DrawRecordedFrame(IDirect3DDevice8* device)
{
    Guard guard(Lock());
    DeviceCore& d = *device->core;
    // The context is acquired before drawing and EndWork closes the work, all under the same
    // guard; FinishDrawing follows the same order.
    AcquireContext(d, guard);
    DrawTrianglesIntoWindow(d, TheHooks().recordedTriangles, TheHooks().recordedTexture);
    EndWork(d);
}

void FinishDrawing(IDirect3DDevice8* device)
{
    Guard guard(Lock());
    DeviceCore& d = *device->core;
    AcquireContext(d, guard);
    FinishGl(d);
    EndWork(d);
}

void CapturePresentedFrames(bool on)
{
    Guard guard(Lock());
    TheHooks().capturePresented = on;
}

std::vector<std::uint32_t> LastPresentedFrame(UINT* width, UINT* height)
{
    Guard guard(Lock());
    // Either pointer may be null to skip that size. Sizes and pixels are read under one lock, so
    // they belong together.
    if (width != nullptr) *width = TheHooks().presentedWidth;
    if (height != nullptr) *height = TheHooks().presentedHeight;
    return TheHooks().presented;
}

RECT PresentationRectangle(UINT windowWidth, UINT windowHeight, bool fullScreen)
{
    const LONG w = static_cast<LONG>(windowWidth);
    const LONG h = static_cast<LONG>(windowHeight);
    // In a window the picture fills the whole area, whatever its shape.
    if (!fullScreen) return RECT{0, 0, w, h};
    // The widest 4:3 rectangle that fits, centred.
    LONG fitW = w;
    // Full width is tried first. The product is formed in 64 bits so that multiplying by 3 cannot
    // overflow a LONG.
    LONG fitH = static_cast<LONG>(static_cast<std::int64_t>(w) * 3 / 4);
    // Too tall, so the height decides instead: 1920x1080 first gives 1440 rows, then becomes
    // 1440x1080 with left at 240. A 1280x1024 screen keeps its full width, with 960 rows and top
    // at 32.
    if (fitH > h) {
        fitH = h;
        fitW = static_cast<LONG>(static_cast<std::int64_t>(h) * 4 / 3);
    }
    // Halving rounds down, so an odd spare pixel ends up on the right or at the bottom.
    const LONG left = (w - fitW) / 2;
    const LONG top = (h - fitH) / 2;
    return RECT{left, top, left + fitW, top + fitH};
}

}  // namespace platform_testing
