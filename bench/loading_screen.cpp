// From choosing a world in the world select to its first playable tick, on
// the sample data and with nothing loaded before: the loading screen (the
// eyecatch advanced and drawn on its own thread while the play animations
// load) and the world's start; and the load alone. The screen lasts at least
// as long as the eyecatch, one frame per 34 ms plus its drawing. Run with
// SDL_VIDEODRIVER=offscreen on Mesa's llvmpipe; the counters give the mean
// wall time and whole-process CPU.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/support/BenchDevice.h"
#include "bench/support/ProcessCpu.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/graphics/TextureManager.h"
#include "engine/input/Controls.h"
#include "game/flow/Game.h"
#include "game/flow/LoadingScreen.h"
#include "platform/win32/Win32Testing.h"
#include "tools/writers/SampleData.h"

namespace {

constexpr std::int32_t LOAD_WORLD_PHASE = 8;
constexpr std::int32_t WORLD_STAGE_PHASE = 10;

// The sample data in a folder of its own, removed at the end.
struct SampleFolder {
    SampleFolder()
    {
        std::string error;
        ready = WriteSampleData(path.string(), false, &error);
    }
    ~SampleFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vsk-bench-loading-" + std::to_string(::getpid()));
    bool ready = false;
};

// Made once, as the executable's folder.
bool UseSampleData()
{
    static SampleFolder folder;
    if (folder.ready) platform_testing::SetModuleFolder(folder.path.string() + "/");
    return folder.ready;
}

void WorldStartFromTheSelect(benchmark::State& state)
{
    if (bench_support::StartGraphics() == nullptr || !UseSampleData()) {
        state.SkipWithError("no device or no sample data");
        return;
    }
    Controls::Instance()->Init(nullptr);
    Game* game = Game::Instance();
    game->ResetSaveData();
    bench_support::FrameCosts costs;
    std::int32_t eyecatchFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Nothing loaded, as on the first start of a world.
        AnimationLibrary::DestroyInstance();
        TextureManager::DestroyInstance();
        game->state = WorldMode;
        game->modePhase = LOAD_WORLD_PHASE;
        game->worldSelect.head.cursor = 0;
        state.ResumeTiming();

        const bench_support::Stopwatch watch;
        game->Update();  // the loading screen and the start of world 1
        game->Update();  // its first tick of play
        costs.Add(watch.Elapsed());
        if (game->modePhase != WORLD_STAGE_PHASE) state.SkipWithError("world 1 did not start");
        eyecatchFrames = AnimationLibrary::Instance()->FrameCount(EYECATCH_ANIMATION);
    }
    costs.Report(state);
    state.counters["eyecatch_frames"] = eyecatchFrames;
}
BENCHMARK(WorldStartFromTheSelect)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The main thread's part alone: the 59 play animations loaded the first
// time, with their images and sounds, and no loading screen.
void PreloadPlayAnimations(benchmark::State& state)
{
    if (bench_support::StartGraphics() == nullptr || !UseSampleData()) {
        state.SkipWithError("no device or no sample data");
        return;
    }
    Game* game = Game::Instance();
    bench_support::FrameCosts costs;
    for (auto _ : state) {
        state.PauseTiming();
        AnimationLibrary::DestroyInstance();
        TextureManager::DestroyInstance();
        state.ResumeTiming();
        const bench_support::Stopwatch watch;
        game->PreloadPlayAnimations();
        costs.Add(watch.Elapsed());
    }
    costs.Report(state);
}
BENCHMARK(PreloadPlayAnimations)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
