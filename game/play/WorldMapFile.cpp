/*
 * Splits a decoded map into its fixed part, which is copied out, and the embedded images, which
 * are listed as pointers into the caller's bytes; those bytes must therefore outlive the list. The
 * images have no stored offsets, so the place of each follows from the sizes before it.
 */
#include "game/play/WorldMapFile.h"

#include <cstdint>
#include <cstring>

#include "platform/cp932/Cp932.h"

namespace {

// The name as UTF-8, or empty when it cannot be one.
std::string NameField(const char* field)
{
    const void* end = std::memchr(field, 0, MAP_NAME_SIZE);
    if (end == nullptr) return {};
    std::string utf8;
    if (!Cp932ToUtf8(std::string_view(field, static_cast<const char*>(end) - field), &utf8)) return {};
    // Conversion can lengthen a name: 100 half-width katakana are 100 bytes in the file but 300 in
    // UTF-8. The limit leaves room for the NUL.
    if (utf8.size() >= MAP_NAME_SIZE) return {};
    return utf8;
}

}  // namespace

std::string WorldMapFileName(int world)
{
    if (world < 0 || world > 7) return "tur.tqe";
    return "world" + std::to_string(world + 1) + ".tqe";
}

bool ReadWorldMap(const unsigned char* data, std::size_t length, StageMapHeader* header, StageBlock* blocks,
                  std::vector<EmbeddedImage>* images)
{
    images->clear();
    if (data == nullptr || length < MAP_IMAGES_OFFSET) {
        std::memset(static_cast<void*>(header), 0, sizeof(*header));
        std::memset(static_cast<void*>(blocks), 0, STAGES_PER_WORLD * sizeof(StageBlock));
        return false;
    }
    std::memcpy(header, data, sizeof(*header));
    std::memcpy(blocks, data + MAP_BLOCKS_OFFSET, STAGES_PER_WORLD * sizeof(StageBlock));

    // 64 bits wide, so that adding a 32-bit size cannot wrap round and slip past the length check.
    std::uint64_t position = MAP_IMAGES_OFFSET;
    bool inside = true;
    for (int i = 0; i < MAP_IMAGES; ++i) {
        char* field = header->imageNames[i];
        const bool present = field[0] != 0;  // the raw name decides the layout
        const std::string name = NameField(field);
        std::memset(field, 0, MAP_NAME_SIZE);
        std::memcpy(field, name.data(), name.size());
        if (!present || !inside) continue;

        std::uint32_t size = 0;
        std::memcpy(&size, data + MAP_IMAGE_SIZES_OFFSET + 4 * i, 4);
        if (position + size > length) {
            inside = false;
            continue;
        }
        if (!name.empty()) {
            images->push_back({i, name, data + position, size});
        }
        position += size;
    }
    return true;
}
