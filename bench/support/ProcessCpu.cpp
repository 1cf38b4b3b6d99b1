/*
 * Measures stretches of work on a wall clock and a process CPU clock and turns them into
 * millisecond counters. A Stopwatch yields a Cost in seconds; callers add one per frame to
 * FrameCosts, which keeps running sums, or to FrameMedians, which keeps the single values.
 * LoopCost reads its own watch once and divides by the iterations.
 */
#include "bench/support/ProcessCpu.h"

#include <algorithm>

#include <time.h>

namespace bench_support {

namespace {

// Works on a copy because nth_element reorders it. An even count gives the upper middle value: for
// 1, 2, 3, 4 the index is 4 / 2 = 2, so the result is 3.
double Median(std::vector<double> values)
{
    if (values.empty()) return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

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
    // FrameMedians writes the same names, so on one state the two need different prefixes, or the
    // later report replaces the earlier.
    state.counters[prefix + "wall_ms"] = WallMsPerFrame();
    state.counters[prefix + "cpu_ms"] = CpuMsPerFrame();
}

void FrameMedians::Add(const Cost& cost)
{
    wallMs_.push_back(cost.wallSeconds * 1e3);
    cpuMs_.push_back(cost.cpuSeconds * 1e3);
}

double FrameMedians::WallMsPerFrame() const { return Median(wallMs_); }

double FrameMedians::CpuMsPerFrame() const { return Median(cpuMs_); }

void FrameMedians::Report(benchmark::State& state, const std::string& prefix) const
{
    state.counters[prefix + "wall_ms"] = WallMsPerFrame();
    state.counters[prefix + "cpu_ms"] = CpuMsPerFrame();
}

void LoopCost::Report(benchmark::State& state, const std::string& prefix) const
{
    const Cost whole = watch_.Elapsed();
    const auto n = static_cast<double>(state.iterations());
    // With no iterations the counters stay unset, which avoids a division by zero.
    if (n > 0) {
        state.counters[prefix + "wall_ms"] = whole.wallSeconds * 1e3 / n;
        state.counters[prefix + "cpu_ms"] = whole.cpuSeconds * 1e3 / n;
    }
}

}  // namespace bench_support
