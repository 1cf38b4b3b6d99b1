// Textures, surfaces and vertex buffers. Managed and memory surfaces keep
// their pixels in memory (0xAARRGGBB words, top row first); a managed
// texture uploads its top level when it is next drawn with. Render targets
// and depth surfaces live in GL.
#include <algorithm>
#include <cstring>

#include "platform/d3d8/D3D8Testing.h"
#include "platform/d3d8/Internal.h"

using namespace d3d8_internal;

namespace {

bool IsColourFormat(D3DFORMAT f) { return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8; }

// Counts the halvings of the longer side down to 1, rounding down: 640 x 480 goes 640, 320, 160,
// 80, 40, 20, 10, 5, 2, 1 and gives 10 levels.
UINT FullChainLength(UINT w, UINT h)
{
    UINT levels = 1;
    UINT size = std::max(w, h);
    while (size > 1) {
        size >>= 1;
        ++levels;
    }
    return levels;
}

// Before memory that draws read changes: the batch so far is closed, and
// kept steps that draw with the changing texture are drawn while it still
// holds what they were given.
void FlushBefore(DeviceCore* d, Guard& guard, const TextureCore* changing = nullptr)
{
    if (d == nullptr) return;
    const bool keptUseIt = changing != nullptr && d->keeping && KeptStepsUse(*d, changing);
    // With nothing batched and no kept step reading the texture, no draw can see the change, so
    // the context is left alone.
    if (d->batch.empty() && !keptUseIt) return;
    AcquireContext(*d, guard);
    CloseBatch(*d);
    // Asked again because closing the batch may just have added a kept step that draws with this
    // texture. Vertex buffers pass no texture: kept steps carry their own vertices, so a change to
    // a buffer cannot reach them.
    if (changing != nullptr && KeptStepsUse(*d, changing)) DrawKeptSteps(*d);
    EndWork(*d);
}

// Null for a standalone surface, which makes FlushBefore close the batch and leave the kept steps
// waiting.
const TextureCore* TextureOf(const SurfaceCore& c)
{
    return c.container != nullptr ? c.container->core : nullptr;
}

// Runs when the last reference to a surface without a container goes. GL objects are released and
// the device forgets the core first, since both need the core still alive.
void DestroyStandalone(IDirect3DSurface8* s)
{
    SurfaceCore* c = s->core;
    if (c->device != nullptr) {
        ReleaseGlObjects(*c->device, *c);
        ForgetResource(c->device, c);
    }
    --TheHooks().liveResources;
    delete c;
    delete s;
}

// Levels are deleted directly and not through Drop, which would count down the texture that is
// already being destroyed. The live count falls by one for the whole texture, matching the single
// increment in CreateTexture.
void DestroyTexture(IDirect3DTexture8* t)
{
    TextureCore* c = t->core;
    for (IDirect3DSurface8* level : c->levels) {
        if (c->device != nullptr) {
            ReleaseGlObjects(*c->device, *level->core);
            ForgetResource(c->device, level->core);
        }
        delete level->core;
        delete level;
    }
    if (c->device != nullptr) {
        ReleaseGlTexture(*c->device, *c);
        ForgetResource(c->device, c);
    }
    --TheHooks().liveResources;
    delete c;
    delete t;
}

D3DSURFACE_DESC Describe(const SurfaceCore& c)
{
    D3DSURFACE_DESC desc{};
    desc.Format = c.format;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = c.usage;
    desc.Pool = c.pool;
    // Four bytes a pixel, as the memory words are kept: 64 x 32 gives 8192.
    desc.Size = c.width * c.height * 4;
    desc.Width = c.width;
    desc.Height = c.height;
    return desc;
}

// Hands out a pointer straight into the surface's words; nothing is copied. Colour and depth
// surfaces are refused because they have no words in memory, and so is a second lock before the
// first is undone.
HRESULT LockMemory(SurfaceCore& c, Guard& guard, D3DLOCKED_RECT* locked, const RECT* rect)
{
    if (locked == nullptr || c.kind != SurfaceKind::Memory || c.locked) return D3DERR_INVALIDCALL;
    const RECT whole{0, 0, static_cast<LONG>(c.width), static_cast<LONG>(c.height)};
    const RECT r = rect != nullptr ? *rect : whole;
    if (!ValidRect(r, c.width, c.height)) return D3DERR_INVALIDCALL;
    // Comes after all the checks, so a refused lock causes no GL work, and before the caller gets
    // the pointer, since writes through it are not seen until the unlock.
    FlushBefore(c.device, guard, TextureOf(c));
    c.locked = true;
    // The pitch is that of the full row even when a part is locked. In a surface 256 wide, a
    // rectangle at left 8, top 2 starts at word 2 * 256 + 8 = 520, with a pitch of 1024 bytes.
    locked->Pitch = static_cast<INT>(c.width * 4);
    locked->pBits = c.pixels.data() + static_cast<size_t>(r.top) * c.width + static_cast<size_t>(r.left);
    return S_OK;
}

HRESULT UnlockMemory(SurfaceCore& c)
{
    if (!c.locked) return D3DERR_INVALIDCALL;
    c.locked = false;
    // An unlock counts as a change whether or not anything was written. The new version keeps a
    // frame drawn with the new texels from passing for a repeat of the one shown; a lock of any
    // level marks the whole texture.
    if (c.container != nullptr) {
        c.container->core->dirty = true;
        ++c.container->core->version;
    }
    return S_OK;
}

}  // namespace

