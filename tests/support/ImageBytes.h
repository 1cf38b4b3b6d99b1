// Image files written in memory by our own writers, for texture tests.
#pragma once

#include <cstdint>
#include <vector>

// Pixels are 0xAARRGGBB, top row first.
std::vector<unsigned char> PngBytes(int width, int height, const std::vector<std::uint32_t>& pixels);
// 24 bits per pixel (alpha dropped); bottom row first unless topDown.
std::vector<unsigned char> BmpBytes(int width, int height, const std::vector<std::uint32_t>& pixels,
                                    bool topDown = false);
std::vector<unsigned char> JpegBytes(int width, int height, const std::vector<std::uint32_t>& pixels);
// A copy allocated with new[], for loaders that take ownership.
unsigned char* NewCopy(const std::vector<unsigned char>& bytes);
// One colour everywhere.
std::vector<std::uint32_t> Solid(int width, int height, std::uint32_t colour);
