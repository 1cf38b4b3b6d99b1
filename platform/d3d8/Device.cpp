// The device: creation, reset and release, scenes, clears and presents.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/d3d8/Internal.h"
#include "platform/win32/WindowInternal.h"

using namespace d3d8_internal;

namespace {

// Tells whether something still held would block a Reset. Call it after Unbind: the last test
// reads a count above one on the device's own surfaces as a reference held outside, and a leftover
// binding would look just like one.
bool IsDefaultPoolObjectAlive(const DeviceCore& d)
{
    for (const TextureCore* t : d.textureSet) {
        if (t->pool == D3DPOOL_DEFAULT) return true;
    }
    for (const SurfaceCore* s : d.surfaces) {
        // A texture's level is judged by the pool of its texture in the loop above, and the back
        // buffer by its count below.
        if (s->container != nullptr || s == d.backBuffer->core) continue;
        if (d.autoDepth != nullptr && s == d.autoDepth->core) continue;
        if (s->pool == D3DPOOL_DEFAULT) return true;
    }
    // The application may hold the back buffer or the depth surface only
    // through the device's own bindings.
    return d.backBuffer->core->refs > 1 || (d.autoDepth != nullptr && d.autoDepth->core->refs > 1);
}

// Drops the device's bindings, so that only its own references remain.
void Unbind(DeviceCore& d)
{
    for (auto*& t : d.textures) {
        if (t != nullptr) Drop(t);
        t = nullptr;
    }
    if (d.stream != nullptr) Drop(d.stream);
    d.stream = nullptr;
    SetRef(d.target, nullptr);
    SetRef(d.depth, nullptr);
}

// Gives up the references the device holds as owner, apart from its bindings. The null tests let
// it clear up a device that was only half made.
void DestroyOwnSurfaces(DeviceCore& d)
{
    if (d.backBuffer != nullptr) Drop(d.backBuffer);
    if (d.autoDepth != nullptr) Drop(d.autoDepth);
    d.backBuffer = nullptr;
    d.autoDepth = nullptr;
}

// Works from d.parameters, which must be set already. On false nothing has been bound, and what
// was made so far stays in backBuffer and autoDepth for DestroyOwnSurfaces to drop.
bool CreateOwnSurfaces(DeviceCore& d)
{
    const D3DPRESENT_PARAMETERS& p = d.parameters;
    d.backBuffer = NewSurface(&d, SurfaceKind::Colour, p.BackBufferWidth, p.BackBufferHeight, p.BackBufferFormat,
                              D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
    if (!CreateBackBuffer(d, *d.backBuffer->core)) return false;
    if (p.EnableAutoDepthStencil != 0) {
        d.autoDepth = NewSurface(&d, SurfaceKind::Depth, p.BackBufferWidth, p.BackBufferHeight,
                                 p.AutoDepthStencilFormat, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL);
        if (!CreateDepthBuffer(d, *d.autoDepth->core)) return false;
    }
    SetRef(d.target, d.backBuffer);
    // Without an automatic depth surface this binds null, and Clear then refuses D3DCLEAR_ZBUFFER.
    SetRef(d.depth, d.autoDepth);
    FullViewport(d);
    // The first frame is kept too, to be compared with the second.
    d.keeping = !TheHooks().noShortcuts;
    return true;
}

// Reset asks this before it changes anything, so refused parameters leave the device as it was.
// Sizes from 1 to 8192 pass; a size of 0 is not read as the size of the window.
bool ValidParameters(const D3DPRESENT_PARAMETERS& p)
{
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) return false;
    if (p.BackBufferWidth > 8192 || p.BackBufferHeight > 8192) return false;
    if (p.BackBufferFormat != D3DFMT_X8R8G8B8 && p.BackBufferFormat != D3DFMT_A8R8G8B8) return false;
    if (p.EnableAutoDepthStencil != 0 && p.AutoDepthStencilFormat != D3DFMT_D16) return false;
    return true;
}

// Where each window stood as a window before it went full screen.
std::map<SDL_Window*, SDL_Rect>& WindowedPlaces()
{
    static std::map<SDL_Window*, SDL_Rect> places;
    return places;
}

// Going full screen on X, the window is first laid over its whole display:
// a window manager does that for the full-screen state, but without one (a
// bare X server) nobody would, and the picture laid out for the display
// would fall partly outside the window. Coming back, it takes its place as
// a window again. (SDL's other drivers size the window themselves.)
void ApplyWindowMode(DeviceCore& d)
{
    const bool fullScreen = d.parameters.Windowed == 0;
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so this test also
    // recognises the mode set at the end of this function.
    const bool wasFullScreen = (SDL_GetWindowFlags(d.sdl) & SDL_WINDOW_FULLSCREEN) != 0;
    if (fullScreen == wasFullScreen) return;
    if (!fullScreen) {
        SDL_SetWindowFullscreen(d.sdl, 0);
        const auto place = WindowedPlaces().find(d.sdl);
        // No place was noted if the window was not laid over the display by hand; SDL's own
        // restoring is enough then.
        if (place == WindowedPlaces().end()) return;
        SDL_SetWindowSize(d.sdl, place->second.w, place->second.h);
        SDL_SetWindowPosition(d.sdl, place->second.x, place->second.y);
        WindowedPlaces().erase(place);
        return;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    SDL_Rect display{};
    // SDL_GetWindowDisplayIndex is negative on failure; display 0 is used in that case.
    if (driver != nullptr && std::strcmp(driver, "x11") == 0 &&
        SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(d.sdl), 0), &display) == 0) {
        // The place has to be read before the window is moved, since afterwards it would be the
        // display's rectangle.
        SDL_Rect& place = WindowedPlaces()[d.sdl];
        SDL_GetWindowPosition(d.sdl, &place.x, &place.y);
        SDL_GetWindowSize(d.sdl, &place.w, &place.h);
        SDL_SetWindowPosition(d.sdl, display.x, display.y);
        SDL_SetWindowSize(d.sdl, display.w, display.h);
    }
    SDL_SetWindowFullscreen(d.sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace

namespace d3d8_internal {

void ForgetResource(DeviceCore* d, SurfaceCore* s)
{
    // Release clears the device pointer of objects that outlive the device; for those there is no
    // set left to leave.
    if (d != nullptr) d->surfaces.erase(s);
}
void ForgetResource(DeviceCore* d, TextureCore* t)
{
    if (d != nullptr) d->textureSet.erase(t);
}
void ForgetResource(DeviceCore* d, BufferCore* b)
{
    if (d != nullptr) d->buffers.erase(b);
}

}  // namespace d3d8_internal

// Builds things in the order they depend on each other: the record with its parameters, the GL
// context, the surfaces, the default state, then the window mode. *device is set at the very end,
// so after a failure it is null. The creation flags are ignored.
HRESULT IDirect3D8::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD,
                                 D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device)
{
    if (device == nullptr) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != 0 || parameters == nullptr) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    const Hooks& hooks = TheHooks();
    if ((type == D3DDEVTYPE_HAL && hooks.failHardware) || (type == D3DDEVTYPE_REF && hooks.failReference)) {
        return D3DERR_NOTAVAILABLE;
    }
    if (!ValidParameters(*parameters)) return D3DERR_INVALIDCALL;
    HWND window = parameters->hDeviceWindow != nullptr ? parameters->hDeviceWindow : focusWindow;
    SDL_Window* sdl = platform_internal::SdlWindowOf(window);
    if (sdl == nullptr) return D3DERR_INVALIDCALL;