namespace d3d8_internal {

bool HasAlpha(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8; }

// Right and bottom are exclusive, so they may equal the width and height, and an empty rectangle
// is invalid. The comparison is made in 64 bits to keep signed LONG and unsigned UINT from mixing.
bool ValidRect(const RECT& r, UINT width, UINT height)
{
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
           static_cast<std::int64_t>(r.right) <= static_cast<std::int64_t>(width) &&
           static_cast<std::int64_t>(r.bottom) <= static_cast<std::int64_t>(height);
}

// The new surface has one reference, which belongs to the caller, and no container. Memory
// surfaces start with every word zero; for the other kinds the caller must still make the GL
// buffer.
IDirect3DSurface8* NewSurface(DeviceCore* d, SurfaceKind kind, UINT width, UINT height, D3DFORMAT format,
                              D3DPOOL pool, DWORD usage)
{
    auto* s = new IDirect3DSurface8();
    s->core = new SurfaceCore();
    SurfaceCore& c = *s->core;
    c.kind = kind;
    c.width = width;
    c.height = height;
    c.format = format;
    c.pool = pool;
    c.usage = usage;
    c.device = d;
    if (kind == SurfaceKind::Memory) c.pixels.assign(static_cast<size_t>(width) * height, 0u);
    if (d != nullptr) d->surfaces.insert(&c);
    ++TheHooks().liveResources;
    return s;
}

void Retain(IDirect3DSurface8* s)
{
    // A level's own count is left untouched; holding a level keeps the whole texture alive.
    if (s->core->container != nullptr) {
        Retain(s->core->container);
        return;
    }
    ++s->core->refs;
}

// May delete the surface, or for a level its texture and all sibling levels, so the pointer must
// not be used afterwards unless another reference is known to be held.
void Drop(IDirect3DSurface8* s)
{
    if (s->core->container != nullptr) {
        Drop(s->core->container);
        return;
    }
    if (--s->core->refs == 0) DestroyStandalone(s);
}

void Retain(IDirect3DTexture8* t) { ++t->core->refs; }

void Drop(IDirect3DTexture8* t)
{
    if (--t->core->refs == 0) DestroyTexture(t);
}

void Retain(IDirect3DVertexBuffer8* b) { ++b->core->refs; }

void Drop(IDirect3DVertexBuffer8* b)
{
    if (--b->core->refs != 0) return;
    ForgetResource(b->core->device, b->core);
    --TheHooks().liveResources;
    delete b->core;
    delete b;
}

// Rows are packed in the output without gaps, so it needs room for width times height words of the
// rectangle. Depth surfaces give false. A locked surface can still be read, unlike WritePixels,
// which refuses it.
bool ReadPixels(IDirect3DSurface8* s, const RECT& r, std::uint32_t* out, Guard& guard)
{
    SurfaceCore& c = *s->core;
    if (!ValidRect(r, c.width, c.height)) return false;
    const size_t w = static_cast<size_t>(r.right - r.left);
    const size_t h = static_cast<size_t>(r.bottom - r.top);
    if (c.kind == SurfaceKind::Memory) {
        for (size_t y = 0; y < h; ++y) {
            std::memcpy(out + y * w, c.pixels.data() + (static_cast<size_t>(r.top) + y) * c.width + r.left, w * 4);
        }
    } else if (c.kind == SurfaceKind::Colour && c.device != nullptr) {
        AcquireContext(*c.device, guard);
        ReadColourBuffer(*c.device, c, r, out);
        EndWork(*c.device);
    } else {
        return false;
    }
    // The top byte means nothing in a format without alpha, so it is made opaque: 0x00123456 is
    // returned as 0xFF123456.
    if (!HasAlpha(c.format)) {
        for (size_t i = 0; i < w * h; ++i) out[i] |= 0xFF000000u;
    }
    return true;
}

bool WritePixels(IDirect3DSurface8* s, const RECT& r, const std::uint32_t* words, Guard& guard)
{
    SurfaceCore& c = *s->core;
    if (!ValidRect(r, c.width, c.height) || c.locked) return false;
    const size_t w = static_cast<size_t>(r.right - r.left);
    const size_t h = static_cast<size_t>(r.bottom - r.top);
    if (c.kind == SurfaceKind::Memory) {
        // Must precede the copy: waiting draws that use this texture have to reach GL with the old
        // texels.
        FlushBefore(c.device, guard, TextureOf(c));
        for (size_t y = 0; y < h; ++y) {
            std::memcpy(c.pixels.data() + (static_cast<size_t>(r.top) + y) * c.width + r.left, words + y * w, w * 4);
        }
        if (c.container != nullptr) {
            c.container->core->dirty = true;
            ++c.container->core->version;
        }
        return true;
    }
    // These pixels go to GL at once, so there is no memory copy to mark dirty.
    if (c.kind == SurfaceKind::Colour && c.device != nullptr) {
        AcquireContext(*c.device, guard);
        WriteColourBuffer(*c.device, c, r, words);
        EndWork(*c.device);
        return true;
    }
    return false;
}

}  // namespace d3d8_internal

