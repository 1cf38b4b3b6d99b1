// What a frame costs the whole process (all threads: on Mesa's llvmpipe the
// pixels are the driver's work), beside the floor: the same triangles drawn
// as one draw straight into the window with a minimal shader. Each iteration
// draws the game's frame and the floor's in turn, so the ratios compare the
// two side by side (and every frame is drawn: the floor's picture stands
// between two of the game's). Also unchanged frames back to back, an idle
// title and the busy frame with its sprites moving, each drawn over its last
// frame beside the same drawn whole, and the upload of a 1024x1024 texture. Run with SDL_VIDEODRIVER=offscreen (or
// under Xvfb).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/AgainstFloor.h"
#include "bench/support/BenchDevice.h"
#include "bench/support/ProcessCpu.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "platform/d3d8/D3D8Testing.h"
#include "platform/d3dx/D3DX8.h"

namespace {

constexpr int IMAGES = 14;

std::string ImageName(int i) { return "image" + std::to_string(i); }

Graphics* StartGraphics()
{
    static bool made = false;
    Graphics* graphics = bench_support::StartGraphics();
    if (graphics == nullptr || made) return graphics;
    made = true;
    TextureManager* cache = TextureManager::Instance();
    for (int i = 0; i < IMAGES; ++i) cache->CreateBlank(ImageName(i).c_str(), 64, 64, 0, 0);
    return graphics;
}

// A busy stage frame: the board (400 world quads) and 600 turned, blended
// sprites. From one frame to the next the sprites move a pixel and the board
// turns a little, if asked.
void DrawBusyFrame(Graphics* graphics, int frame, bool boardTurns)
{
    TextureManager* cache = TextureManager::Instance();
    SpriteRenderer& sprites = graphics->sprites;
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 0; i < IMAGES; ++i) n.push_back(ImageName(i));
        return n;
    }();
    D3DXMATRIX world;
    D3DXMatrixRotationZ(&world, boardTurns ? 0.3f + 0.001f * static_cast<float>(frame % 8) : 0.3f);
    const D3DXVECTOR3 eye{0, 0, -800}, at{0, 0, 0}, up{0, 1, 0};
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    const RectF source{0, 0, 64, 64};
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
        const float x = static_cast<float>(i * 37 % 752 + frame % 8);
        const float y = static_cast<float>(i * 53 % 552);
        const RectF destination{x, y, x + 48, y + 48};
        sprites.DrawImage(image, &source, &destination, 0.8f, i % 360, 100, 100, nullptr);
    }
    g_device->EndScene();
    graphics->Present();
}

void DrawBusyFrameSpritesMoving(Graphics* graphics, int frame) { DrawBusyFrame(graphics, frame, false); }
void DrawBusyFrameAllMoving(Graphics* graphics, int frame) { DrawBusyFrame(graphics, frame, true); }

// An empty frame: cleared to black and presented.
void DrawIdleFrame(Graphics* graphics, int)
{
    graphics->Clear(1);
    g_device->BeginScene();
    g_device->EndScene();
    graphics->Present();
}