    auto* self = new IDirect3DDevice8();
    auto* d = new DeviceCore();
    self->core = d;
    d->self = self;
    d->window = window;
    d->sdl = sdl;
    d->parameters = *parameters;
    if (!CreateContext(*d) || !CreateOwnSurfaces(*d)) {
        // Undone the other way round: the bindings, then the surfaces, and the context last.
        Unbind(*d);
        DestroyOwnSurfaces(*d);
        DestroyContext(*d);
        delete d;
        delete self;
        return D3DERR_NOTAVAILABLE;
    }
    SetDefaultState(*d);
    // The window's size before any change of mode: the present sees a change from it.
    SDL_GL_GetDrawableSize(d->sdl, &d->presentedWidth, &d->presentedHeight);
    ApplyWindowMode(*d);
    EndWork(*d);
    *device = self;
    return S_OK;
}

ULONG IDirect3DDevice8::AddRef()
{
    Guard guard(Lock());
    return ++core->refs;
}

ULONG IDirect3DDevice8::Release()
{
    // The lock exists apart from any device, as CreateDevice takes it too, so the guard can still
    // unlock it after "delete this".
    Guard guard(Lock());
    DeviceCore& d = *core;
    const ULONG left = --d.refs;
    if (left != 0) return left;
    // GL objects belong to the context, so it is acquired before any of them is released and
    // destroyed after the last.
    AcquireContext(d, guard);
    d.inScene = false;
    d.batch.clear();
    ForgetFrames(d);
    Unbind(d);
    DestroyOwnSurfaces(d);
    // Objects the game still holds outlive the device without their GL part.
    for (SurfaceCore* s : d.surfaces) {
        ReleaseGlObjects(d, *s);
        s->device = nullptr;
    }
    for (TextureCore* t : d.textureSet) {
        ReleaseGlTexture(d, *t);
        t->device = nullptr;
    }
    for (BufferCore* b : d.buffers) b->device = nullptr;
    DestroyContext(d);
    delete core;
    delete this;
    return 0;
}

