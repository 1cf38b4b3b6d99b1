// Direct3D 8 as the game uses it: the adapter, the device, textures, surfaces
// and vertex buffers. Our own declarations, drawn with OpenGL 3.3 (see
// Device.cpp). Objects are reference counted: Release at zero destroys them.
// Every call may come from any thread; the device serialises them.
#pragma once

#include "platform/d3d8/D3D8Types.h"

namespace d3d8_internal {
// Declared but not defined here, so code that includes this header can hold the records by pointer
// without seeing into them.
struct DeviceCore;
struct SurfaceCore;
struct TextureCore;
struct BufferCore;
}  // namespace d3d8_internal

class IDirect3DDevice8;

class IDirect3DSurface8 {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT GetDesc(D3DSURFACE_DESC* desc);
    // Memory surfaces only (image surfaces, levels of managed textures).
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect();

    d3d8_internal::SurfaceCore* core;  // the stand-in's own record
};

// Binding a texture to a stage adds a reference of the device's own, and a device refuses textures
// that belong to another one.
class IDirect3DTexture8 {
public:
    ULONG AddRef();
    ULONG Release();
    DWORD SetPriority(DWORD priority);
    DWORD GetPriority();
    DWORD GetLevelCount();
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface);
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect(UINT level);

    d3d8_internal::TextureCore* core;
};

class IDirect3DVertexBuffer8 {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags);
    // Must come before the buffer is drawn from: DrawPrimitive refuses one that is still locked.
    HRESULT Unlock();

    d3d8_internal::BufferCore* core;
};

// Scenes are bracketed by BeginScene and EndScene, and Present belongs after EndScene. The getters
// that hand out an object add a reference, which the caller has to release.
class IDirect3DDevice8 {
public:
    ULONG AddRef();
    ULONG Release();

    HRESULT TestCooperativeLevel();
    // Succeeds once the application has released its D3DPOOL_DEFAULT objects and its references to
    // the device's own surfaces. All states, matrices and the vertex format then start from their
    // defaults again.
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters);
    HRESULT GetDeviceCaps(D3DCAPS8* caps);
    HRESULT ResourceManagerDiscardBytes(DWORD bytes);

    HRESULT BeginScene();
    HRESULT EndScene();
    // Works within the current viewport, not the whole target; a count of 0 clears all of the
    // viewport. The stencil value is ignored.
    HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil);
    HRESULT Present(const RECT* source, const RECT* destination, HWND window, const void* dirtyRegion);

    // The rectangle must fit inside the current render target, or the call fails and the old
    // viewport stays.
    HRESULT SetViewport(const D3DVIEWPORT8* viewport);
    HRESULT GetViewport(D3DVIEWPORT8* viewport);
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix);
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
    // Stages run from 0 to 7 and types from 0 to 31.
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value);
    HRESULT SetTexture(DWORD stage, IDirect3DTexture8* texture);
    HRESULT GetTexture(DWORD stage, IDirect3DTexture8** texture);
    // The vertex format (a D3DFVF_ combination) in force for the draws.
    HRESULT SetVertexShader(DWORD handle);
    HRESULT GetVertexShader(DWORD* handle);
    // Stream 0 is the one stream there is. The stride is stored as given and checked when
    // something is drawn.
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride);

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
    // The vertices are read before the call returns, so the caller may reuse the memory at once.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride);

    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer8** buffer);
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture);
    HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface);
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      IDirect3DSurface8** surface);
    HRESULT CopyRects(IDirect3DSurface8* source, const RECT* rects, UINT count, IDirect3DSurface8* destination,
                      const POINT* points);

    // Also sets the viewport to the whole of the target.
    HRESULT SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depth);
    HRESULT GetRenderTarget(IDirect3DSurface8** target);
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** depth);
    HRESULT GetBackBuffer(UINT index, DWORD type, IDirect3DSurface8** buffer);

    d3d8_internal::DeviceCore* core;
};

class IDirect3D8 {
public:
    ULONG AddRef();
    ULONG Release();

    UINT GetAdapterCount();
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode);
    UINT GetAdapterModeCount(UINT adapter);
    HRESULT EnumAdapterModes(UINT adapter, UINT index, D3DDISPLAYMODE* mode);
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed);
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT format);
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat);
    // Accepts adapter 0 only. The parameters are copied, so the caller's record need not outlive
    // the call.
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD flags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device);

    // Starts at one for whoever receives the new object. The count sits in the object itself,
    // since this class has no core record behind it.
    ULONG refs = 1;
};

// Null when the SDK version is not the one the game was built for.
IDirect3D8* Direct3DCreate8(UINT sdkVersion);
