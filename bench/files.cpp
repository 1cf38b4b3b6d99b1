// The LZSS codec beside zlib on the same buffers, and loading a world map.
// Throughput is of the uncompressed bytes; "out" counts the bytes each
// routine writes (compressed ones for the encoders).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/files/PackedFile.h"
#include "game/play/PlayField.h"
#include "game/play/WorldMapFile.h"
#include "platform/win32/Win32Testing.h"
#include "tools/writers/SampleData.h"

namespace {

using Bytes = std::vector<unsigned char>;
constexpr std::size_t MEGABYTE = 1 << 20;

// 0: the first megabyte of a sample world map (stage tiles, mostly empty);
// 1: random bytes.
const Bytes& Input(int kind)
{
    static const Bytes map = [] {
        Bytes bytes = BuildSampleWorld(2).Bytes();
        bytes.resize(MEGABYTE);
        return bytes;
    }();
    static const Bytes noise = [] {
        std::mt19937 random(7);
        Bytes bytes(MEGABYTE);
        for (auto& b : bytes) b = static_cast<unsigned char>(random());
        return bytes;
    }();
    return kind == 0 ? map : noise;
}

Bytes Lzss(const Bytes& input)
{
    Bytes packed(input.size() + input.size() / 8 + 1);
    packed.resize(PackedFile::Instance()->EncodeBlock(input.data(), static_cast<int>(input.size()), packed.data()));
    return packed;
}

Bytes Deflated(const Bytes& input)
{
    uLongf size = compressBound(input.size());
    Bytes packed(size);
    compress2(packed.data(), &size, input.data(), input.size(), Z_DEFAULT_COMPRESSION);
    packed.resize(size);
    return packed;
}

void Report(benchmark::State& state, std::size_t in, std::size_t out, const char* label)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in));
    state.counters["out"] = benchmark::Counter(static_cast<double>(state.iterations() * out), benchmark::Counter::kIsRate,
                                               benchmark::Counter::kIs1024);
    state.SetLabel(label);
}

const char* Label(int kind) { return kind == 0 ? "world map" : "random"; }

void BM_LzssDecode(benchmark::State& state)
{
    const Bytes& input = Input(static_cast<int>(state.range(0)));
    const Bytes packed = Lzss(input);
    Bytes out(input.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeLzss(packed.data(), packed.size(), out.data(), out.size()));
        benchmark::ClobberMemory();
    }
    if (out != input) state.SkipWithError("round trip failed");
    Report(state, input.size(), input.size(), Label(static_cast<int>(state.range(0))));
}

void BM_ZlibInflate(benchmark::State& state)
{
    const Bytes& input = Input(static_cast<int>(state.range(0)));
    const Bytes packed = Deflated(input);
    Bytes out(input.size());
    for (auto _ : state) {
        uLongf size = out.size();
        benchmark::DoNotOptimize(uncompress(out.data(), &size, packed.data(), packed.size()));
        benchmark::ClobberMemory();
    }
    if (out != input) state.SkipWithError("round trip failed");
    Report(state, input.size(), input.size(), Label(static_cast<int>(state.range(0))));
}

void BM_LzssEncode(benchmark::State& state)
{
    const Bytes& input = Input(static_cast<int>(state.range(0)));
    Bytes out(input.size() + input.size() / 8 + 1);
    std::uint32_t n = 0;
    for (auto _ : state) {
        n = PackedFile::Instance()->EncodeBlock(input.data(), static_cast<int>(input.size()), out.data());
        benchmark::ClobberMemory();
    }
    state.counters["ratio"] = static_cast<double>(n) / static_cast<double>(input.size());
    Report(state, input.size(), n, Label(static_cast<int>(state.range(0))));
}

void BM_ZlibDeflate(benchmark::State& state)
{
    const Bytes& input = Input(static_cast<int>(state.range(0)));
    Bytes out(compressBound(input.size()));
    uLongf size = 0;
    for (auto _ : state) {
        size = out.size();
        benchmark::DoNotOptimize(compress2(out.data(), &size, input.data(), input.size(), Z_DEFAULT_COMPRESSION));
        benchmark::ClobberMemory();
    }
    state.counters["ratio"] = static_cast<double>(size) / static_cast<double>(input.size());
    Report(state, input.size(), size, Label(static_cast<int>(state.range(0))));
}

// A sample world map written once into a folder that stands for the
// executable's.
class MapOnDisk {
public:
    MapOnDisk()
    {
        folder_ = std::filesystem::temp_directory_path() / ("vsk-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        BuildSampleWorld(0).Write(folder_.c_str(), "world1.tqe");
        platform_testing::SetModuleFolder(folder_.string() + "/");
    }
    ~MapOnDisk()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path folder_;
};

void BM_LoadWorldMap(benchmark::State& state)
{
    static MapOnDisk map;
    PlayField* field = PlayField::Instance();
    for (auto _ : state) {
        field->LoadWorld(0);
        benchmark::ClobberMemory();
    }
    if (field->mapHeader.stageTime[0] <= 0.0f) state.SkipWithError("map not loaded");
    state.SetLabel("world1.tqe, read, decoded and copied into the play field");
}

}  // namespace

BENCHMARK(BM_LzssDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssEncode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDeflate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWorldMap)->Unit(benchmark::kMillisecond);
