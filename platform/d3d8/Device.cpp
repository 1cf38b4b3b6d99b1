// The device: creation, reset, state, scenes, clears, presents and draws.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/d3d8/Internal.h"
#include "platform/win32/WindowInternal.h"

using namespace d3d8_internal;

namespace {

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Vectors are rows here, so the product applies a first and b second: Multiply(world, view) takes
// a point through world, then through view.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
        }
    }
    return r;
}

void SetRef(IDirect3DSurface8*& slot, IDirect3DSurface8* value)
{
    // Retain comes before Drop, so setting a slot to the surface it already holds takes the count
    // up and back down, never through zero.
    if (value != nullptr) Retain(value);
    if (slot != nullptr) Drop(slot);
    slot = value;
}

// Takes its size from the bound target, so the target must be set first.
void FullViewport(DeviceCore& d)
{
    const SurfaceCore& t = *d.target->core;
    d.viewport = D3DVIEWPORT8{0, 0, t.width, t.height, 0.0f, 1.0f};
}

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

// The vertex layouts the game submits.
struct ScreenLayout {
    // The members follow Direct3D's order for these vertex formats. Each is four bytes wide, so
    // there is no padding: 32 bytes here and 28 in WorldLayout, sizes that Draw uses to check the
    // data.
    float x, y, z, rhw;
    std::uint32_t diffuse, specular;
    float u, v;
};
struct WorldLayout {
    float x, y, z;
    std::uint32_t diffuse, specular;
    float u, v;
};
// 0x004 + 0x040 + 0x080 + 0x100 gives 0x1C4, and the world format below is 0x1C2. Draw compares
// whole values, so a format with one flag more or less is refused instead of being read with the
// wrong layout.
constexpr DWORD SCREEN_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
constexpr DWORD WORLD_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// Two triangles take 6 vertices as a list and 4 as a strip or fan. An unknown type gives 0, which
// Draw refuses.
UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitives)
{
    if (type == D3DPT_TRIANGLELIST) return primitives * 3;
    if (type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN) return primitives + 2;
    return 0;
}

// Screen vertices are target pixels with Direct3D's pixel centres: GL's
// window coordinate is the value + 0.5. Never depth-clipped.
GlVertex FromScreen(const DeviceCore& d, const ScreenLayout& s)
{
    // On a target 640 wide, x = 0 becomes 0.5 * 2 / 640 - 1 = -0.9984375, which is window
    // coordinate 0.5. y is not turned over, so the target's top row is GL's row 0. The viewport
    // plays no part.
    const SurfaceCore& t = *d.target->core;
    const float w = static_cast<float>(t.width);
    const float h = static_cast<float>(t.height);
    return GlVertex{(s.x + 0.5f) * 2.0f / w - 1.0f, (s.y + 0.5f) * 2.0f / h - 1.0f, 0.0f, 1.0f, s.diffuse, s.u, s.v};
}

// World vertices go through world, view and projection as Direct3D's row
// vectors; its clip depth 0..w becomes GL's -w..w exactly (2z - w), and its
// viewport mapping (NDC -1 at a pixel centre) is folded in.
GlVertex FromWorld(DeviceCore& d, const WorldLayout& s)
{
    // The product is kept until SetTransform or SetDefaultState marks it stale, so a run of
    // vertices multiplies the matrices once.
    if (d.transformDirty) {
        d.worldViewProjection = Multiply(Multiply(d.world, d.view), d.projection);
        d.transformDirty = false;
    }
    const D3DMATRIX& m = d.worldViewProjection;
    const float cx = s.x * m._11 + s.y * m._21 + s.z * m._31 + m._41;
    const float cy = s.x * m._12 + s.y * m._22 + s.z * m._32 + m._42;
    const float cz = s.x * m._13 + s.y * m._23 + s.z * m._33 + m._43;
    const float cw = s.x * m._14 + s.y * m._24 + s.z * m._34 + m._44;
    const SurfaceCore& t = *d.target->core;
    const float tw = static_cast<float>(t.width);
    const float th = static_cast<float>(t.height);
    const D3DVIEWPORT8& vp = d.viewport;
    const float vw = static_cast<float>(vp.Width);
    const float vh = static_cast<float>(vp.Height);
    // Both results stay multiplied by cw, because GL divides by w later. With a 640x480 target, a
    // full viewport, cx = 0 and cw = 1, gx is (1/640 - 1) + 1 = 1/640, window x 320.5. For y, cw -
    // cy turns the axis over: the top edge, cy = cw, lands at the viewport's Y + 0.5, matching the
    // rows of FromScreen.
    const float gx = (2.0f * (static_cast<float>(vp.X) + 0.5f) / tw - 1.0f) * cw + (cx + cw) * vw / tw;
    const float gy = (2.0f * (static_cast<float>(vp.Y) + 0.5f) / th - 1.0f) * cw + (cw - cy) * vh / th;
    return GlVertex{gx, gy, 2.0f * cz - cw, cw, s.diffuse, s.u, s.v};
}

