// The three readers behind DecodeImage, one file each. Each checks every size
// and offset against the bytes there and leaves `out` unusable on failure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d3dx/ImageCodec.h"

namespace d3dx_internal {

// Whether a picture of this size may be decoded at all.
inline bool SizeAllowed(std::uint64_t w, std::uint64_t h)
{
    return w > 0 && h > 0 && w <= MAX_IMAGE_SIDE && h <= MAX_IMAGE_SIDE && w * h <= MAX_IMAGE_PIXELS;
}

bool IsPng(const std::uint8_t* p, std::size_t size);
bool IsJpeg(const std::uint8_t* p, std::size_t size);
bool IsBmp(const std::uint8_t* p, std::size_t size);

// decode false: the size and kind only.
bool ReadPng(const std::uint8_t* p, std::size_t size, DecodedImage* out, bool decode);
bool ReadJpeg(const std::uint8_t* p, std::size_t size, DecodedImage* out, bool decode);
bool ReadBmp(const std::uint8_t* p, std::size_t size, DecodedImage* out, bool decode);

}  // namespace d3dx_internal
