// The drawing stand-in's own records, shared by its source files only.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Testing.h"

struct SDL_Window;

namespace d3d8_internal {

// One lock for the whole stand-in: every public call holds it, so the
// loading-screen thread and the main thread may both use the device.
std::mutex& Lock();
using Guard = std::unique_lock<std::mutex>;

// A vertex as GL takes it: clip-space position, D3D colour bytes, texture coordinates.
struct GlVertex {
    float x, y, z, w;
    std::uint32_t colour;
    float u, v;
};

// Adapter facts and test hooks (Direct3D.cpp).
struct Hooks {
    std::vector<std::pair<UINT, UINT>> modes;
    D3DFORMAT desktopFormat = D3DFMT_X8R8G8B8;
    UINT maxTextureSize = 4096;
    bool powerOfTwo = false;
    bool failCreate = false;
    bool failHardware = false;
    bool failReference = false;
    std::vector<HRESULT> cooperativeAnswers;
    int failResets = 0;
    int failTextures = 0;
    int texturesBeforeFailing = 0;
    bool keepBackBufferOffscreen = false;
    bool noShortcuts = false;
    bool wholeFrames = false;
    std::uint64_t redrawnPixels = 0;
    bool capturePresented = false;
    bool recordFrame = false;
    std::vector<GlVertex> recordedTriangles;
    unsigned recordedTexture = 0;  // GL's name of the first recorded draw's texture
    std::vector<std::uint32_t> presented;
    UINT presentedWidth = 0;
    UINT presentedHeight = 0;
    std::uint64_t drawCalls = 0;
    bool recordDraws = false;
    std::vector<platform_testing::RecordedDraw> recorded;
    int liveResources = 0;
};
Hooks& TheHooks();
std::vector<std::pair<UINT, UINT>> AdapterModes();
// Consumes one scripted texture-creation failure; true when this one fails.
bool TakeTextureFailure();
bool IsPowerOfTwo(UINT v);
UINT NextPowerOfTwo(UINT v);

enum class SurfaceKind {
    Memory,  // pixels in memory: image surfaces and levels of managed textures
    Colour,  // a GL colour buffer: the back buffer and render-target textures
    Depth,   // a GL depth buffer
};

struct SurfaceCore {
    SurfaceKind kind = SurfaceKind::Memory;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    D3DPOOL pool = D3DPOOL_DEFAULT;
    DWORD usage = 0;
    UINT width = 0;
    UINT height = 0;
    std::vector<std::uint32_t> pixels;  // Memory: 0xAARRGGBB, top row first
    unsigned glTexture = 0;             // Colour: owned unless a texture holds it
    unsigned glFramebuffer = 0;         // Colour
    bool window = false;                // Colour: the window's own framebuffer, bottom row first
    unsigned glRenderbuffer = 0;        // Depth
    IDirect3DTexture8* container = nullptr;  // a texture level shares its texture's count
    ULONG refs = 1;
    bool locked = false;
    DeviceCore* device = nullptr;
};

struct TextureCore {
    UINT width = 0;
    UINT height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    D3DPOOL pool = D3DPOOL_MANAGED;
    DWORD usage = 0;
    DWORD priority = 0;
    std::vector<IDirect3DSurface8*> levels;
    unsigned glTexture = 0;
    bool dirty = true;  // managed: the memory copy changed since the last upload
    // Which texture and which of its contents: a frame drawn with the same
    // serial and version shows the same texels.
    std::uint64_t serial = 0;
    std::uint64_t version = 0;
    ULONG refs = 1;
    DeviceCore* device = nullptr;
};

// The device state a batch of triangles is drawn with (what GL is set from).
struct DrawState {
    DWORD blend = 0, sourceBlend = 0, destinationBlend = 0, cull = 0;
    DWORD alphaTest = 0, alphaFunc = 0, alphaRef = 0;
    DWORD colourOp = 0, colourArg1 = 0, colourArg2 = 0;
    DWORD alphaOp = 0, alphaArg1 = 0, alphaArg2 = 0;
    DWORD minFilter = 0, magFilter = 0, addressU = 0, addressV = 0;
    D3DVIEWPORT8 viewport{};
    IDirect3DTexture8* texture = nullptr;  // referenced while a kept step waits
    std::uint64_t textureSerial = 0;
    std::uint64_t textureVersion = 0;
};

// One step of a frame on the back buffer: a colour clear or a batch.
struct FrameStep {
    bool clear = false;
    RECT area{};
    D3DCOLOR colour = 0;
    DrawState state{};
    std::vector<GlVertex> vertices;
};

struct BufferCore {
    std::vector<BYTE> bytes;
    DWORD fvf = 0;
    ULONG refs = 1;
    bool locked = false;
    DeviceCore* device = nullptr;
};

struct DeviceCore {
    IDirect3DDevice8* self = nullptr;
    ULONG refs = 1;
    HWND window = nullptr;
    SDL_Window* sdl = nullptr;
    void* context = nullptr;  // SDL_GLContext
    D3DPRESENT_PARAMETERS parameters{};

