// The size of an image from its file header, and the tile grid for it.
#pragma once

#include <cstddef>
#include <cstdint>

// The largest image side the cache accepts, as the image decoder does.
constexpr std::int32_t MAX_IMAGE_SIDE = 4096;

// BMP: the little-endian words at 18 and 22 (a top-down height counts as
// its size). PNG: the big-endian words after the first "IHDR" (any case,
// then a zero byte) in the first 64 bytes. Anything else: the decoder's
// reading of its header. 0 when the bytes there do not hold a size of
// 1..MAX_IMAGE_SIDE each way.
int ReadImageSize(const unsigned char* bytes, std::size_t size, std::int32_t* width, std::int32_t* height);

// Tiles across (or down): one more for every full maximum the size exceeds.
std::int32_t TileCount(std::int32_t imageSize, std::int32_t maximum);

// The file-name part of a path: drive and folders removed, extension kept.
const char* FileNamePart(const char* path);