// Surfaces.

ULONG IDirect3DSurface8::AddRef()
{
    Guard guard(Lock());
    Retain(this);
    // For a level this is the texture's count, the one Retain has just raised.
    return core->container != nullptr ? core->container->core->refs : core->refs;
}

ULONG IDirect3DSurface8::Release()
{
    Guard guard(Lock());
    if (core->container != nullptr) {
        // Worked out before the Drop, which may delete the texture and this surface with it; no
        // member may be read after that.
        const ULONG left = core->container->core->refs - 1;
        Drop(this);
        return left;
    }
    const ULONG left = core->refs - 1;
    Drop(this);
    return left;
}

HRESULT IDirect3DSurface8::GetDesc(D3DSURFACE_DESC* desc)
{
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    *desc = Describe(*core);
    return S_OK;
}

HRESULT IDirect3DSurface8::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD)
{
    Guard guard(Lock());
    return LockMemory(*core, guard, locked, rect);
}

HRESULT IDirect3DSurface8::UnlockRect()
{
    Guard guard(Lock());
    return UnlockMemory(*core);
}

// Textures.

ULONG IDirect3DTexture8::AddRef()
{
    Guard guard(Lock());
    Retain(this);
    return core->refs;
}

ULONG IDirect3DTexture8::Release()
{
    Guard guard(Lock());
    // Taken before Drop for the same reason: at zero the core is gone.
    const ULONG left = core->refs - 1;
    Drop(this);
    return left;
}

