// The LZSS codec beside zlib (levels 1 and 6) on what the game reads, and
// loading a world map. Inputs: a sample world map whole, as the sample data
// maker writes it (its decoded content: stage grids and embedded pictures),
// a text-like megabyte, and random bytes. Throughput is of the uncompressed
// bytes; "packed_KiB" and "ratio" give the compressed size beside it.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/files/PackedFile.h"
#include "game/play/PlayField.h"
#include "game/play/WorldMapFile.h"
#include "platform/win32/Win32Testing.h"
#include "tools/writers/SampleData.h"

namespace {

using Bytes = std::vector<unsigned char>;
// 1 << 20 is 1,048,576 bytes, the exact length of both the text and the random input.
constexpr std::size_t MEGABYTE = 1 << 20;

// The values are the benchmark arguments and also the indices into INPUT_LABELS, so the two lists
// must keep the same order, and the values must stay consecutive for the DenseRange registrations.
enum Input : int { WORLD_MAP = 0, TEXT = 1, RANDOM = 2 };
const char* const INPUT_LABELS[] = {"world map", "text", "random"};

// Words of a small vocabulary in sentences, as a script or a log reads.
Bytes TextLike()
{
    static const char* const words[] = {
        "the",  "ball", "rolls", "down",  "board", "turns", "goal", "gate",  "opens", "when", "every",
        "checker", "is", "passed", "time", "left", "bombs", "luck", "stage", "world", "clear", "record",
        "of",   "a",    "to",    "and",   "in",    "on",    "it",   "with",  "block", "breaks", "hole"};
    // The fixed seed makes the text the same on every run, so the packed sizes can be compared
    // between runs.
    std::mt19937 random(11);
    std::string text;
    int inSentence = 0;
    while (text.size() < MEGABYTE) {
        std::string word = words[random() % std::size(words)];
        // The first word of a sentence gets a capital: 't' - 'a' + 'A' is 'T'. This relies on
        // every vocabulary word starting with a lower-case letter.
        if (inSentence == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
        text += word;
        // A sentence has at least five words: the count reaches 5 on the fifth, and from there
        // each word ends it with a chance of about one in six.
        if (++inSentence > 4 && random() % 6 == 0) {
            text += random() % 4 == 0 ? ".\n" : ". ";
            inSentence = 0;
        } else {
            text += random() % 9 == 0 ? ", " : " ";
        }
    }
    // The last word and its separator can run past the megabyte, so the tail is cut off.
    text.resize(MEGABYTE);
    return Bytes(text.begin(), text.end());
}

// All three inputs are built on the first call, whichever is asked for, and then live until the
// program ends. The benchmarks call this before their timed loop, so the building is not measured.
const Bytes& InputBytes(int kind)
{
    static const Bytes map = BuildSampleWorld(0).Bytes();
    static const Bytes text = TextLike();
    static const Bytes noise = [] {
        std::mt19937 random(7);
        Bytes bytes(MEGABYTE);
        for (auto& b : bytes) b = static_cast<unsigned char>(random());
        return bytes;
    }();
    return kind == WORLD_MAP ? map : kind == TEXT ? text : noise;
}

Bytes Lzss(const Bytes& input)
{
    // EncodeBlock is not told the size of the buffer, so there must be room beforehand for data
    // that grows: one byte more per eight of input, plus one. A megabyte gets 1,048,576 + 131,072
    // + 1 = 1,179,649 bytes.
    Bytes packed(input.size() + input.size() / 8 + 1);
    packed.resize(PackedFile::Instance()->EncodeBlock(input.data(), static_cast<int>(input.size()), packed.data()));
    return packed;
}

Bytes Deflated(const Bytes& input, int level)
{
    // compress2 reads size as the room available and overwrites it with the packed length, which
    // the resize below then uses.
    uLongf size = compressBound(input.size());
    Bytes packed(size);
    compress2(packed.data(), &size, input.data(), input.size(), level);
    packed.resize(size);
    return packed;
}

// Called after the timed loop, when the iteration count is final. The ratio is packed over
// original, so 0.25 means a quarter of the size and a value above 1 means the data grew. The first
// benchmark argument must be an Input, since it picks the label.
void Report(benchmark::State& state, const Bytes& input, std::size_t packed, const std::string& codec)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    state.counters["packed_KiB"] = static_cast<double>(packed) / 1024.0;
    state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(input.size());
    state.SetLabel(codec + ", " + INPUT_LABELS[state.range(0)] + " (" + std::to_string(input.size() / 1024) + " KiB)");
}

void BM_LzssDecode(benchmark::State& state)
{
    const Bytes& input = InputBytes(static_cast<int>(state.range(0)));
    const Bytes packed = Lzss(input);
    // Allocated once outside the loop, at exactly the decoded size, so that the timing covers
    // decoding alone.
    Bytes out(input.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeLzss(packed.data(), packed.size(), out.data(), out.size()));
        benchmark::ClobberMemory();
    }
    // Compares what the last iteration left in the buffer, outside the timing.
    if (out != input) state.SkipWithError("round trip failed");
    Report(state, input, packed.size(), "lzss");
}

