// The device's state as Direct3D keeps it: its defaults, the viewport,
// transforms, render and texture-stage states, bound textures, the vertex
// stream and the render target.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "platform/d3d8/Internal.h"

using namespace d3d8_internal;

namespace {

// Stores the device's state in its DeviceCore, where the draws, clears and presents find it.
// Setters check their arguments, take the lock and write; getters hand back what is stored.
// Viewport, render and stage states, textures and the target go through MarkStateChanged before
// the old value is overwritten; transforms, vertex format and stream do not, because a draw uses
// them up while it converts its vertices. Bound objects are held by reference, and a getter that
// returns an object adds a reference the caller must release.
D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

}  // namespace

namespace d3d8_internal {

// The new value is retained before the old one is dropped, so putting a surface into the slot that
// already holds it cannot destroy it on the way. SetRenderTarget does just that when given no
// target.
void SetRef(IDirect3DSurface8*& slot, IDirect3DSurface8* value)
{
    if (value != nullptr) Retain(value);
    if (slot != nullptr) Drop(slot);
    slot = value;
}

// Needs a bound target, so callers set d.target first. Without this call after a change of target,
// a viewport could reach beyond a smaller new one.
void FullViewport(DeviceCore& d)
{
    const SurfaceCore& t = *d.target->core;
    d.viewport = D3DVIEWPORT8{0, 0, t.width, t.height, 0.0f, 1.0f};
}

// Used by CreateDevice and Reset once d.parameters holds the new values, since the depth test's
// default is read from them. Bindings and viewport are not touched: Unbind and CreateOwnSurfaces
// see to those.
void SetDefaultState(DeviceCore& d)
{
    // States not named below start as 0, and a getter reports them so.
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
        // 32 entries per stage, the same bound the stage-state calls check.
        std::fill(s, s + 32, 0);
        // Stage 0 multiplies the texture by the diffuse colour, which is what D3DTA_CURRENT means
        // there; the stages after it start switched off.
        s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        // Alpha comes from the texture alone at first, so the draws' invisible-quad shortcut
        // cannot apply until the game chooses an operation that uses diffuse alpha.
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
    // Without this a device after Reset would go on using the product of its former matrices.
    d.transformDirty = true;
    // Matches neither vertex layout, so draws are refused until SetVertexShader is called.
    d.fvf = 0;
    // The tables above were filled directly, not through the setters, so the GL side has to be
    // told separately.
    d.glStateDirty = true;
}

}  // namespace d3d8_internal

HRESULT IDirect3DDevice8::SetViewport(const D3DVIEWPORT8* viewport)
{
    if (viewport == nullptr) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    DeviceCore& d = *core;
    const SurfaceCore& t = *d.target->core;
    // Added in 64 bits, so that X = 0xFFFFFFFF with Width = 2 does not wrap to 1 and pass. On a
    // target 640 wide, X = 600 allows a Width of 40 but not 41. A refusal leaves the old viewport
    // in force.
    if (static_cast<std::uint64_t>(viewport->X) + viewport->Width > t.width ||
        static_cast<std::uint64_t>(viewport->Y) + viewport->Height > t.height) {
        return D3DERR_INVALIDCALL;
    }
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
    // Other transform types, such as texture matrices, are refused before the flag is set, so the
    // cached product stays valid.
    switch (state) {
    case D3DTS_WORLD: d.world = *matrix; break;
    case D3DTS_VIEW: d.view = *matrix; break;
    case D3DTS_PROJECTION: d.projection = *matrix; break;
    default: return D3DERR_INVALIDCALL;
    }
    // The next world vertex rebuilds the product once, however many matrices were set before it.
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
    // Games often set a state to the value it has; such a call ends here and does not count as a
    // change.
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
    // Both indices are checked because they address the table directly; the type is not otherwise
    // compared with the known states.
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
    // Binding the same texture again changes no reference count. It also ends the call for null on
    // an empty stage.
    if (d.textures[stage] == texture) return S_OK;
    // Refuses a texture of another device, and one that outlived its device, whose device pointer
    // Release has set to null.
    if (texture != nullptr && texture->core->device != &d) return D3DERR_INVALIDCALL;
    MarkStateChanged(d);
    // The stage's own reference lets the game release its texture while it is still bound.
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
    // An empty stage is a success with a null result, unlike GetRenderTarget and
    // GetDepthStencilSurface, which report D3DERR_NOTAVAILABLE.
    if (*texture != nullptr) Retain(*texture);
    return S_OK;
}

HRESULT IDirect3DDevice8::SetVertexShader(DWORD handle)
{
    Guard guard(Lock());
    // The handle is kept as a vertex format code and not checked here: an unsupported one shows up
    // as D3DERR_INVALIDCALL from the next draw.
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
    // Retained before the drop, as in SetRef, so the same buffer can be set again with another
    // stride. A null buffer unbinds the stream, and DrawPrimitive then refuses to draw.
    if (buffer != nullptr) Retain(buffer);
    if (d.stream != nullptr) Drop(d.stream);
    d.stream = buffer;
    // Stored unchecked; a stride of 0 is refused when drawing.
    d.streamStride = stride;
    return S_OK;
}

HRESULT IDirect3DDevice8::SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depth)
{
    Guard guard(Lock());
    DeviceCore& d = *core;
    // A null target keeps the present one, but a null depth unbinds the depth surface, after which
    // Clear refuses D3DCLEAR_ZBUFFER.
    IDirect3DSurface8* newTarget = target != nullptr ? target : d.target;
    // All checks come before the first change, so a refused call leaves both bindings as they
    // were.
    if (newTarget->core->kind != SurfaceKind::Colour || newTarget->core->device != &d) return D3DERR_INVALIDCALL;
    if (depth != nullptr && (depth->core->kind != SurfaceKind::Depth || depth->core->device != &d)) {
        return D3DERR_INVALIDCALL;
    }
    AcquireContext(d, guard);
    MarkStateChanged(d);
    SetRef(d.target, newTarget);
    SetRef(d.depth, depth);
    // The viewport goes back to the whole target even if the target stayed the same, so a game
    // wanting a smaller one must set it after this call.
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
    // The case after SetRenderTarget without a depth surface, or on a device made without one. The
    // caller's pointer is then null.
    if (*depth == nullptr) return D3DERR_NOTAVAILABLE;
    Retain(*depth);
    return S_OK;
}

HRESULT IDirect3DDevice8::GetBackBuffer(UINT index, DWORD, IDirect3DSurface8** buffer)
{
    // There is a single back buffer, index 0.
    if (buffer == nullptr || index != 0) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    *buffer = core->backBuffer;
    // This is the device's own back buffer, whatever target is bound. Reset fails with
    // D3DERR_INVALIDCALL while the caller still holds this reference.
    Retain(*buffer);
    return S_OK;
}
