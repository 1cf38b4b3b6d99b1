// A busy stage frame drawn and presented offscreen (600 sprites, 400 world
// quads), and the upload of a 1024x1024 texture. Run with
// SDL_VIDEODRIVER=offscreen on Mesa's llvmpipe.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/BenchDevice.h"
#include "bench/support/ProcessCpu.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "platform/d3d8/D3D8Testing.h"
#include "platform/d3dx/D3DX8.h"

namespace {

Graphics* StartGraphics()
{
    static bool made = false;
    Graphics* graphics = bench_support::StartGraphics();
    if (graphics == nullptr || made) return graphics;
    made = true;
    TextureManager* cache = TextureManager::Instance();
    for (int i = 0; i < 14; ++i) cache->CreateBlank(("image" + std::to_string(i)).c_str(), 64, 64, 0, 0);
    return graphics;
}

void BusyStageFrame(benchmark::State& state)
{
    Graphics* graphics = StartGraphics();
    if (graphics == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    TextureManager* cache = TextureManager::Instance();
    SpriteRenderer& sprites = graphics->sprites;
    std::vector<std::string> names;
    for (int i = 0; i < 14; ++i) names.push_back("image" + std::to_string(i));
    D3DXMATRIX world;
    D3DXMatrixRotationZ(&world, 0.3f);
    const D3DXVECTOR3 eye{0, 0, -800}, at{0, 0, 0}, up{0, 1, 0};
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    const RectF source{0, 0, 64, 64};
    std::uint64_t draws = 0;
    std::uint64_t frames = 0;
    const bench_support::LoopCost cost;
    for (auto _ : state) {
        const std::uint64_t before = platform_testing::GlDrawCallCount();
        graphics->Clear(1);
        g_device->BeginScene();
        g_device->SetTransform(D3DTS_WORLD, &world);
        g_device->SetTransform(D3DTS_VIEW, &view);
        // The board: 20 x 20 cells of 40 units, a new cell image every 10 cells.
        for (int i = 0; i < 400; ++i) {
            const TextureEntry* cell = cache->Get(names[static_cast<size_t>(i / 10 % 4)].c_str());
            const float x = static_cast<float>(i % 20 * 40 - 400);
            const float y = static_cast<float>(i / 20 * 40 - 400);
            const Corners3D corners{x, y + 40, 0, x + 40, y, 0};
            sprites.DrawImage3D(cell, &source, &corners, 100, 0, 100, 100);
        }
        // Balls, debris, HUD and animation layers: 600 sprites of 10 images in runs of 20.
        for (int i = 0; i < 600; ++i) {
            const TextureEntry* image = cache->Get(names[static_cast<size_t>(4 + i / 20 % 10)].c_str());
            const float x = static_cast<float>(i * 37 % 752);
            const float y = static_cast<float>(i * 53 % 552);
            const RectF destination{x, y, x + 48, y + 48};
            sprites.DrawImage(image, &source, &destination, 0.8f, i % 360, 100, 100, nullptr);
        }
        g_device->EndScene();
        graphics->Present();
        draws += platform_testing::GlDrawCallCount() - before;
        ++frames;
    }
    cost.Report(state, "process_");
    state.counters["gl_draws_per_frame"] = static_cast<double>(draws) / static_cast<double>(frames);
}
BENCHMARK(BusyStageFrame)->Unit(benchmark::kMillisecond);

void TextureUpload1024(benchmark::State& state)
{
    Graphics* graphics = StartGraphics();
    if (graphics == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    IDirect3DTexture8* texture = nullptr;
    D3DXCreateTexture(g_device, 1024, 1024, 1, 0, g_textureFormat, D3DPOOL_MANAGED, &texture);
    const float uv[4] = {0, 0, 1, 1};
    const RectF destination{0, 0, 8, 8};
    std::uint32_t colour = 0;
    for (auto _ : state) {
        D3DLOCKED_RECT locked{};
        texture->LockRect(0, &locked, nullptr, 0);
        static_cast<std::uint32_t*>(locked.pBits)[0] = ++colour;
        texture->UnlockRect(0);
        // The managed copy goes to GL on the next draw that uses it.
        g_device->BeginScene();
        g_device->SetTexture(0, texture);
        graphics->sprites.DrawBoundTexture(uv, &destination, 1.0f, 0, 100, 100);
        g_device->EndScene();
    }
    g_device->SetTexture(0, nullptr);
    texture->Release();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1024 * 1024 * 4);
}
BENCHMARK(TextureUpload1024)->Unit(benchmark::kMillisecond);

}  // namespace