template <typename Layout>
Layout ReadVertex(const BYTE* data, UINT index, UINT stride)
{
    Layout v;
    // Copied out because the bytes need not be aligned for floats, and the offset is computed in
    // size_t so that a large index does not wrap.
    std::memcpy(&v, data + static_cast<size_t>(index) * stride, sizeof v);
    return v;
}

// Whatever is not SCREEN_FVF is read as WorldLayout, so the caller must have checked the format
// first, as Draw does.
std::uint32_t DiffuseOf(const DeviceCore& d, const BYTE* data, UINT index, UINT stride)
{
    if (d.fvf == SCREEN_FVF) return ReadVertex<ScreenLayout>(data, index, stride).diffuse;
    return ReadVertex<WorldLayout>(data, index, stride).diffuse;
}

// The second test holds for stage 0 only, where the current colour is still the diffuse one. An
// argument with extra modifier bits matches neither.
bool IsDiffuse(DWORD arg) { return arg == D3DTA_DIFFUSE || arg == D3DTA_CURRENT; }

// A draw blended by its own alpha whose every vertex has alpha 0 leaves each
// pixel as it was (source x 0 + destination x 1), whatever its texture, so
// it need not be drawn: fades at their ends draw whole-screen quads like that.
bool CannotChangeAPixel(const DeviceCore& d, const BYTE* data, UINT count, UINT stride)
{
    if (TheHooks().noShortcuts) return false;
    const DWORD* rs = d.renderStates;
    if (rs[D3DRS_ALPHABLENDENABLE] == 0 || rs[D3DRS_SRCBLEND] != D3DBLEND_SRCALPHA ||
        rs[D3DRS_DESTBLEND] != D3DBLEND_INVSRCALPHA) {
        return false;
    }
    const DWORD* s0 = d.stageStates[0];
    const DWORD op = s0[D3DTSS_ALPHAOP];
    const DWORD arg1 = s0[D3DTSS_ALPHAARG1];
    const DWORD arg2 = s0[D3DTSS_ALPHAARG2];
    // In these cases stage 0's alpha is the vertex alpha or a product with it, so a vertex alpha
    // of 0 makes it 0 for any texture. Other operations get no shortcut.
    const bool alphaFromDiffuse = (op == D3DTOP_MODULATE && (IsDiffuse(arg1) || IsDiffuse(arg2))) ||
                                  (op == D3DTOP_SELECTARG1 && IsDiffuse(arg1)) ||
                                  (op == D3DTOP_SELECTARG2 && IsDiffuse(arg2));
    if (!alphaFromDiffuse) return false;
    for (UINT i = 0; i < count; ++i) {
        // Alpha is the top byte of the colour: 0x00FFFFFF lets the loop go on, 0x01FFFFFF means
        // the draw has to be made.
        if ((DiffuseOf(d, data, i, stride) >> 24) != 0) return false;
    }
    return true;
}

GlVertex Convert(DeviceCore& d, const BYTE* data, UINT index, UINT stride)
{
    if (d.fvf == SCREEN_FVF) return FromScreen(d, ReadVertex<ScreenLayout>(data, index, stride));
    return FromWorld(d, ReadVertex<WorldLayout>(data, index, stride));
}