void FrameAgainstFloor(benchmark::State& state, void (*draw)(Graphics*, int))
{
    Graphics* graphics = StartGraphics();
    if (graphics == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    bench_support::TimeAgainstFloor<bench_support::FrameCosts>(state, g_device, [&] { draw(graphics, 0); });
}

void BusyStageFrame(benchmark::State& state) { FrameAgainstFloor(state, DrawBusyFrameSpritesMoving); }
BENCHMARK(BusyStageFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void IdleBlackFrame(benchmark::State& state) { FrameAgainstFloor(state, DrawIdleFrame); }
BENCHMARK(IdleBlackFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// Unchanged frames one after another, as an idle screen presents them: the
// frame repeats the one the back buffer holds, so it is not drawn again.
void IdleBlackFrameRepeated(benchmark::State& state)
{
    Graphics* graphics = StartGraphics();
    if (graphics == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    DrawIdleFrame(graphics, 0);
    const std::uint64_t before = platform_testing::GlDrawCallCount();
    const bench_support::LoopCost cost;
    for (auto _ : state) {
        DrawIdleFrame(graphics, 0);
        platform_testing::FinishDrawing(g_device);
    }
    cost.Report(state, "frame_");
    state.counters["gl_draws"] = static_cast<double>(platform_testing::GlDrawCallCount() - before) /
                                 static_cast<double>(state.iterations());
}
BENCHMARK(IdleBlackFrameRepeated)->Unit(benchmark::kMillisecond);

// An idle title: large blended pictures over the whole screen (about 0.6 Mpx)
// and one small element that moves and pulses every frame.
void DrawTitleFrame(Graphics* graphics, int frame)
{
    TextureManager* cache = TextureManager::Instance();
    SpriteRenderer& sprites = graphics->sprites;
    const RectF source{0, 0, 64, 64};
    const struct {
        int image;
        RectF place;
        float alpha;
    } pictures[] = {{0, {0, 0, 800, 600}, 1.0f}, {1, {100, 60, 700, 190}, 0.9f}, {2, {200, 350, 600, 410}, 0.8f}};
    const auto draw = [&](int image, const RectF& place, float alpha) {
        const TextureEntry* entry = cache->Get(ImageName(image).c_str());
        g_device->SetTexture(0, entry->tiles[0].texture);
        sprites.DrawImage(entry, &source, &place, alpha, 0, 100, 100, nullptr);
    };
    graphics->Clear(1);
    g_device->BeginScene();
    g_device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1);
    for (const auto& p : pictures) draw(p.image, p.place, p.alpha);
    const float x = static_cast<float>(30 + frame % 40 * 2);
    draw(3, RectF{x, 430, x + 150, 515}, 0.5f + 0.01f * static_cast<float>(frame % 40));
    g_device->SetTexture(0, nullptr);
    g_device->EndScene();
    graphics->Present();
}

// Frames one after another in turn drawn over the last around what changed,
// and (the reference) drawn whole.
void DrawnOverAgainstWhole(benchmark::State& state, void (*draw)(Graphics*, int))
{
    Graphics* graphics = StartGraphics();
    if (graphics == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    int frame = 0;
    draw(graphics, frame++);
    platform_testing::FinishDrawing(g_device);
    bench_support::FrameCosts drawnOver;
    bench_support::FrameCosts whole;
    std::uint64_t pixels = 0;
    std::uint64_t draws = 0;
    for (auto _ : state) {
        const std::uint64_t before = platform_testing::GlDrawCallCount();
        bench_support::Stopwatch watch;
        draw(graphics, frame++);
        platform_testing::FinishDrawing(g_device);
        const bench_support::Cost cost = watch.Elapsed();
        drawnOver.Add(cost);
        state.SetIterationTime(cost.wallSeconds);
        pixels += platform_testing::PixelsDrawnForLastFrame();
        draws += platform_testing::GlDrawCallCount() - before;

        platform_testing::DrawWholeFrames(true);
        watch.Restart();
        draw(graphics, frame++);
        platform_testing::FinishDrawing(g_device);
        whole.Add(watch.Elapsed());
        platform_testing::DrawWholeFrames(false);
    }
    drawnOver.Report(state, "frame_");
    whole.Report(state, "whole_");
    state.counters["cpu_to_whole"] = drawnOver.CpuMsPerFrame() / whole.CpuMsPerFrame();
    state.counters["wall_to_whole"] = drawnOver.WallMsPerFrame() / whole.WallMsPerFrame();
    state.counters["pixels_drawn"] = static_cast<double>(pixels) / static_cast<double>(state.iterations());
    state.counters["gl_draws"] = static_cast<double>(draws) / static_cast<double>(state.iterations());
}

void IdleTitleFrame(benchmark::State& state) { DrawnOverAgainstWhole(state, DrawTitleFrame); }
BENCHMARK(IdleTitleFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The busy frame with its sprites moving over a board that stays, and with
// the board turning too: changes all over the screen.
void BusyStageFrameSpritesMoving(benchmark::State& state) { DrawnOverAgainstWhole(state, DrawBusyFrameSpritesMoving); }
BENCHMARK(BusyStageFrameSpritesMoving)->UseManualTime()->Unit(benchmark::kMillisecond);

void BusyStageFrameAllMoving(benchmark::State& state) { DrawnOverAgainstWhole(state, DrawBusyFrameAllMoving); }
BENCHMARK(BusyStageFrameAllMoving)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    const bench_support::LoopCost cost;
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
        platform_testing::FinishDrawing(g_device);
    }
    cost.Report(state, "process_");
    g_device->SetTexture(0, nullptr);
    texture->Release();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1024 * 1024 * 4);
}
BENCHMARK(TextureUpload1024)->Unit(benchmark::kMillisecond);

}  // namespace
