// Layered animations: loading the largest sample .pg8 (its images made into
// textures, its sounds into sound effects), and drawing and presenting a frame
// of 27 image layers beside the same 27 images drawn straight through the
// sprite renderer. Run with SDL_VIDEODRIVER=offscreen (llvmpipe); the
// process_ counters count every thread of the process. allocs_per_frame counts
// the operator new calls the drawing thread makes per frame (clear, draw and
// present).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/BenchDevice.h"
#include "bench/support/ProcessCpu.h"
#include "engine/animation/LayeredAnimation.h"
#include "engine/audio/SoundEffects.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "platform/d3d8/D3D8Testing.h"
#include "tests/fixtures/counting/AllocationCount.h"
#include "tools/writers/AnimationWriter.h"
#include "tools/writers/ImageWriter.h"
#include "tools/writers/SampleData.h"

namespace {

// operator new calls of the drawing thread per frame since `before`.
void ReportAllocations(benchmark::State& state, std::uint64_t before)
{
    const auto n = static_cast<double>(state.iterations());
    if (n > 0) state.counters["allocs_per_frame"] = static_cast<double>(allocation_count::Counted() - before) / n;
}

using Bytes = std::vector<unsigned char>;

constexpr int LAYERS = FRAME_LAYERS;

bool EndsWith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string LayerImage(int k) { return "TQ_重ね絵" + std::to_string(k) + ".png"; }

// 27 pictures of 96 x 96 on a 9 x 3 grid, each turned, scaled and faded a
// little; each frame one pixel and one degree on from the one before.
AnimationBuilder TwentySevenLayers(int frames)
{
    AnimationBuilder animation;
    for (int k = 0; k < LAYERS; ++k) {
        // Named as the game's images are: UTF-8 past the short-string size.
        const std::string name = LayerImage(k);
        animation.AddImage(name, Canvas(96, 96, ColourOfName(name)).Png());
    }
    for (int f = 0; f < frames; ++f) {
        AnimationFrame& frame = animation.AddPicture();
        for (int k = 0; k < LAYERS; ++k) {
            AnimationBuilder::Place(frame, k, k, static_cast<float>(k % 9 * 88 - 352 + f),
                                    static_cast<float>(k / 9 * 180 - 180), 60 + k, 5 * k + f, 90 + k, 110 - k);
        }
    }
    return animation;
}

// The largest .pg8 of the sample data; a stand-in of 27 layers over 60
// frames while the sample data has none.
const Bytes& LargestAnimation(std::string* name)
{
    static std::string largestName;
    static const Bytes largest = [] {
        Bytes best;
        for (SampleResource& resource : SampleResources()) {
            if (EndsWith(resource.name, ".pg8") && resource.bytes.size() > best.size()) {
                best = std::move(resource.bytes);
                largestName = resource.name;
            }
        }
        if (best.empty()) {
            largestName = "stand-in, 27 layers x 60 frames";
            best = TwentySevenLayers(60).Bytes();
        }
        return best;
    }();
    *name = largestName;
    return largest;
}

Graphics* Start(benchmark::State& state)
{
    Graphics* graphics = bench_support::StartGraphics();
    if (graphics == nullptr) {
        state.SkipWithError("no device");
        return nullptr;
    }
    static const bool sound = SoundEffects::Instance()->Init(nullptr) != 0;
    (void)sound;
    return graphics;
}

// GL draw calls per frame since `before`: the frames are drawn, not repeated.
void ReportGlDraws(benchmark::State& state, std::uint64_t before)
{
    const auto n = static_cast<double>(state.iterations());
    if (n > 0) state.counters["gl_draws"] = static_cast<double>(platform_testing::GlDrawCallCount() - before) / n;
}

void LoadLargestSampleAnimation(benchmark::State& state)
{
    if (Start(state) == nullptr) return;
    std::string name;
    const Bytes& bytes = LargestAnimation(&name);
    std::int32_t frames = 0;
    const bench_support::LoopCost cost;
    for (auto _ : state) {
        LayeredAnimation animation;
        animation.LoadFromMemory(bytes.data(), bytes.size());
        frames = animation.frameCount;
        benchmark::DoNotOptimize(frames);
    }
    cost.Report(state, "process_");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["frames"] = frames;
    state.SetLabel(name);
}
BENCHMARK(LoadLargestSampleAnimation)->Unit(benchmark::kMillisecond);

void DrawFrameOf27Layers(benchmark::State& state)
{
    Graphics* graphics = Start(state);
    if (graphics == nullptr) return;
    const Bytes bytes = TwentySevenLayers(2).Bytes();
    LayeredAnimation animation;
    animation.LoadFromMemory(bytes.data(), bytes.size());
    const std::uint64_t drawsBefore = platform_testing::GlDrawCallCount();
    const std::uint64_t allocationsBefore = allocation_count::Counted();
    const bench_support::LoopCost cost;
    std::int32_t shown = 0;
    for (auto _ : state) {
        const allocation_count::Counting counting;
        // Two frames in turn: a frame repeating the one shown would be
        // presented without being drawn again.
        graphics->Clear(1);
        g_device->BeginScene();
        animation.DrawFrame(shown, 1.0f, nullptr);
        g_device->EndScene();
        graphics->Present();
        shown = 1 - shown;
    }
    cost.Report(state, "process_");
    ReportGlDraws(state, drawsBefore);
    ReportAllocations(state, allocationsBefore);
}
BENCHMARK(DrawFrameOf27Layers)->Unit(benchmark::kMillisecond);

// The reference: the same images at the same places, each fetched and drawn
// straight through the sprite renderer.
void Draw27ImagesStraight(benchmark::State& state)
{
    Graphics* graphics = Start(state);
    if (graphics == nullptr) return;
    const Bytes bytes = TwentySevenLayers(2).Bytes();
    LayeredAnimation owner;  // holds the textures
    owner.LoadFromMemory(bytes.data(), bytes.size());
    struct Draw {
        std::string image;
        RectF destination;
        AnimationLayer layer;
    };
    std::vector<Draw> draws[2];
    for (int f = 0; f < 2; ++f) {
        for (const AnimationLayer& layer : owner.frames[f].layers) {
            const std::string image = LayerImage(layer.resource);
            const RectF destination{352.0f + layer.x, 252.0f + layer.y, 448.0f + layer.x, 348.0f + layer.y};
            draws[f].push_back({image, destination, layer});
        }
    }
    const RectF source{0.0f, 0.0f, 96.0f, 96.0f};
    TextureManager* cache = TextureManager::Instance();
    SpriteRenderer& sprites = graphics->sprites;
    const std::uint64_t drawsBefore = platform_testing::GlDrawCallCount();
    const std::uint64_t allocationsBefore = allocation_count::Counted();
    const bench_support::LoopCost cost;
    int shown = 0;
    for (auto _ : state) {
        const allocation_count::Counting counting;
        graphics->Clear(1);
        g_device->BeginScene();
        for (const Draw& d : draws[shown]) {
            sprites.DrawImagePercent(cache->Get(d.image.c_str()), &source, &d.destination,
                                     static_cast<std::int32_t>(d.layer.alpha), d.layer.angle, d.layer.scaleX,
                                     d.layer.scaleY);
        }
        g_device->EndScene();
        graphics->Present();
        shown = 1 - shown;
    }
    cost.Report(state, "process_");
    ReportGlDraws(state, drawsBefore);
    ReportAllocations(state, allocationsBefore);
}
BENCHMARK(Draw27ImagesStraight)->Unit(benchmark::kMillisecond);

}  // namespace