    // Device state, as Direct3D keeps it.
    DWORD renderStates[256]{};
    DWORD stageStates[8][32]{};
    IDirect3DTexture8* textures[8]{};
    D3DMATRIX world{}, view{}, projection{};
    D3DMATRIX worldViewProjection{};
    bool transformDirty = true;
    D3DVIEWPORT8 viewport{};
    DWORD fvf = 0;
    IDirect3DVertexBuffer8* stream = nullptr;
    UINT streamStride = 0;
    IDirect3DSurface8* backBuffer = nullptr;
    IDirect3DSurface8* autoDepth = nullptr;
    IDirect3DSurface8* target = nullptr;
    IDirect3DSurface8* depth = nullptr;

    // The GL context is current on one thread at a time: from the scene's
    // begin to its end on the drawing thread, else for the length of a call.
    std::thread::id contextOwner{};
    std::thread::id lastOwner{};  // the thread that let the context go last
    std::thread::id creatorThread{};
    bool inScene = false;
    std::condition_variable contextFree;

    // GL objects. Three programs: the general texture stage, and two lean
    // ones for the state almost every draw has (texture x diffuse, or the
    // diffuse colour alone with no texture bound, and no alpha test).
    unsigned programs[3]{};
    bool clipControl = false;  // the window can be drawn into with its rows turned over
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned sampler = 0;
    unsigned whiteTexture = 0;
    int uniformColourOp = -1;
    int uniformAlphaOp = -1;
    int uniformAlphaTest = -1;
    int uniformAlphaFunc = -1;
    int uniformAlphaRef = -1;
    bool glStateDirty = true;
    std::vector<unsigned> deadTextures;
    std::vector<unsigned> deadFramebuffers;
    std::vector<unsigned> deadRenderbuffers;

    // Triangles waiting for one GL draw; any change of state draws them first.
    std::vector<GlVertex> batch;
    // The vertex storage of steps no longer kept, for the batches to come:
    // a frame like the last draws without allocating.
    std::vector<std::vector<GlVertex>> spareVertices;
    DrawState appliedState{};  // what GL was last set from

    // A frame on the back buffer is kept, step by step, until it is presented
    // or something else needs GL: when it repeats the frame shown last and the
    // back buffer still holds that one, nothing is drawn again.
    bool keeping = false;
    std::vector<FrameStep> kept;
    std::vector<FrameStep> shown;  // the steps of the picture in the back buffer
    bool shownIntact = false;
    // While a frame is drawn again over the one shown: only this rectangle.
    bool redrawLimited = false;
    RECT redrawArea{};
    bool windowKeepsBackBuffer = false;  // the window's back buffer survives a swap
    std::chrono::steady_clock::time_point lastPresent{};  // when the last swap returned
    int presentedWidth = 0;  // the window's size at the last present (at creation, before any)
    int presentedHeight = 0;
    int wholeFramesLeft = 0;  // frames still to be drawn whole after the window changed size