// Both draw calls end here. Lists, strips and fans all become separate triangles in d.batch, with
// the vertices converted at once, so the matrices and the caller's data may change afterwards
// without affecting this draw. available is the number of bytes that may be read from data on.
HRESULT Draw(DeviceCore& d, Guard& guard, D3DPRIMITIVETYPE type, UINT primitives, const BYTE* data, UINT stride,
             size_t available, bool fromBuffer)
{
    if (d.fvf != SCREEN_FVF && d.fvf != WORLD_FVF) return D3DERR_INVALIDCALL;
    const UINT count = VertexCount(type, primitives);
    const size_t layoutSize = d.fvf == SCREEN_FVF ? sizeof(ScreenLayout) : sizeof(WorldLayout);
    if (count == 0 || data == nullptr || stride == 0) return D3DERR_INVALIDCALL;
    // The last vertex needs only its layout, not a whole stride: three screen vertices 40 bytes
    // apart take 2 * 40 + 32 = 112 bytes.
    if (static_cast<size_t>(count - 1) * stride + layoutSize > available) return D3DERR_INVALIDCALL;
    Hooks& hooks = TheHooks();
    // Recording comes before the shortcut below, so tests also see the draws that are skipped.
    if (hooks.recordDraws) {
        const size_t bytes = static_cast<size_t>(count - 1) * stride + layoutSize;
        hooks.recorded.push_back(platform_testing::RecordedDraw{type, primitives, d.fvf, stride, d.textures[0], fromBuffer,
                                                                std::vector<BYTE>(data, data + bytes)});
    }
    if (CannotChangeAPixel(d, data, count, stride)) return S_OK;
    AcquireContext(d, guard);
    for (UINT p = 0; p < primitives; ++p) {
        UINT a = 0;
        UINT b = 0;
        UINT c = 0;
        if (type == D3DPT_TRIANGLELIST) {
            a = 3 * p, b = 3 * p + 1, c = 3 * p + 2;
        } else if (type == D3DPT_TRIANGLESTRIP) {
            // Every other triangle of a strip runs the other way; swap two to keep the winding.
            a = p, b = p + 1, c = p + 2;
            if ((p & 1) != 0) std::swap(a, b);
        } else {
            // All triangles of a fan share vertex 0: the second one is 0, 2, 3.
            a = 0, b = p + 1, c = p + 2;
        }
        d.batch.push_back(Convert(d, data, a, stride));
        d.batch.push_back(Convert(d, data, b, stride));
        d.batch.push_back(Convert(d, data, c, stride));
    }
    EndWork(d);
    return S_OK;
}

}  // namespace