DWORD IDirect3DTexture8::SetPriority(DWORD priority)
{
    Guard guard(Lock());
    const DWORD old = core->priority;
    core->priority = priority;
    return old;
}

DWORD IDirect3DTexture8::GetPriority()
{
    Guard guard(Lock());
    return core->priority;
}

DWORD IDirect3DTexture8::GetLevelCount()
{
    Guard guard(Lock());
    return static_cast<DWORD>(core->levels.size());
}

HRESULT IDirect3DTexture8::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    Guard guard(Lock());
    if (desc == nullptr || level >= core->levels.size()) return D3DERR_INVALIDCALL;
    *desc = Describe(*core->levels[level]->core);
    // Describe reports a plain surface, so the type is corrected for a description asked of the
    // texture.
    desc->Type = D3DRTYPE_TEXTURE;
    return S_OK;
}

HRESULT IDirect3DTexture8::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface)
{
    Guard guard(Lock());
    if (surface == nullptr || level >= core->levels.size()) return D3DERR_INVALIDCALL;
    *surface = core->levels[level];
    // The caller's reference is counted on the texture, so the level stays valid even after the
    // texture itself has been released by its other holders.
    Retain(*surface);
    return S_OK;
}

HRESULT IDirect3DTexture8::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD)
{
    Guard guard(Lock());
    if (level >= core->levels.size()) return D3DERR_INVALIDCALL;
    // The level's kind decides: a render target's only level is a Colour surface, so LockMemory
    // refuses it. The flags are ignored.
    return LockMemory(*core->levels[level]->core, guard, locked, rect);
}

HRESULT IDirect3DTexture8::UnlockRect(UINT level)
{
    Guard guard(Lock());
    if (level >= core->levels.size()) return D3DERR_INVALIDCALL;
    return UnlockMemory(*core->levels[level]->core);
}

// Vertex buffers: memory only; draws read them directly.

namespace {
std::mutex& StandInLock() { return d3d8_internal::Lock(); }
}  // namespace

ULONG IDirect3DVertexBuffer8::AddRef()
{
    Guard guard(StandInLock());
    Retain(this);
    return core->refs;
}

ULONG IDirect3DVertexBuffer8::Release()
{
    Guard guard(StandInLock());
    const ULONG left = core->refs - 1;
    Drop(this);
    return left;
}

HRESULT IDirect3DVertexBuffer8::Lock(UINT offset, UINT size, BYTE** data, DWORD)
{
    Guard guard(StandInLock());
    BufferCore& c = *core;
    if (data == nullptr || c.locked) return D3DERR_INVALIDCALL;
    // Size 0 means up to the end: offset 200 in a buffer of 1000 bytes ends at 1000. The sum is 64
    // bits wide because offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 in 32 bits and pass
    // the check.
    const std::uint64_t end = static_cast<std::uint64_t>(offset) + (size == 0 ? c.bytes.size() - offset : size);
    // The offset needs its own test: with size 0 the subtraction above wraps for an offset past
    // the end, so the computed end cannot be relied on to show it.
    if (offset > c.bytes.size() || end > c.bytes.size()) return D3DERR_INVALIDCALL;
    FlushBefore(c.device, guard);
    c.locked = true;
    *data = c.bytes.data() + offset;
    return S_OK;
}

HRESULT IDirect3DVertexBuffer8::Unlock()
{
    Guard guard(StandInLock());
    if (!core->locked) return D3DERR_INVALIDCALL;
    // No dirty mark or version here, as a buffer has no uploaded copy that could go stale.
    core->locked = false;
    return S_OK;
}