    std::set<SurfaceCore*> surfaces;
    std::set<TextureCore*> textureSet;
    std::set<BufferCore*> buffers;
};

// GL work, all with the stand-in's lock held.
// The context, shaders and draw state (GlBackend.cpp).
bool CreateContext(DeviceCore& d);
void DestroyContext(DeviceCore& d);
// Makes the context current on this thread, waiting while another thread has it.
void AcquireContext(DeviceCore& d, Guard& guard);
// Ends a piece of GL work: outside a scene the context is let go.
void EndWork(DeviceCore& d);
bool OwnsContext(const DeviceCore& d);
// Deletes the GL objects let go while the context was elsewhere.
void DeleteDeadObjects(DeviceCore& d);
// One batch of triangles into the target, GL set from its state.
void DrawBatch(DeviceCore& d, const DrawState& s, const std::vector<GlVertex>& vertices);
void ClearNow(DeviceCore& d, const RECT& area, D3DCOLOR colour);
// Flushes and waits until GL has done all it was asked.
void FinishGl(DeviceCore& d);
void MarkStateChanged(DeviceCore& d);
// The benchmarks' yardstick: one colour clear of the window, the triangles
// as one draw into it (texture times colour, alpha blending), a swap.
void DrawTrianglesIntoWindow(DeviceCore& d, const std::vector<GlVertex>& triangles, unsigned texture);

// Colour and depth buffers, and where the back buffer lives (GlBuffers.cpp).
bool CreateColourBuffer(DeviceCore& d, SurfaceCore& s, unsigned existingTexture);
bool CreateDepthBuffer(DeviceCore& d, SurfaceCore& s);
void ReleaseGlObjects(DeviceCore& d, SurfaceCore& s);
void ReleaseGlTexture(DeviceCore& d, TextureCore& t);
void BindTarget(DeviceCore& d);
// Whether the back buffer can be the window's own framebuffer: a window
// whose drawable has the back buffer's size, and no alpha to keep.
bool WindowCanHoldBackBuffer(const DeviceCore& d);
// Makes the back buffer's colour buffer, in the window or offscreen.
bool CreateBackBuffer(DeviceCore& d, SurfaceCore& s);
// Moves the back buffer into the window or out of it, pixels and all.
void MoveBackBuffer(DeviceCore& d, SurfaceCore& back, bool intoWindow);
// Reads a rectangle of a colour buffer into 0xAARRGGBB words, top row first.
void ReadColourBuffer(DeviceCore& d, SurfaceCore& s, const RECT& r, std::uint32_t* out);
// Writes words into a rectangle of a colour buffer.
void WriteColourBuffer(DeviceCore& d, SurfaceCore& s, const RECT& r, const std::uint32_t* words);
void DiscardManagedCopies(DeviceCore& d);

// Kept frames and the present (KeptFrames.cpp).
// The batch so far becomes one step: drawn, or kept with the frame.
void CloseBatch(DeviceCore& d);
// Everything asked so far reaches GL, kept steps included.
void Flush(DeviceCore& d);
// Draws the kept steps now: the frame will not be compared.
void DrawKeptSteps(DeviceCore& d);
// Forgets kept and shown frames (reset, release).
void ForgetFrames(DeviceCore& d);
void ClearTarget(DeviceCore& d, const RECT& area, DWORD flags, D3DCOLOR colour, float z);
void PresentBackBuffer(DeviceCore& d);

// Device state (DeviceState.cpp).
void SetDefaultState(DeviceCore& d);
// Binds a surface to a slot of the device, counting its reference.
void SetRef(IDirect3DSurface8*& slot, IDirect3DSurface8* value);
// The viewport becomes the whole render target.
void FullViewport(DeviceCore& d);

// The device's own records of its resources (Device.cpp).
void ForgetResource(DeviceCore* d, SurfaceCore* s);
void ForgetResource(DeviceCore* d, TextureCore* t);
void ForgetResource(DeviceCore* d, BufferCore* b);

// The steps of a kept frame (FrameSteps.cpp).
DrawState CurrentDrawState(const DeviceCore& d);
bool SameState(const DrawState& a, const DrawState& b);
// Whether a kept step draws with the texture.
bool KeptStepsUse(const DeviceCore& d, const TextureCore* texture);
// The batch's vertices go to a kept step; the batch goes on in spare storage.
void HandOverBatch(DeviceCore& d, std::vector<GlVertex>& vertices);
// Empties the steps; their vertex storage becomes spare.
void RecycleSteps(DeviceCore& d, std::vector<FrameStep>& steps);

// A few rectangles of a target, none overlapping another.
class Damage {
public:
    static constexpr size_t MOST = 4;
    void Add(const RECT& r) { areas_[count_++] = r; }
    bool empty() const { return count_ == 0; }
    const RECT* begin() const { return areas_; }
    const RECT* end() const { return areas_ + count_; }

private:
    RECT areas_[MOST]{};
    size_t count_ = 0;
};
// Rectangles of a target of the given size outside which a frame of `after`
// leaves every pixel as one of `before` left it; none when no pixel can
// differ, the whole target when over half of it can (FrameDamage.cpp).
Damage FindDamage(const std::vector<FrameStep>& before, const std::vector<FrameStep>& after, UINT width,
                  UINT height);
// The pixels of a target of the given size a step can change (with a pixel to spare).
RECT StepReach(const FrameStep& step, UINT width, UINT height);
bool Overlap(const RECT& a, const RECT& b);

// Surfaces and textures (Resources.cpp). Reference counts with the lock held;
// a level of a texture counts for its texture.
void Retain(IDirect3DSurface8* s);
void Drop(IDirect3DSurface8* s);
void Retain(IDirect3DTexture8* t);
void Drop(IDirect3DTexture8* t);
void Retain(IDirect3DVertexBuffer8* b);
void Drop(IDirect3DVertexBuffer8* b);
IDirect3DSurface8* NewSurface(DeviceCore* d, SurfaceKind kind, UINT width, UINT height, D3DFORMAT format,
                              D3DPOOL pool, DWORD usage);
bool HasAlpha(D3DFORMAT format);
// Any surface's pixels, read into words (alpha 0xFF where the format has none).
bool ReadPixels(IDirect3DSurface8* s, const RECT& r, std::uint32_t* out, Guard& guard);
// Words into any colour or memory surface; marks a managed texture for upload.
bool WritePixels(IDirect3DSurface8* s, const RECT& r, const std::uint32_t* words, Guard& guard);
bool ValidRect(const RECT& r, UINT width, UINT height);

}  // namespace d3d8_internal