namespace d3d8_internal {

// Resets render states, stage states, matrices and the vertex format, but not the bound textures,
// surfaces or viewport. d.parameters must be set first, because depth testing starts switched on
// only with an automatic depth surface.
void SetDefaultState(DeviceCore& d)
{
    std::fill(std::begin(d.renderStates), std::end(d.renderStates), 0);
    DWORD* rs = d.renderStates;
    rs[D3DRS_ZENABLE] = d.parameters.EnableAutoDepthStencil != 0 ? 1 : 0;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = 1;
    rs[D3DRS_ALPHATESTENABLE] = 0;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ALPHAREF] = 0;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_ALPHABLENDENABLE] = 0;
    rs[D3DRS_SPECULARENABLE] = 0;
    rs[D3DRS_LIGHTING] = 1;
    for (DWORD stage = 0; stage < 8; ++stage) {
        DWORD* s = d.stageStates[stage];
        std::fill(s, s + 32, 0);
        // Stage 0 alone is active: texture times diffuse for the colour, and below, the texture's
        // own alpha.
        s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        s[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        s[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        s[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        s[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        s[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        s[D3DTSS_MAXANISOTROPY] = 1;
    }
    d.world = d.view = d.projection = Identity();
    d.transformDirty = true;
    // Neither accepted vertex format is 0, so draws fail until SetVertexShader has been called.
    d.fvf = 0;
    d.glStateDirty = true;
}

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

HRESULT IDirect3DDevice8::SetViewport(const D3DVIEWPORT8* viewport)
{
    if (viewport == nullptr) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    DeviceCore& d = *core;
    const SurfaceCore& t = *d.target->core;
    // Added in 64 bits, so that a huge X plus the width cannot wrap round to a small number and
    // pass.
    if (static_cast<std::uint64_t>(viewport->X) + viewport->Width > t.width ||
        static_cast<std::uint64_t>(viewport->Y) + viewport->Height > t.height) {
        return D3DERR_INVALIDCALL;
    }
    // Called before the new value is stored, here and in the later setters that use it, while the
    // device still holds the state earlier draws were made with.
    MarkStateChanged(d);
    d.viewport = *viewport;
    return S_OK;
}

HRESULT IDirect3DDevice8::GetViewport(D3DVIEWPORT8* viewport)
{
    if (viewport == nullptr) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    *viewport = core->viewport;
    return S_OK;
}

HRESULT IDirect3DDevice8::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (matrix == nullptr) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    DeviceCore& d = *core;
    switch (state) {
    case D3DTS_WORLD: d.world = *matrix; break;
    case D3DTS_VIEW: d.view = *matrix; break;
    case D3DTS_PROJECTION: d.projection = *matrix; break;
    default: return D3DERR_INVALIDCALL;
    }
    // MarkStateChanged is not needed, as vertices already in the batch were transformed when they
    // were drawn. The new product is worked out at the next world vertex.
    d.transformDirty = true;
    return S_OK;
}

HRESULT IDirect3DDevice8::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    if (matrix == nullptr) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    DeviceCore& d = *core;
    switch (state) {
    case D3DTS_WORLD: *matrix = d.world; break;
    case D3DTS_VIEW: *matrix = d.view; break;
    case D3DTS_PROJECTION: *matrix = d.projection; break;
    default: return D3DERR_INVALIDCALL;
    }
    return S_OK;
}

HRESULT IDirect3DDevice8::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (state >= 256) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    DeviceCore& d = *core;
    // Setting the value already in force returns early and does not count as a change of state.
    if (d.renderStates[state] == value) return S_OK;
    MarkStateChanged(d);
    d.renderStates[state] = value;
    return S_OK;
}

HRESULT IDirect3DDevice8::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (state >= 256 || value == nullptr) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    *value = core->renderStates[state];
    return S_OK;
}

HRESULT IDirect3DDevice8::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= 8 || type >= 32) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    DeviceCore& d = *core;
    if (d.stageStates[stage][type] == value) return S_OK;
    MarkStateChanged(d);
    d.stageStates[stage][type] = value;
    return S_OK;
}

HRESULT IDirect3DDevice8::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= 8 || type >= 32 || value == nullptr) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    *value = core->stageStates[stage][type];
    return S_OK;
}

HRESULT IDirect3DDevice8::SetTexture(DWORD stage, IDirect3DTexture8* texture)
{
    if (stage >= 8) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    DeviceCore& d = *core;
    if (d.textures[stage] == texture) return S_OK;
    // This also turns away a texture that outlived its device, since its device pointer is null.
    if (texture != nullptr && texture->core->device != &d) return D3DERR_INVALIDCALL;
    MarkStateChanged(d);
    // The stage keeps a reference of its own, so the application may release a texture that is
    // still bound.
    if (texture != nullptr) Retain(texture);
    if (d.textures[stage] != nullptr) Drop(d.textures[stage]);
    d.textures[stage] = texture;
    return S_OK;
}

HRESULT IDirect3DDevice8::GetTexture(DWORD stage, IDirect3DTexture8** texture)
{
    if (stage >= 8 || texture == nullptr) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    *texture = core->textures[stage];
    // An empty stage gives null with S_OK, where GetRenderTarget and GetDepthStencilSurface return
    // an error for a missing surface.
    if (*texture != nullptr) Retain(*texture);
    return S_OK;
}