// Creation on the device.

HRESULT IDirect3DDevice8::CreateVertexBuffer(UINT length, DWORD, DWORD fvf, D3DPOOL, IDirect3DVertexBuffer8** buffer)
{
    if (buffer == nullptr) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // At most 64 MiB, 67,108,864 bytes. The caller's pointer has already been cleared, so it is
    // null after a refusal.
    if (length == 0 || length > (64u << 20)) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    auto* b = new IDirect3DVertexBuffer8();
    b->core = new BufferCore();
    b->core->bytes.assign(length, 0);
    b->core->fvf = fvf;
    b->core->device = core;
    core->buffers.insert(b->core);
    ++TheHooks().liveResources;
    *buffer = b;
    return S_OK;
}

HRESULT IDirect3DDevice8::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture8** texture)
{
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    Guard guard(Lock());
    const Hooks& hooks = TheHooks();
    if (width == 0 || height == 0 || width > hooks.maxTextureSize || height > hooks.maxTextureSize) {
        return D3DERR_INVALIDCALL;
    }
    if (hooks.powerOfTwo && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))) return D3DERR_INVALIDCALL;
    if (!IsColourFormat(format)) return D3DERR_INVALIDCALL;
    const bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
    if (renderTarget && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    // Asked last, so a scripted failure is used up only by a call whose arguments were all
    // accepted, and before anything is allocated.
    if (TakeTextureFailure()) return D3DERR_OUTOFVIDEOMEMORY;

    auto* t = new IDirect3DTexture8();
    t->core = new TextureCore();
    TextureCore& c = *t->core;
    c.width = width;
    c.height = height;
    c.format = format;
    c.pool = pool;
    c.usage = usage;
    c.device = core;
    // Shared by all devices and guarded by the lock. Serials start at 1 and are not reused, so a
    // new texture at a freed one's address is not mistaken for it when frames are compared.
    static std::uint64_t serials = 0;
    c.serial = ++serials;
    core->textureSet.insert(&c);
    ++TheHooks().liveResources;
    const UINT chain = FullChainLength(width, height);
    // Zero asks for the full chain and larger requests are cut to it: 256 x 64 has 9 levels, so
    // asking for 12 gives 9. A render target has one level whatever was asked.
    const UINT count = renderTarget ? 1 : (levels == 0 ? chain : std::min(levels, chain));
    for (UINT i = 0; i < count; ++i) {
        // The shorter side stops at 1 while the longer goes on halving: 8 x 2 gives 8 x 2, 4 x 1,
        // 2 x 1, 1 x 1.
        const UINT w = std::max(1u, width >> i);
        const UINT h = std::max(1u, height >> i);
        // Built by hand and not with NewSurface, which would count each level as a live resource
        // of its own.
        auto* level = new IDirect3DSurface8();
        level->core = new SurfaceCore();
        SurfaceCore& s = *level->core;
        s.kind = renderTarget ? SurfaceKind::Colour : SurfaceKind::Memory;
        s.width = w;
        s.height = h;
        s.format = format;
        s.pool = pool;
        s.usage = usage;
        s.device = core;
        s.container = t;
        if (!renderTarget) s.pixels.assign(static_cast<size_t>(w) * h, 0u);
        core->surfaces.insert(&s);
        c.levels.push_back(level);
    }
    if (renderTarget) {
        AcquireContext(*core, guard);
        const bool made = CreateColourBuffer(*core, *c.levels[0]->core, 0);
        // The texture and its level name the same GL texture, so drawing into the level changes
        // what the texture shows. It is not dirty because there are no words in memory to upload.
        c.glTexture = c.levels[0]->core->glTexture;
        c.dirty = false;
        EndWork(*core);
        if (!made) {
            // The only reference goes, which destroys the texture with its level and takes both
            // out of the device's sets.
            Drop(t);
            return D3DERR_OUTOFVIDEOMEMORY;
        }
    }
    *texture = t;
    return S_OK;
}