HRESULT IDirect3DDevice8::TestCooperativeLevel()
{
    Guard guard(Lock());
    auto& answers = TheHooks().cooperativeAnswers;
    // Scripted answers are used up from the front, one a call; with none left the device always
    // reports itself ready.
    if (answers.empty()) return S_OK;
    const HRESULT answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

// The order matters. Unbind comes before the check for live objects, since bindings would count as
// references held outside, and the device's own surfaces go only once that check has passed. The
// new parameters are stored before CreateOwnSurfaces and SetDefaultState, which both read them.
HRESULT IDirect3DDevice8::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    if (parameters == nullptr) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    DeviceCore& d = *core;
    Hooks& hooks = TheHooks();
    // A scripted failure comes ahead of the parameter check, so it uses up one count even with bad
    // parameters, and it leaves the device untouched.
    if (hooks.failResets > 0) {
        --hooks.failResets;
        return D3DERR_NOTAVAILABLE;
    }
    if (!ValidParameters(*parameters)) return D3DERR_INVALIDCALL;
    AcquireContext(d, guard);
    d.inScene = false;
    d.batch.clear();
    ForgetFrames(d);
    Unbind(d);
    // As Direct3D: every object in video memory must be gone first.
    if (IsDefaultPoolObjectAlive(d)) {
        // A refused Reset goes on with the old surfaces, the back buffer being the target again.
        // Textures and the vertex stream stay unbound.
        SetRef(d.target, d.backBuffer);
        SetRef(d.depth, d.autoDepth);
        EndWork(d);
        return D3DERR_INVALIDCALL;
    }
    DestroyOwnSurfaces(d);
    d.parameters = *parameters;
    const bool made = CreateOwnSurfaces(d);
    SetDefaultState(d);
    ApplyWindowMode(d);
    EndWork(d);
    return made ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3DDevice8::GetDeviceCaps(D3DCAPS8* caps)
{
    if (caps == nullptr) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    *caps = D3DCAPS8{};
    // Reported for a reference device too.
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->MaxTextureWidth = TheHooks().maxTextureSize;
    caps->MaxTextureHeight = TheHooks().maxTextureSize;
    return S_OK;
}

HRESULT IDirect3DDevice8::ResourceManagerDiscardBytes(DWORD)
{
    Guard guard(Lock());
    // Only the GL copies go: the memory copies upload again on their next use.
    MarkStateChanged(*core);
    DiscardManagedCopies(*core);
    return S_OK;
}

HRESULT IDirect3DDevice8::BeginScene()
{
    Guard guard(Lock());
    DeviceCore& d = *core;
    if (d.inScene) return D3DERR_INVALIDCALL;
    AcquireContext(d, guard);
    // EndWork is left to EndScene, which accepts only the thread recorded as contextOwner.
    d.inScene = true;
    return S_OK;
}

HRESULT IDirect3DDevice8::EndScene()
{
    Guard guard(Lock());
    DeviceCore& d = *core;
    if (!d.inScene || d.contextOwner != std::this_thread::get_id()) return D3DERR_INVALIDCALL;
    d.inScene = false;
    EndWork(d);
    return S_OK;
}

HRESULT IDirect3DDevice8::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD)
{
    Guard guard(Lock());
    DeviceCore& d = *core;
    // Asking for depth with no depth surface bound fails the whole call, so the colour is not
    // cleared either.
    if ((flags & D3DCLEAR_ZBUFFER) != 0 && d.depth == nullptr) return D3DERR_INVALIDCALL;
    if (count != 0 && rects == nullptr) return D3DERR_INVALIDCALL;
    AcquireContext(d, guard);
    const D3DVIEWPORT8& vp = d.viewport;
    const RECT view{static_cast<LONG>(vp.X), static_cast<LONG>(vp.Y), static_cast<LONG>(vp.X + vp.Width),
                    static_cast<LONG>(vp.Y + vp.Height)};
    // Only the viewport is cleared, and of the rectangles only what lies in it.
    const UINT n = count == 0 ? 1 : count;
    for (UINT i = 0; i < n; ++i) {
        RECT area = view;
        if (count != 0) {
            // In a 640x480 viewport at 0, 0 a rectangle from -10 to 50 across shrinks to 0 to 50.
            // One that lies wholly outside ends up empty or inverted, and the test below skips it.
            area.left = std::max(area.left, rects[i].left);
            area.top = std::max(area.top, rects[i].top);
            area.right = std::min(area.right, rects[i].right);
            area.bottom = std::min(area.bottom, rects[i].bottom);
        }
        if (area.right > area.left && area.bottom > area.top) ClearTarget(d, area, flags, colour, z);
    }
    EndWork(d);
    return S_OK;
}

// The rectangles, the window and the dirty region are ignored. The call is refused inside a scene,
// so EndScene has to come first.
HRESULT IDirect3DDevice8::Present(const RECT*, const RECT*, HWND, const void*)
{
    Guard guard(Lock());
    DeviceCore& d = *core;
    if (d.inScene) return D3DERR_INVALIDCALL;
    AcquireContext(d, guard);
    PresentBackBuffer(d);
    EndWork(d);
    return S_OK;
}
