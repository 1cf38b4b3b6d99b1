#include "bench/support/ProcessCpu.h"

#include <time.h>

namespace bench_support {

namespace {

double Seconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

double ProcessCpuSeconds() { return Seconds(CLOCK_PROCESS_CPUTIME_ID); }

double WallSeconds() { return Seconds(CLOCK_MONOTONIC); }

void Stopwatch::Restart()
{
    wall_ = WallSeconds();
    cpu_ = ProcessCpuSeconds();
}

Cost Stopwatch::Elapsed() const { return Cost{WallSeconds() - wall_, ProcessCpuSeconds() - cpu_}; }

void FrameCosts::Add(const Cost& cost)
{
    total_.wallSeconds += cost.wallSeconds;
    total_.cpuSeconds += cost.cpuSeconds;
    ++frames_;
}

double FrameCosts::WallMsPerFrame() const { return frames_ == 0 ? 0.0 : total_.wallSeconds * 1e3 / frames_; }

double FrameCosts::CpuMsPerFrame() const { return frames_ == 0 ? 0.0 : total_.cpuSeconds * 1e3 / frames_; }

void FrameCosts::Report(benchmark::State& state, const std::string& prefix) const
{
    state.counters[prefix + "wall_ms"] = WallMsPerFrame();
    state.counters[prefix + "cpu_ms"] = CpuMsPerFrame();
}

void LoopCost::Report(benchmark::State& state, const std::string& prefix) const
{
    const Cost whole = watch_.Elapsed();
    const auto n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters[prefix + "wall_ms"] = whole.wallSeconds * 1e3 / n;
        state.counters[prefix + "cpu_ms"] = whole.cpuSeconds * 1e3 / n;
    }
}

}  // namespace bench_support
