/*
 * Keeps what the sprite draws share: degree tables for sine and cosine, the device pointer, and
 * one vertex buffer with room for a single quad. CreateDeviceObjects must succeed before
 * DrawBuffered can draw, and ReleaseDeviceObjects switches drawing off again through the null
 * device that CanDraw tests.
 */
#include "engine/graphics/SpriteRenderer.h"

#include <cmath>
#include <cstring>

#include "engine/graphics/Graphics.h"

namespace {

// The single-precision degree factor; the sine itself is taken in double.
constexpr float RADIANS_PER_DEGREE = 0.017453292f;
constexpr UINT BUFFER_BYTES = 4 * sizeof(ScreenVertex);

}  // namespace

SpriteRenderer::SpriteRenderer()
{
    for (int i = 0; i < 360; ++i) {
        const double radians = static_cast<double>(i) * static_cast<double>(RADIANS_PER_DEGREE);
        sinTable[i] = static_cast<float>(std::sin(radians));
        cosTable[i] = static_cast<float>(std::cos(radians));
    }
}

SpriteRenderer::~SpriteRenderer() { ReleaseDeviceObjects(); }

int SpriteRenderer::CreateDeviceObjects()
{
    device = g_device;
    if (device == nullptr) return 0;
    // On failure the device stays set, so CanDraw can still pass; DrawBuffered tests the buffer
    // itself for that reason.
    if (FAILED(device->CreateVertexBuffer(BUFFER_BYTES, 0, SCREEN_VERTEX_FORMAT, D3DPOOL_MANAGED, &vertexBuffer))) {
        vertexBuffer = nullptr;
        return 0;
    }
    return 1;
}

// The device goes with the buffer: no draw may reach a device that is
// being reset, re-created or released.
void SpriteRenderer::ReleaseDeviceObjects()
{
    if (vertexBuffer != nullptr) vertexBuffer->Release();
    vertexBuffer = nullptr;
    device = nullptr;
}

bool SpriteRenderer::CanDraw(const TextureEntry* image) const
{
    return device != nullptr && image != nullptr;
}

int SpriteRenderer::DrawBuffered(const ScreenVertex (&quad)[4], bool untextured)
{
    if (vertexBuffer == nullptr) return 0;
    BYTE* data = nullptr;
    if (FAILED(vertexBuffer->Lock(0, 0, &data, 0))) return 0;
    // Each call overwrites the same four vertices, so a quad must be drawn before the next is
    // copied in.
    std::memcpy(data, quad, sizeof quad);
    vertexBuffer->Unlock();
    if (untextured) device->SetTexture(0, nullptr);
    device->SetVertexShader(SCREEN_VERTEX_FORMAT);
    // Bound on every call because DrawPrimitiveUP, which DrawTiled uses, clears stream 0.
    device->SetStreamSource(0, vertexBuffer, sizeof(ScreenVertex));
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    return 1;
}
