// PNG through libpng, read straight into the picture's rows.
#include <csetjmp>
#include <cstring>

#include <png.h>

#include "platform/d3dx/ImageFormats.h"

namespace d3dx_internal {

namespace {

// What libpng may allocate for one ancillary chunk, and how many it keeps.
constexpr png_alloc_size_t CHUNK_MEMORY_MAX = 8u << 20;
constexpr png_uint_32 CHUNK_COUNT_MAX = 256;

std::uint32_t BigEndian32(const std::uint8_t* p)
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

// Every chunk, from the signature to IEND, lies inside the bytes there: a
// length that claims more is a damaged file, refused before libpng sees it.
bool ChunksFit(const std::uint8_t* p, std::size_t size)
{
    std::size_t at = 8;
    for (;;) {
        if (size - at < 12) return false;
        const std::uint32_t length = BigEndian32(p + at);
        if (length > PNG_UINT_31_MAX || length > size - at - 12) return false;
        const bool end = std::memcmp(p + at + 4, "IEND", 4) == 0;
        at += 12 + static_cast<std::size_t>(length);
        if (end) return true;
    }
}

struct Source {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at;
};

void ReadSource(png_structp png, png_bytep to, std::size_t length)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (length > source->size - source->at) png_error(png, "cut short");
    std::memcpy(to, source->bytes + source->at, length);
    source->at += length;
}

void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Quiet(png_structp, png_const_charp) {}

// Nothing with a destructor lives in this frame across libpng's jumps; the
// picture's rows belong to `out`, which the caller drops on failure.
bool Run(png_structp png, png_infop info, Source* source, DecodedImage* out, bool decode)
{
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_read_fn(png, source, ReadSource);
    png_set_user_limits(png, MAX_IMAGE_SIDE, MAX_IMAGE_SIDE);
    png_set_chunk_cache_max(png, CHUNK_COUNT_MAX);
    png_set_chunk_malloc_max(png, CHUNK_MEMORY_MAX);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    if (!SizeAllowed(width, height)) return false;
    out->width = width;
    out->height = height;
    out->format = D3DXIFF_PNG;
    if (!decode) return true;

    // Every kind of PNG as 8-bit blue, green, red, alpha.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_scale_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4) return false;

    out->pixels.assign(static_cast<std::size_t>(width) * height, 0u);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, reinterpret_cast<png_bytep>(out->pixels.data() + static_cast<std::size_t>(y) * width),
                         nullptr);
        }
    }
    return true;
}

}  // namespace

bool IsPng(const std::uint8_t* p, std::size_t size)
{
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return size >= 8 && std::memcmp(p, signature, 8) == 0;
}

bool ReadPng(const std::uint8_t* p, std::size_t size, DecodedImage* out, bool decode)
{
    if (!ChunksFit(p, size)) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    Source source{p, size, 0};
    const bool ok = Run(png, info, &source, out, decode);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

}  // namespace d3dx_internal
