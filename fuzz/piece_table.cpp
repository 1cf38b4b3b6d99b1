// A gallery piece table from any map file: reading only the head of the file
// must give the same pieces as decoding the whole of it, or leave the table
// alone when the file holds fewer than a map header's bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/files/PackedFile.h"
#include "game/flow/CgGallery.h"
#include "game/play/StageMap.h"
#include "platform/win32/Win32Testing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/vsk-piece-table-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) __builtin_trap();
        const std::string path = std::string(made) + "/";
        platform_testing::SetModuleFolder(path);
        return path;
    }();
    std::FILE* f = std::fopen((folder + "map.tqe").c_str(), "wb");
    if (f == nullptr) __builtin_trap();
    if (size != 0 && std::fwrite(data, 1, size, f) != size) __builtin_trap();
    std::fclose(f);

    std::int32_t pieces[4] = {-7, -7, -7, -7};
    CgGallery::ReadPieceTable("map.tqe", pieces);

    int decoded = 0;
    std::unique_ptr<unsigned char[]> whole(UnpackPackedFile(data, size, &decoded));
    if (!whole) return 0;
    std::int32_t expected[4] = {-7, -7, -7, -7};
    if (decoded >= static_cast<int>(sizeof(StageMapHeader))) {
        std::memcpy(expected, whole.get() + offsetof(StageMapHeader, quadrantPieces), sizeof expected);
    }
    if (std::memcmp(pieces, expected, sizeof pieces) != 0) __builtin_trap();
    return 0;
}