HRESULT IDirect3DDevice8::SetVertexShader(DWORD handle)
{
    Guard guard(Lock());
    // Any value is taken here; an unsupported format shows up as a failure of the next draw.
    core->fvf = handle;
    return S_OK;
}

HRESULT IDirect3DDevice8::GetVertexShader(DWORD* handle)
{
    if (handle == nullptr) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    *handle = core->fvf;
    return S_OK;
}

HRESULT IDirect3DDevice8::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride)
{
    if (stream != 0) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    DeviceCore& d = *core;
    // Retained before the old one is dropped, because binding the same buffer again, say with a
    // new stride, is not caught earlier.
    if (buffer != nullptr) Retain(buffer);
    if (d.stream != nullptr) Drop(d.stream);
    d.stream = buffer;
    d.streamStride = stride;
    return S_OK;
}

HRESULT IDirect3DDevice8::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    Guard guard(Lock());
    DeviceCore& d = *core;
    if (d.stream == nullptr || d.stream->core->locked) return D3DERR_INVALIDCALL;
    const auto& bytes = d.stream->core->bytes;
    const size_t start = static_cast<size_t>(startVertex) * d.streamStride;
    // Must come before the subtraction below, which would wrap round for a start past the end of
    // the buffer.
    if (start >= bytes.size()) return D3DERR_INVALIDCALL;
    return Draw(d, guard, type, primitiveCount, bytes.data() + start, d.streamStride, bytes.size() - start,
                true);
}

HRESULT IDirect3DDevice8::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                          UINT stride)
{
    Guard guard(Lock());
    const UINT count = VertexCount(type, primitiveCount);
    // The caller passes no size, so count * stride is assumed, and Draw's check then amounts to a
    // stride no smaller than the layout. A stride of 16 gives 48 bytes for one screen triangle,
    // short of the 2 * 16 + 32 = 64 needed, and is refused.
    const size_t available = count == 0 ? 0 : static_cast<size_t>(count) * stride;
    return Draw(*core, guard, type, primitiveCount, static_cast<const BYTE*>(vertices), stride, available,
                false);
}

HRESULT IDirect3DDevice8::SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depth)
{
    Guard guard(Lock());
    DeviceCore& d = *core;
    // A null target keeps the current one, whereas a null depth takes the depth surface away.
    IDirect3DSurface8* newTarget = target != nullptr ? target : d.target;
    if (newTarget->core->kind != SurfaceKind::Colour || newTarget->core->device != &d) return D3DERR_INVALIDCALL;
    if (depth != nullptr && (depth->core->kind != SurfaceKind::Depth || depth->core->device != &d)) {
        return D3DERR_INVALIDCALL;
    }
    AcquireContext(d, guard);
    MarkStateChanged(d);
    SetRef(d.target, newTarget);
    SetRef(d.depth, depth);
    // A viewport set earlier is lost, so callers set theirs after changing the target.
    FullViewport(d);
    EndWork(d);
    return S_OK;
}

HRESULT IDirect3DDevice8::GetRenderTarget(IDirect3DSurface8** target)
{
    if (target == nullptr) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    *target = core->target;
    if (*target == nullptr) return D3DERR_NOTAVAILABLE;
    Retain(*target);
    return S_OK;
}

HRESULT IDirect3DDevice8::GetDepthStencilSurface(IDirect3DSurface8** depth)
{
    if (depth == nullptr) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    *depth = core->depth;
    // No depth surface is bound. Otherwise the caller gets a reference, and holding on to the
    // automatic depth surface makes Reset fail.
    if (*depth == nullptr) return D3DERR_NOTAVAILABLE;
    Retain(*depth);
    return S_OK;
}

HRESULT IDirect3DDevice8::GetBackBuffer(UINT index, DWORD, IDirect3DSurface8** buffer)
{
    // There is a single back buffer, whatever BackBufferCount asked for. Reset is refused until
    // the reference handed out here has been released.
    if (buffer == nullptr || index != 0) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    *buffer = core->backBuffer;
    Retain(*buffer);
    return S_OK;
}
