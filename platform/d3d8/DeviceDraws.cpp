// The device's draws: the game's vertices, converted to GL's clip space,
// join the batch of triangles drawn next.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/d3d8/D3D8Testing.h"
#include "platform/d3d8/Internal.h"

using namespace d3d8_internal;

namespace {

// Turns the game's draw calls into separate GL triangles appended to the device's batch. Both
// public calls take the lock, work out how many vertex bytes they may offer and pass them to Draw,
// which checks the format, records the call for tests if asked, skips draws without effect and
// converts the rest. Positions are worked out at once from the target, viewport and matrices of
// that moment, so a later change of these leaves the vertices already in the batch as they are.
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

// The vertex layouts the game submits.
struct ScreenLayout {
    // ReadVertex copies raw bytes over this struct, so the order and size of its fields must match
    // SCREEN_FVF: 32 bytes, against 28 for WorldLayout. FromScreen leaves z, rhw and specular
    // unused.
    float x, y, z, rhw;
    std::uint32_t diffuse, specular;
    float u, v;
};
struct WorldLayout {
    float x, y, z;
    std::uint32_t diffuse, specular;
    float u, v;
};
// Draw compares the device's format with these two for equality; a format with one flag more or
// less is refused.
constexpr DWORD SCREEN_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
constexpr DWORD WORLD_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// Zero stands for a primitive type not handled here, which Draw refuses. A list of 0 primitives is
// refused the same way, while a strip or fan of 0 counts 2 vertices and adds no triangle.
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
    const SurfaceCore& t = *d.target->core;
    const float w = static_cast<float>(t.width);
    const float h = static_cast<float>(t.height);
    // On a target 640 wide, x = -0.5 gives -1, 319.5 gives 0 and 639.5 gives 1. y is not flipped,
    // so the target's top row lies at GL's lowest y. With w = 1 the GL divide changes nothing.
    return GlVertex{(s.x + 0.5f) * 2.0f / w - 1.0f, (s.y + 0.5f) * 2.0f / h - 1.0f, 0.0f, 1.0f, s.diffuse, s.u, s.v};
}

// World vertices go through world, view and projection as Direct3D's row
// vectors; its clip depth 0..w becomes GL's -w..w exactly (2z - w), and its
// viewport mapping (NDC -1 at a pixel centre) is folded in.
GlVertex FromWorld(DeviceCore& d, const WorldLayout& s)
{
    // The product is kept between vertices and draws, and made again after SetTransform or
    // SetDefaultState sets the flag. Row vectors put world first in the multiplication.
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
    // The offsets are multiplied by cw because GL divides by w afterwards. With a viewport filling
    // a 640-pixel target, cx = -cw comes out as 1/640 - 1 after the divide: the centre of the
    // leftmost pixel.
    const float gx = (2.0f * (static_cast<float>(vp.X) + 0.5f) / tw - 1.0f) * cw + (cx + cw) * vw / tw;
    // cw - cy turns y over: Direct3D's top edge (cy = cw) must land on the viewport's first row,
    // which is at the low end of GL's y, as in FromScreen.
    const float gy = (2.0f * (static_cast<float>(vp.Y) + 0.5f) / th - 1.0f) * cw + (cw - cy) * vh / th;
    return GlVertex{gx, gy, 2.0f * cz - cw, cw, s.diffuse, s.u, s.v};
}

template <typename Layout>
Layout ReadVertex(const BYTE* data, UINT index, UINT stride)
{
    Layout v;
    // A copy rather than a cast, as the caller's stride may put a vertex at an address not aligned
    // for floats.
    std::memcpy(&v, data + static_cast<size_t>(index) * stride, sizeof v);
    return v;
}

// Any format but SCREEN_FVF is read as WorldLayout, here and in Convert, so both rely on Draw
// having checked the format first.
std::uint32_t DiffuseOf(const DeviceCore& d, const BYTE* data, UINT index, UINT stride)
{
    if (d.fvf == SCREEN_FVF) return ReadVertex<ScreenLayout>(data, index, stride).diffuse;
    return ReadVertex<WorldLayout>(data, index, stride).diffuse;
}

