/*
 * Reads an image's pixel size from its leading bytes, trying BMP first, then a PNG header tag,
 * then the D3DX decoder. Each route ends in one range check, which alone writes the outputs, so a
 * failed read leaves them untouched. Tile counting and path trimming are separate helpers that
 * share no state.
 */
#include "engine/graphics/ImageSize.h"

#include <cctype>

#include "platform/d3dx/D3DX8.h"

namespace {

std::int64_t LittleEndian32(const unsigned char* p)
{
    // The signed cast keeps a top-down height negative: 38 FF FF FF reads as -200. The 64-bit
    // result lets the caller negate even the lowest value without overflow.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

std::int64_t BigEndian32(const unsigned char* p)
{
    return (static_cast<std::int64_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

bool IsHeaderTag(const unsigned char* p)
{
    static const char tag[] = "IHDR";
    for (int i = 0; i < 4; ++i) {
        if (std::toupper(p[i]) != tag[i]) return false;
    }
    // This byte is also the top byte of the width, which is zero for every side up to
    // MAX_IMAGE_SIDE.
    return p[4] == 0;
}

int Accept(std::int64_t w, std::int64_t h, std::int32_t* width, std::int32_t* height)
{
    if (w < 1 || h < 1 || w > MAX_IMAGE_SIDE || h > MAX_IMAGE_SIDE) return 0;
    *width = static_cast<std::int32_t>(w);
    *height = static_cast<std::int32_t>(h);
    return 1;
}

}  // namespace

int ReadImageSize(const unsigned char* bytes, std::size_t size, std::int32_t* width, std::int32_t* height)
{
    if (bytes == nullptr) return 0;
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        if (size < 26) return 0;
        const std::int64_t h = LittleEndian32(bytes + 22);
        return Accept(LittleEndian32(bytes + 18), h < 0 ? -h : h, width, height);
    }
    for (std::size_t p = 0; p < 64 && p + 5 <= size; ++p) {
        if (!IsHeaderTag(bytes + p)) continue;
        // Tag, width and height take four bytes each. The first tag found decides, even when it
        // fails.
        if (p + 12 > size) return 0;
        return Accept(BigEndian32(bytes + p + 4), BigEndian32(bytes + p + 8), width, height);
    }
    // Not a PNG header: JPEG and the rest have their size where their decoder reads it.
    D3DXIMAGE_INFO info{};
    if (size > 0xFFFFFFFFu || FAILED(D3DXGetImageInfoFromFileInMemory(bytes, static_cast<UINT>(size), &info))) return 0;
    return Accept(info.Width, info.Height, width, height);
}

std::int32_t TileCount(std::int32_t imageSize, std::int32_t maximum)
{
    if (maximum <= 0) return 1;
    std::int32_t count = 1;
    std::int32_t rest = imageSize;
    // With a maximum of 256, 600 leaves 344 and then 88, giving 3; 512 leaves exactly 256 and
    // gives 2.
    while (maximum < rest) {
        ++count;
        rest -= maximum;
    }
    return count;
}

const char* FileNamePart(const char* path)
{
    if (path == nullptr) return "";
    const char* name = path;
    if (path[0] != '\0' && path[1] == ':') name = path + 2;
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    return name;
}
