// World maps from any bytes. A decoded map is over a megabyte, mostly stage
// tiles; the input fills the parts the reader interprets: its first 2892
// bytes are the map header, the rest goes from the image-size table on,
// with the stage blocks between left zero. Shorter inputs are maps too short
// for the layout.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "game/play/WorldMapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<unsigned char> map;
    if (size <= sizeof(StageMapHeader)) {
        map.assign(data, data + size);
    } else {
        map.assign(MAP_IMAGE_SIZES_OFFSET + size - sizeof(StageMapHeader), 0);
        std::memcpy(map.data(), data, sizeof(StageMapHeader));
        std::memcpy(map.data() + MAP_IMAGE_SIZES_OFFSET, data + sizeof(StageMapHeader), size - sizeof(StageMapHeader));
    }
    static auto header = std::make_unique<StageMapHeader>();
    static std::vector<StageBlock> blocks(STAGES_PER_WORLD);
    std::vector<EmbeddedImage> images;
    const bool ok = ReadWorldMap(map.data(), map.size(), header.get(), blocks.data(), &images);
    if (!ok && !images.empty()) __builtin_trap();
    const unsigned char* end = map.data() + map.size();
    for (const EmbeddedImage& image : images) {
        if (image.bytes < map.data() + MAP_IMAGES_OFFSET || image.bytes + image.size > end) __builtin_trap();
        if (image.name.empty() || image.name.size() >= MAP_NAME_SIZE) __builtin_trap();
        if (image.size != 0 && (image.bytes[0] | image.bytes[image.size - 1]) == 0x1FF) __builtin_trap();
    }
    for (const char* name : header->imageNames) {
        if (std::memchr(name, 0, MAP_NAME_SIZE) == nullptr) __builtin_trap();
    }
    for (int s = 0; s < STAGES_PER_WORLD; ++s) QuarterUncoveredBy(*header, s);
    return 0;
}
