// The play screen of the busy sample stage, drawn and presented offscreen at
// 800 x 600: every visible cell, the ball with its trail and eight clones,
// block debris, the HUD with the radar and the gauge, the ready-go
// announcer; beside it the floor, the same triangles as one draw. Run with
// SDL_VIDEODRIVER=offscreen (llvmpipe). The counters give the median wall
// time and the median whole-process CPU time per frame (all threads).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "bench/support/AgainstFloor.h"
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

// The sample data on disk, the device and the busy stage; null, the
// benchmark skipped, without them.
PlayField* StartBusyStage(benchmark::State& state, Graphics*& graphics)
{
    static SampleDataOnDisk data;
    graphics = bench_support::StartGraphics();
    if (!data.Ok() || graphics == nullptr) {
        state.SkipWithError("no sample data or no device");
        return nullptr;
    }
    return BusyStage();
}

// The game's frame beside the floor, each until GL is done.
void BusySampleStageFrame(benchmark::State& state)
{
    Graphics* graphics = nullptr;
    PlayField* field = StartBusyStage(state, graphics);
    if (field == nullptr) return;
    std::size_t cells = 0;
    bench_support::TimeAgainstFloor<bench_support::FrameMedians>(
        state, g_device, [&] { cells = DrawPlayScreen(graphics, field); });
    state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BusySampleStageFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The radar's worst case: a mark at each of its 2500 sample points, every
// one a one-cell object.
void RadarOfAFullBoard(benchmark::State& state)
{
    Graphics* graphics = nullptr;
    PlayField* field = StartBusyStage(state, graphics);
    if (field == nullptr) return;
    for (int r = 0; r < 80; ++r) {
        for (int c = 0; c < 80; ++c) field->CellAt(c, r).kind = 66 | SINGLE_CELL_OBJECT;
    }
    field->balls.Respawn(1620.0f, 1620.0f);
    bench_support::FrameMedians frames;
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
