// A frame beside its floor: the same triangles drawn as one draw straight
// into the window with a minimal shader, the least any frame of them costs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/ProcessCpu.h"
#include "platform/d3d8/D3D8Testing.h"

namespace bench_support {

// Records the frame draw() makes, then in each iteration draws the frame and
// the floor in turn, each until GL is done, so that the two stand side by
// side (and every frame is drawn: the floor's picture stands between two of
// the frame's). The iteration's time is the frame's wall time. Reports the
// "frame_" and "floor_" costs, "wall_to_floor", "cpu_to_floor" and the GL
// draws per frame, "gl_draws". Costs: FrameCosts (means) or FrameMedians.
template <class Costs, class Draw>
void TimeAgainstFloor(benchmark::State& state, IDirect3DDevice8* device, Draw draw)
{
    platform_testing::RecordFrame(true);
    draw();
    platform_testing::RecordFrame(false);
    platform_testing::DrawRecordedFrame(device);
    platform_testing::FinishDrawing(device);

    Costs frames;
    Costs floors;
    std::uint64_t draws = 0;
    for (auto _ : state) {
        const std::uint64_t before = platform_testing::GlDrawCallCount();
        Stopwatch watch;
        draw();
        platform_testing::FinishDrawing(device);
        const Cost frame = watch.Elapsed();
        draws += platform_testing::GlDrawCallCount() - before;
        frames.Add(frame);
        state.SetIterationTime(frame.wallSeconds);

        watch.Restart();
        platform_testing::DrawRecordedFrame(device);
        platform_testing::FinishDrawing(device);
        floors.Add(watch.Elapsed());
    }
    frames.Report(state, "frame_");
    floors.Report(state, "floor_");
    state.counters["wall_to_floor"] = frames.WallMsPerFrame() / floors.WallMsPerFrame();
    state.counters["cpu_to_floor"] = frames.CpuMsPerFrame() / floors.CpuMsPerFrame();
    state.counters["gl_draws"] = static_cast<double>(draws) / static_cast<double>(state.iterations());
}

}  // namespace bench_support
