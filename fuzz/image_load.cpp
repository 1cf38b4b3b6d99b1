// Image files from outside: the header size reader of the texture cache and
// the PNG, BMP and JPEG decoders.
#include <cstddef>
#include <cstdint>

#include "engine/graphics/ImageSize.h"
#include "platform/d3dx/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    ReadImageSize(data, size, &width, &height);
    d3dx_internal::DecodedImage info;
    d3dx_internal::ReadImageInfo(data, size, &info);
    d3dx_internal::DecodedImage image;
    if (d3dx_internal::DecodeImage(data, size, &image)) {
        if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) __builtin_trap();
    }
    return 0;
}
