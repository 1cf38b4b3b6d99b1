// Whole-process costs for benchmarks. On a software renderer (Mesa's
// llvmpipe) most of a frame's work runs on the driver's own threads, which
// Google Benchmark's CPU column (the main thread only) does not see.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace bench_support {

// CPU seconds used so far by every thread of this process.
double ProcessCpuSeconds();

// Seconds on a monotonic clock.
double WallSeconds();

// Wall and whole-process CPU time of one stretch of work.
struct Cost {
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
};

// Started on construction (or Restart); Elapsed reads both clocks.
class Stopwatch {
public:
    Stopwatch() { Restart(); }
    void Restart();
    Cost Elapsed() const;

private:
    double wall_ = 0.0;
    double cpu_ = 0.0;
};

// Sums the cost of many frames; reports the mean per frame as the counters
// "<prefix>wall_ms" and "<prefix>cpu_ms".
class FrameCosts {
public:
    void Add(const Cost& cost);
    double WallMsPerFrame() const;
    double CpuMsPerFrame() const;
    void Report(benchmark::State& state, const std::string& prefix = "") const;

private:
    Cost total_;
    long frames_ = 0;
};

// The same for the median frame: "<prefix>wall_ms" and "<prefix>cpu_ms".
class FrameMedians {
public:
    void Add(const Cost& cost);
    double WallMsPerFrame() const;
    double CpuMsPerFrame() const;
    void Report(benchmark::State& state, const std::string& prefix = "") const;

private:
    std::vector<double> wallMs_;
    std::vector<double> cpuMs_;
};

// The whole benchmark loop as one stretch: construct it just before the
// loop, call Report after it for per-iteration means (setup outside the
// loop is not counted).
class LoopCost {
public:
    void Report(benchmark::State& state, const std::string& prefix = "") const;

private:
    Stopwatch watch_;
};

}  // namespace bench_support