void BM_ZlibInflate(benchmark::State& state)
{
    const Bytes& input = InputBytes(static_cast<int>(state.range(0)));
    const int level = static_cast<int>(state.range(1));
    const Bytes packed = Deflated(input, level);
    Bytes out(input.size());
    for (auto _ : state) {
        // uncompress also uses size both ways, room in and decoded length out, so it is set again
        // for every call.
        uLongf size = out.size();
        benchmark::DoNotOptimize(uncompress(out.data(), &size, packed.data(), packed.size()));
        benchmark::ClobberMemory();
    }
    if (out != input) state.SkipWithError("round trip failed");
    Report(state, input, packed.size(), "zlib " + std::to_string(level));
}

void BM_LzssEncode(benchmark::State& state)
{
    const Bytes& input = InputBytes(static_cast<int>(state.range(0)));
    // The same bound as in Lzss, again because the encoder does not learn the buffer's size.
    Bytes out(input.size() + input.size() / 8 + 1);
    std::uint32_t n = 0;
    for (auto _ : state) {
        n = PackedFile::Instance()->EncodeBlock(input.data(), static_cast<int>(input.size()), out.data());
        benchmark::ClobberMemory();
    }
    Report(state, input, n, "lzss");
}

void BM_ZlibDeflate(benchmark::State& state)
{
    const Bytes& input = InputBytes(static_cast<int>(state.range(0)));
    const int level = static_cast<int>(state.range(1));
    Bytes out(compressBound(input.size()));
    uLongf size = 0;
    for (auto _ : state) {
        // Restores the full room, which the previous compress2 call replaced with its packed
        // length.
        size = out.size();
        benchmark::DoNotOptimize(compress2(out.data(), &size, input.data(), input.size(), level));
        benchmark::ClobberMemory();
    }
    Report(state, input, size, "zlib " + std::to_string(level));
}

// A sample world map written once into a folder that stands for the
// executable's.
class MapOnDisk {
public:
    MapOnDisk()
    {
        // The process id keeps the folders of benchmarks running at the same time apart.
        folder_ = std::filesystem::temp_directory_path() / ("vsk-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        BuildSampleWorld(0).Write(folder_.c_str(), "world1.tqe");
        platform_testing::SetModuleFolder(folder_.string() + "/");
    }
    ~MapOnDisk()
    {
        // With an error code remove_all reports a failure instead of throwing, and an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path folder_;
};

void BM_LoadWorldMap(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles the
    // iteration count; the map is written on the first call and removed at program exit.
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

BENCHMARK(BM_LzssDecode)->DenseRange(WORLD_MAP, RANDOM)->Unit(benchmark::kMillisecond);
// Six runs: each input at level 1 and at level 6, the level arriving as range(1).
BENCHMARK(BM_ZlibInflate)->ArgsProduct({{WORLD_MAP, TEXT, RANDOM}, {1, 6}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssEncode)->DenseRange(WORLD_MAP, RANDOM)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDeflate)->ArgsProduct({{WORLD_MAP, TEXT, RANDOM}, {1, 6}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWorldMap)->Unit(benchmark::kMillisecond);
