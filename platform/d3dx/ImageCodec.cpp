// Picks the reader by the file's first bytes.
#include "platform/d3dx/ImageCodec.h"

#include "platform/d3dx/ImageFormats.h"

namespace d3dx_internal {

namespace {

// Hands the bytes to the PNG, JPEG or BMP reader whose signature they carry, for the header alone
// or the whole picture, and returns false when none matches.
bool Read(const void* data, std::size_t size, DecodedImage* out, bool decode)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (IsPng(p, size)) return ReadPng(p, size, out, decode);
    if (IsJpeg(p, size)) return ReadJpeg(p, size, out, decode);
    if (IsBmp(p, size)) return ReadBmp(p, size, out, decode);
    return false;
}

}  // namespace

// Only size and format are written; info->pixels stays as it was.
bool ReadImageInfo(const void* data, std::size_t size, DecodedImage* info)
{
    if (data == nullptr || info == nullptr) return false;
    return Read(data, size, info, false);
}

bool DecodeImage(const void* data, std::size_t size, DecodedImage* image)
{
    if (data == nullptr || image == nullptr) return false;
    // Decoded into a local, so a failure half way leaves *image unchanged.
    DecodedImage decoded;
    if (!Read(data, size, &decoded, true)) return false;
    *image = std::move(decoded);
    return true;
}

}  // namespace d3dx_internal
