// The gallery's piece tables at start-up: the heads of the nine sample maps,
// against decoding the nine maps whole for the same sixteen bytes each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/files/PackedFile.h"
#include "game/flow/CgGallery.h"
#include "game/play/WorldMapFile.h"
#include "platform/win32/Win32Testing.h"
#include "tools/writers/SampleData.h"

namespace {

// The sample world maps in a folder that stands for the executable's.
class MapsOnDisk {
public:
    MapsOnDisk()
    {
        folder_ = std::filesystem::temp_directory_path() / ("vsk-bench-gallery-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        for (int world = -1; world <= 7; ++world) BuildSampleWorld(world).Write(folder_.c_str(), WorldMapFileName(world));
        platform_testing::SetModuleFolder(folder_.string() + "/");
    }
    ~MapsOnDisk()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path folder_;
};

void BM_GalleryPieceTables(benchmark::State& state)
{
    static MapsOnDisk maps;
    std::int32_t first = 0;
    for (auto _ : state) {
        auto gallery = std::make_unique<CgGallery>();
        first = gallery->pieceTables[0][0];
        benchmark::DoNotOptimize(first);
    }
    if (first == 0) state.SkipWithError("no pieces read");
    state.SetLabel("nine map heads");
}

void BM_NineWholeMaps(benchmark::State& state)
{
    static MapsOnDisk maps;
    for (auto _ : state) {
        for (int world = -1; world <= 7; ++world) {
            int fileSize = 0;
            std::unique_ptr<unsigned char[]> bytes(PackedFile::Instance()->Read(nullptr, WorldMapFileName(world), &fileSize));
            benchmark::DoNotOptimize(bytes.get());
        }
        PackedFile::DestroyInstance();
    }
    state.SetLabel("nine maps decoded whole");
}

}  // namespace

BENCHMARK(BM_GalleryPieceTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NineWholeMaps)->Unit(benchmark::kMillisecond);
