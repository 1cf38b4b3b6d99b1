// The bomb gauge: its fill is drawn off screen, clipped through a mask by
// the alpha test and copied into a texture that the HUD then draws.
#include <cstdio>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "game/flow/GameConfig.h"
#include "game/play/PlayField.h"
#include "game/play/ScreenImages.h"

namespace {

constexpr std::int32_t GAUGE_STEP = 6;  // source pixels the fill slides per gauge point
constexpr DWORD MASK_ALPHA_REFERENCE = 128;
constexpr D3DCOLOR OPAQUE_BLACK = 0xFF000000u;

RectF Box(float left, float top, float right, float bottom) { return RectF{left, top, right, bottom}; }

template <typename T>
void ReleaseIfHeld(T*& object)
{
    if (object != nullptr) object->Release();
    object = nullptr;
}

// The part of the target the fill and mask draw into, and its texture coordinates.
constexpr float GAUGE_UV[4] = {0.0f, 0.0f, 100.0f / 256.0f, 50.0f / 256.0f};

}  // namespace

void PlayField::DrawGauge()
{
    const std::int32_t g = gauge;
    if (GameConfig::Instance()->TestFlags(CONFIG_LOW_RESOLUTION) != 0) {
        char name[16];
        std::snprintf(name, sizeof name, "tq%04d.png", g >= 0 && g < GAUGE_FULL ? 1067 + g : 1086);
        DrawScreenImagePercent(name, Box(0, 0, 128, 64), Box(672, 32, 800, 96));
        return;
    }
    Graphics* graphics = Graphics::Instance();
    // Nothing on a skipped frame, and nothing without the off-screen objects.
    if (graphics->sprites.drawEnabled == 0 || g_device == nullptr || graphics->renderTargetTexture == nullptr ||
        graphics->managedTexture == nullptr) {
        return;
    }
    IDirect3DSurface8* screen = nullptr;
    IDirect3DSurface8* target = nullptr;
    if (FAILED(g_device->GetRenderTarget(&screen))) return;
    if (FAILED(graphics->renderTargetTexture->GetSurfaceLevel(0, &target))) {
        ReleaseIfHeld(screen);
        return;
    }
    g_device->SetRenderTarget(target, graphics->smallDepthSurface);

    char fill[16];
    std::snprintf(fill, sizeof fill, "tq%04u.png", 1008 + static_cast<unsigned>(frameTick / 4 % 5));
    const auto left = static_cast<float>(g < GAUGE_FULL ? GAUGE_STEP * (GAUGE_FULL - g) : 0);
    DrawScreenImagePercent(fill, Box(left, 0, left + 100.0f, 50), Box(0, 0, 100, 50));

    // Where the mask's alpha is below 128 the target becomes transparent black.
    g_device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    g_device->SetRenderState(D3DRS_ALPHAREF, MASK_ALPHA_REFERENCE);
    g_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_LESS);
    g_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    g_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    DrawScreenImagePercent("tq1013.png", Box(0, 0, 100, 50), Box(0, 0, 100, 50));

    g_device->SetRenderTarget(screen, graphics->mainDepthSurface);
    IDirect3DSurface8* copy = nullptr;
    if (SUCCEEDED(graphics->managedTexture->GetSurfaceLevel(0, &copy))) {
        D3DXLoadSurfaceFromSurface(copy, nullptr, nullptr, target, nullptr, nullptr, D3DX_FILTER_NONE, OPAQUE_BLACK);
    }
    // Back to the states the device set-up made, the alpha test's reference
    // and comparison with it.
    g_device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    g_device->SetRenderState(D3DRS_ALPHAREF, 0);
    g_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    g_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    ReleaseIfHeld(copy);
    ReleaseIfHeld(target);
    ReleaseIfHeld(screen);

    g_device->SetTexture(0, graphics->managedTexture);
    const RectF destination = Box(686, 39, 786, 89);
    graphics->sprites.DrawBoundTexture(GAUGE_UV, &destination, 1.0f, 0, 100, 100);
    DrawScreenImagePercent("tq1006.png", Box(0, 0, 128, 64), Box(672, 32, 800, 96));
}