HRESULT IDirect3DDevice8::CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface)
{
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // At the largest size, 16384 x 16384, the byte count is 1,073,741,824, which still fits the
    // 32-bit Size that Describe fills in.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || !IsColourFormat(format)) {
        return D3DERR_INVALIDCALL;
    }
    Guard guard(Lock());
    *surface = NewSurface(core, SurfaceKind::Memory, width, height, format, D3DPOOL_SYSTEMMEM, 0);
    return S_OK;
}

HRESULT IDirect3DDevice8::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE,
                                                    IDirect3DSurface8** surface)
{
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (width == 0 || height == 0 || width > 8192 || height > 8192 || format != D3DFMT_D16) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    IDirect3DSurface8* s = NewSurface(core, SurfaceKind::Depth, width, height, format, D3DPOOL_DEFAULT,
                                      D3DUSAGE_DEPTHSTENCIL);
    AcquireContext(*core, guard);
    const bool made = CreateDepthBuffer(*core, *s->core);
    EndWork(*core);
    if (!made) {
        // Frees the surface again and restores the live count; the caller's pointer stays null.
        Drop(s);
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *surface = s;
    return S_OK;
}

// Each rectangle travels through a temporary array of words, so memory and colour surfaces can be
// mixed freely. There is no scaling, and a source without alpha arrives opaque because ReadPixels
// fills it in.
HRESULT IDirect3DDevice8::CopyRects(IDirect3DSurface8* source, const RECT* rects, UINT count,
                                    IDirect3DSurface8* destination, const POINT* points)
{
    if (source == nullptr || destination == nullptr || source == destination) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    const SurfaceCore& src = *source->core;
    const SurfaceCore& dst = *destination->core;
    const RECT whole{0, 0, static_cast<LONG>(src.width), static_cast<LONG>(src.height)};
    // Without rectangles the whole source is copied once and the count is ignored.
    const UINT n = rects == nullptr ? 1 : count;
    std::vector<std::uint32_t> words;
    for (UINT i = 0; i < n; ++i) {
        const RECT r = rects == nullptr ? whole : rects[i];
        // Without points each rectangle keeps its place. A source of {10, 20, 30, 40} with the
        // point (100, 50) goes to {100, 50, 120, 70}.
        const POINT at = points != nullptr ? points[i] : POINT{r.left, r.top};
        const RECT to{at.x, at.y, at.x + (r.right - r.left), at.y + (r.bottom - r.top)};
        // Checked rectangle by rectangle, so when one is refused those before it have already been
        // copied.
        if (!ValidRect(r, src.width, src.height) || !ValidRect(to, dst.width, dst.height)) return D3DERR_INVALIDCALL;
        words.resize(static_cast<size_t>(r.right - r.left) * static_cast<size_t>(r.bottom - r.top));
        if (!ReadPixels(source, r, words.data(), guard)) return D3DERR_INVALIDCALL;
        if (!WritePixels(destination, to, words.data(), guard)) return D3DERR_INVALIDCALL;
    }
    return S_OK;
}

namespace platform_testing {

std::vector<std::uint32_t> ReadSurface(IDirect3DSurface8* surface, UINT* width, UINT* height)
{
    Guard guard(Lock());
    const SurfaceCore& c = *surface->core;
    if (width != nullptr) *width = c.width;
    if (height != nullptr) *height = c.height;
    std::vector<std::uint32_t> words(static_cast<size_t>(c.width) * c.height);
    const RECT whole{0, 0, static_cast<LONG>(c.width), static_cast<LONG>(c.height)};
    // An empty result means the surface could not be read, as with a depth surface; width and
    // height are filled in even then.
    if (!ReadPixels(surface, whole, words.data(), guard)) words.clear();
    return words;
}

}  // namespace platform_testing
