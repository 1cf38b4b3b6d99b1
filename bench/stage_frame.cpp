// The play screen of the busy sample stage, drawn and presented offscreen at
// 800 x 600: every visible cell, the ball with its trail and eight clones,
// block debris, the HUD with the radar and the gauge, the ready-go
// announcer; beside it the floor, the same triangles as one draw. Run with
// SDL_VIDEODRIVER=offscreen (llvmpipe). The counters give the median wall
// time and the median whole-process CPU time per frame (all threads).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchDevice.h"
#include "bench/support/ProcessCpu.h"
#include "engine/graphics/Graphics.h"
#include "game/play/PlayField.h"
#include "platform/d3d8/D3D8Testing.h"
#include "platform/win32/Win32Testing.h"
#include "tools/writers/SampleData.h"

namespace {

// The sample data in a folder that stands for the executable's.
class SampleDataOnDisk {
public:
    SampleDataOnDisk()
    {
        folder_ = std::filesystem::temp_directory_path() / ("vsk-bench-stage-" + std::to_string(getpid()));
        std::string error;
        ok_ = WriteSampleData(folder_.string(), false, &error);
        platform_testing::SetModuleFolder(folder_.string() + "/");
    }
    ~SampleDataOnDisk()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    bool Ok() const { return ok_; }

private:
    std::filesystem::path folder_;
    bool ok_ = false;
};

// World 1's first stage with the ball in the middle of its room, turned a
// little, bursting and accelerating, blocks just broken, the gauge half full.
PlayField* BusyStage()
{
    PlayField* field = PlayField::Instance();
    field->StartWorld(LiveStartArgs(0));
    field->state = PLAY_READY_GO;  // the announcer over the play
    field->boardAngle = 20.0f;
    field->gauge = 10;
    field->bombs = 5;
    field->frameTick = 40;
    field->balls.Respawn(700.0f, 700.0f);
    Ball& ball = *field->balls.mainBall;
    ball.state = BALL_NORMAL;
    ball.boardAngle = 20.0f;
    ball.accelerating = 1;
    for (int i = 0; i < TRAIL_LENGTH; ++i) {
        ball.trail.push_back({700.0f - 12.0f * static_cast<float>(TRAIL_LENGTH - i), 700.0f, 10.0f * static_cast<float>(i)});
    }
    field->balls.Burst();
    float spread = 0.0f;
    for (auto& clone : field->balls.clones) {
        clone->state = BALL_NORMAL;
        clone->x += 120.0f * std::cos(spread);
        clone->y += 120.0f * std::sin(spread);
        spread += 0.785f;
    }
    for (int k = 0; k < 4; ++k) field->debris.Spawn(200.0f + 120.0f * static_cast<float>(k), 420.0f);
    field->ShowItemMessage(80.0f, -40.0f, 76);
    return field;
}

double Median(std::vector<double> values)
{
    if (values.empty()) return 0.0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Per-frame wall and whole-process CPU times, reported as medians.
class FrameTimes {
public:
    void Add(const bench_support::Cost& cost)
    {
        wall_.push_back(cost.wallSeconds * 1000.0);
        cpu_.push_back(cost.cpuSeconds * 1000.0);
    }
    double WallMs() const { return Median(wall_); }
    double CpuMs() const { return Median(cpu_); }
    void Report(benchmark::State& state, const std::string& prefix) const
    {
        state.counters[prefix + "wall_ms"] = WallMs();
        state.counters[prefix + "cpu_ms"] = CpuMs();
    }

private:
    std::vector<double> wall_;
    std::vector<double> cpu_;
};

// One frame of the play screen as the frame step draws it, the queue of
// visible cells built first as the tick ends.
std::size_t DrawPlayScreen(Graphics* graphics, PlayField* field)
{
    const BoardVector camera = field->balls.GetMainPosition();
    field->BuildVisibleCells(camera.x, camera.y);
    const std::size_t cells = field->visibleCells.size();
    graphics->Clear(1);
    g_device->BeginScene();
    field->Draw();
    g_device->EndScene();
    graphics->Present();
    return cells;
}

// Each iteration draws the game's frame, then the floor: the same
// triangles as one draw straight into the window with a minimal shader,
// each until GL is done, so that the two stand side by side.
void BusySampleStageFrame(benchmark::State& state)
{
    static SampleDataOnDisk data;
    Graphics* graphics = bench_support::StartGraphics();
    if (!data.Ok() || graphics == nullptr) {
        state.SkipWithError("no sample data or no device");
        return;
    }
    PlayField* field = BusyStage();
    platform_testing::RecordFrame(true);
    const std::size_t cells = DrawPlayScreen(graphics, field);
    platform_testing::RecordFrame(false);
    platform_testing::FinishDrawing(g_device);

    FrameTimes frames;
    FrameTimes floors;
    std::uint64_t draws = 0;
    for (auto _ : state) {
        const std::uint64_t before = platform_testing::GlDrawCallCount();
        bench_support::Stopwatch watch;
        DrawPlayScreen(graphics, field);
        platform_testing::FinishDrawing(g_device);
        const bench_support::Cost frame = watch.Elapsed();
        draws += platform_testing::GlDrawCallCount() - before;
        frames.Add(frame);
        state.SetIterationTime(frame.wallSeconds);

        watch.Restart();
        platform_testing::DrawRecordedFrame(g_device);
        platform_testing::FinishDrawing(g_device);
        floors.Add(watch.Elapsed());
    }
    frames.Report(state, "frame_");
    floors.Report(state, "floor_");
    state.counters["wall_to_floor"] = frames.WallMs() / floors.WallMs();
    state.counters["cpu_to_floor"] = frames.CpuMs() / floors.CpuMs();
    state.counters["gl_draws"] = static_cast<double>(draws) / static_cast<double>(state.iterations());
    state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BusySampleStageFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The radar's worst case: a mark at each of its 2500 sample points, every
// one a one-cell object.
void RadarOfAFullBoard(benchmark::State& state)
{
    static SampleDataOnDisk data;
    Graphics* graphics = bench_support::StartGraphics();
    if (!data.Ok() || graphics == nullptr) {
        state.SkipWithError("no sample data or no device");
        return;
    }
    PlayField* field = BusyStage();
    for (int r = 0; r < 80; ++r) {
        for (int c = 0; c < 80; ++c) field->CellAt(c, r).kind = 66 | SINGLE_CELL_OBJECT;
    }
    field->balls.Respawn(1620.0f, 1620.0f);
    FrameTimes frames;
    for (auto _ : state) {
        bench_support::Stopwatch watch;
        graphics->Clear(1);
        g_device->BeginScene();
        field->DrawRadar();
        g_device->EndScene();
        graphics->Present();
        platform_testing::FinishDrawing(g_device);
        const bench_support::Cost cost = watch.Elapsed();
        state.SetIterationTime(cost.wallSeconds);
        frames.Add(cost);
    }
    frames.Report(state, "frame_");
}
BENCHMARK(RadarOfAFullBoard)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
