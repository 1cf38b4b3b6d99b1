// Image files written in memory by our own writers, for texture tests.
#pragma once

#include <cstdint>
#include <vector>

// Pixels are 0xAARRGGBB, top row first.
std::vector<unsigned char> PngBytes(int width, int height, const std::vector<std::uint32_t>& pixels);
// 24 bits per pixel (alpha dropped); bottom row first unless topDown.
std::vector<unsigned char> BmpBytes(int width, int height, const std::vector<std::uint32_t>& pixels,
                                    bool topDown = false);
std::vector<unsigned char> JpegBytes(int width, int height, const std::vector<std::uint32_t>& pixels,
                                    bool progressive = false);
// A PNG of any colour type and depth, rows as the format stores them
// (packed samples, 16-bit values big-endian), before filtering.
struct PngLayout {
    int width;
    int height;
    int colourType;  // libpng's PNG_COLOR_TYPE_*
    int bitDepth;
    bool interlaced;
    std::vector<unsigned char> rows;             // height rows of equal length
    std::vector<std::uint32_t> palette = {};      // 0xRRGGBB
    std::vector<unsigned char> transparency = {};  // alpha per palette entry
};
std::vector<unsigned char> PngBytesOf(const PngLayout& layout);
// A copy allocated with new[], for loaders that take ownership.
unsigned char* NewCopy(const std::vector<unsigned char>& bytes);
// One colour everywhere.
std::vector<std::uint32_t> Solid(int width, int height, std::uint32_t colour);