// In stage 0, the one examined here, D3DTA_CURRENT means the diffuse colour, as no stage comes
// before it. An argument with a modifier flag, such as a complement, does not match.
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
    // Diffuse alpha 0 must be enough to make the stage's alpha 0: a product with it is 0, and a
    // selected argument passes it on. Other operations, such as an addition, could still give a
    // visible alpha.
    const bool alphaFromDiffuse = (op == D3DTOP_MODULATE && (IsDiffuse(arg1) || IsDiffuse(arg2))) ||
                                  (op == D3DTOP_SELECTARG1 && IsDiffuse(arg1)) ||
                                  (op == D3DTOP_SELECTARG2 && IsDiffuse(arg2));
    if (!alphaFromDiffuse) return false;
    for (UINT i = 0; i < count; ++i) {
        // Alpha is the top byte: 0x00FFFFFF counts as invisible, 0x01000000 already needs drawing.
        if ((DiffuseOf(d, data, i, stride) >> 24) != 0) return false;
    }
    return true;
}

GlVertex Convert(DeviceCore& d, const BYTE* data, UINT index, UINT stride)
{
    if (d.fvf == SCREEN_FVF) return FromScreen(d, ReadVertex<ScreenLayout>(data, index, stride));
    return FromWorld(d, ReadVertex<WorldLayout>(data, index, stride));
}

// The available size is counted in bytes from data on. The format check has to come first, since
// the layout size and all vertex reading depend on it.
HRESULT Draw(DeviceCore& d, Guard& guard, D3DPRIMITIVETYPE type, UINT primitives, const BYTE* data, UINT stride,
             size_t available, bool fromBuffer)
{
    if (d.fvf != SCREEN_FVF && d.fvf != WORLD_FVF) return D3DERR_INVALIDCALL;
    const UINT count = VertexCount(type, primitives);
    const size_t layoutSize = d.fvf == SCREEN_FVF ? sizeof(ScreenLayout) : sizeof(WorldLayout);
    // A count of 0 must be gone before the next lines take count - 1, which would wrap round as an
    // unsigned value.
    if (count == 0 || data == nullptr || stride == 0) return D3DERR_INVALIDCALL;
    // The last vertex needs its layout but not a whole stride: three screen vertices at stride 40
    // need 2 * 40 + 32 = 112 bytes, not 120.
    if (static_cast<size_t>(count - 1) * stride + layoutSize > available) return D3DERR_INVALIDCALL;
    Hooks& hooks = TheHooks();
    // Recorded ahead of the shortcut below, so tests also see draws that are then skipped. The
    // vertices are copied, as the caller may reuse its memory after the call.
    if (hooks.recordDraws) {
        const size_t bytes = static_cast<size_t>(count - 1) * stride + layoutSize;
        hooks.recorded.push_back(platform_testing::RecordedDraw{type, primitives, d.fvf, stride, d.textures[0], fromBuffer,
                                                                std::vector<BYTE>(data, data + bytes)});
    }
    // A skipped draw still reports success, and leaves both the context and the batch alone.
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
            // Triangle 1 would be vertices 1, 2, 3 and becomes 2, 1, 3.
            if ((p & 1) != 0) std::swap(a, b);
        } else {
            // Each triangle of a fan starts at vertex 0: triangle 1 is 0, 2, 3.
            a = 0, b = p + 1, c = p + 2;
        }
        // The batch has no indices, so shared vertices are converted and stored again for each
        // triangle: a strip of two triangles turns 4 vertices into 6.
        d.batch.push_back(Convert(d, data, a, stride));
        d.batch.push_back(Convert(d, data, b, stride));
        d.batch.push_back(Convert(d, data, c, stride));
    }
    EndWork(d);
    return S_OK;
}

}  // namespace

HRESULT IDirect3DDevice8::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    Guard guard(Lock());
    DeviceCore& d = *core;
    // A buffer still locked is refused, as the game may be part way through writing it.
    if (d.stream == nullptr || d.stream->core->locked) return D3DERR_INVALIDCALL;
    const auto& bytes = d.stream->core->bytes;
    const size_t start = static_cast<size_t>(startVertex) * d.streamStride;
    // Refusing a start at or past the end also keeps the subtraction below from wrapping.
    if (start >= bytes.size()) return D3DERR_INVALIDCALL;
    return Draw(d, guard, type, primitiveCount, bytes.data() + start, d.streamStride, bytes.size() - start,
                true);
}

HRESULT IDirect3DDevice8::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                          UINT stride)
{
    Guard guard(Lock());
    const UINT count = VertexCount(type, primitiveCount);
    // The real size of the caller's memory is unknown, so it is taken to hold count whole strides.
    // Draw's size check then catches a stride smaller than the layout: three world vertices at
    // stride 24 need 2 * 24 + 28 = 76 bytes, but 72 are offered.
    const size_t available = count == 0 ? 0 : static_cast<size_t>(count) * stride;
    return Draw(*core, guard, type, primitiveCount, static_cast<const BYTE*>(vertices), stride, available,
                false);
}
