// Image files in memory (PNG, BMP with or without run-length coding, JPEG)
// into 0xAARRGGBB words, top row first. Every size and offset is checked
// against the bytes there; absurd sizes are refused before anything is
// allocated, and a decode holds at most the picture and the reader's own
// working memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3dx/D3DX8.h"

namespace d3dx_internal {

// Larger than any picture the game draws; a file claiming more is refused
// before anything is allocated.
constexpr std::uint32_t MAX_IMAGE_SIDE = 4096;
constexpr std::uint64_t MAX_IMAGE_PIXELS = std::uint64_t(MAX_IMAGE_SIDE) * MAX_IMAGE_SIDE;

struct DecodedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    D3DXIMAGE_FILEFORMAT format = D3DXIFF_BMP;
    std::vector<std::uint32_t> pixels;
};

// The size and kind from the header alone; false for anything unreadable.
bool ReadImageInfo(const void* data, std::size_t size, DecodedImage* info);

// Decodes the whole image; false (and nothing kept) on any fault.
bool DecodeImage(const void* data, std::size_t size, DecodedImage* image);

}  // namespace d3dx_internal
