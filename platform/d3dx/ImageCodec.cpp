// PNG through libpng's simplified reader, JPEG through libjpeg, BMP by hand.
#include "platform/d3dx/ImageCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

namespace d3dx_internal {

namespace {

bool SizeAllowed(std::uint64_t w, std::uint64_t h)
{
    return w > 0 && h > 0 && w <= MAX_IMAGE_SIDE && h <= MAX_IMAGE_SIDE && w * h <= MAX_IMAGE_PIXELS;
}

const std::uint8_t* Bytes(const void* data) { return static_cast<const std::uint8_t*>(data); }

std::uint32_t U16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool IsPng(const std::uint8_t* p, std::size_t size)
{
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return size >= 8 && std::memcmp(p, signature, 8) == 0;
}
bool IsJpeg(const std::uint8_t* p, std::size_t size) { return size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF; }
bool IsBmp(const std::uint8_t* p, std::size_t size) { return size >= 2 && p[0] == 'B' && p[1] == 'M'; }

// --- PNG

bool PngInfo(const void* data, std::size_t size, DecodedImage* out, png_image* image)
{
    std::memset(image, 0, sizeof *image);
    image->version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(image, data, size) == 0) return false;
    if (!SizeAllowed(image->width, image->height)) {
        png_image_free(image);
        return false;
    }
    out->width = image->width;
    out->height = image->height;
    out->format = D3DXIFF_PNG;
    return true;
}

bool DecodePng(const void* data, std::size_t size, DecodedImage* out)
{
    png_image image;
    if (!PngInfo(data, size, out, &image)) return false;
    image.format = PNG_FORMAT_BGRA;
    out->pixels.assign(static_cast<std::size_t>(out->width) * out->height, 0u);
    if (png_image_finish_read(&image, nullptr, out->pixels.data(), static_cast<png_int_32>(out->width * 4), nullptr) ==
        0) {
        png_image_free(&image);
        return false;
    }
    return true;
}

// --- JPEG

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void JpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}
void JpegQuiet(j_common_ptr) {}

// No object with a destructor lives in this frame across the jumps.
bool RunJpeg(const void* data, std::size_t size, DecodedImage* out, bool decode)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegFail;
    errors.manager.output_message = JpegQuiet;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !SizeAllowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    out->width = info.image_width;
    out->height = info.image_height;
    out->format = D3DXIFF_JPG;
    if (decode) {
        info.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&info);
        out->pixels.assign(static_cast<std::size_t>(out->width) * out->height, 0u);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = reinterpret_cast<JSAMPROW>(out->pixels.data() +
                                                      static_cast<std::size_t>(info.output_scanline) * out->width);
            if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
        }
        jpeg_finish_decompress(&info);
        for (auto& p : out->pixels) p |= 0xFF000000u;
    }
    jpeg_destroy_decompress(&info);
    return true;
}

// --- BMP

struct BmpLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool topDown = false;
    std::uint32_t bits = 0;
    std::uint64_t dataOffset = 0;
    std::uint64_t stride = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    std::vector<std::uint32_t> palette;
};

bool BmpHeader(const std::uint8_t* p, std::size_t size, BmpLayout* b)
{
    if (!IsBmp(p, size) || size < 26) return false;
    b->dataOffset = U32(p + 10);
    const std::uint32_t headerSize = U32(p + 14);
    std::int64_t height = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::size_t entrySize = 4;
    if (headerSize == 12) {
        b->width = U16(p + 18);
        height = U16(p + 20);
        b->bits = U16(p + 24);
        entrySize = 3;
    } else if (headerSize >= 40 && size >= 54) {
        b->width = U32(p + 18);
        height = static_cast<std::int32_t>(U32(p + 22));
        b->bits = U16(p + 28);
        compression = U32(p + 30);
        coloursUsed = U32(p + 46);
    } else {
        return false;
    }
    if (static_cast<std::int32_t>(b->width) <= 0 || height == 0) return false;
    b->topDown = height < 0;
    b->height = static_cast<std::uint32_t>(height < 0 ? -height : height);
    if (!SizeAllowed(b->width, b->height)) return false;
    const std::uint32_t bits = b->bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32))) return false;
    if (bits == 16) {
        b->masks[0] = 0x7C00, b->masks[1] = 0x03E0, b->masks[2] = 0x001F;
    } else if (bits == 32) {
        b->masks[0] = 0x00FF0000, b->masks[1] = 0x0000FF00, b->masks[2] = 0x000000FF;
    }
    if (compression == 3) {
        // The masks follow a 40-byte header, or lie inside a longer one.
        const std::uint64_t at = 14 + 40;
        if (at + 12 > size) return false;
        for (int i = 0; i < 3; ++i) b->masks[i] = U32(p + at + 4 * i);
        if (headerSize >= 56 && at + 16 <= size) b->masks[3] = U32(p + at + 12);
    }
    if (bits <= 8) {
        const std::uint64_t entries = coloursUsed != 0 ? std::min<std::uint64_t>(coloursUsed, 256) : (1u << bits);
        const std::uint64_t at = 14 + static_cast<std::uint64_t>(headerSize);
        if (at + entries * entrySize > size) return false;
        for (std::uint64_t i = 0; i < entries; ++i) {
            const std::uint8_t* e = p + at + i * entrySize;
            b->palette.push_back(0xFF000000u | (static_cast<std::uint32_t>(e[2]) << 16) |
                                 (static_cast<std::uint32_t>(e[1]) << 8) | e[0]);
        }
    }
    b->stride = (static_cast<std::uint64_t>(b->width) * bits + 31) / 32 * 4;
    return b->dataOffset <= size && b->stride * b->height <= size - b->dataOffset;
}

std::uint32_t Channel(std::uint32_t value, std::uint32_t mask)
{
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const std::uint32_t max = mask >> shift;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>((value & mask) >> shift) * 255 + max / 2) / max);
}

std::uint32_t BmpPixel(const BmpLayout& b, const std::uint8_t* row, std::uint32_t x)
{
    if (b.bits <= 8) {
        const std::uint32_t perByte = 8 / b.bits;
        const std::uint32_t byte = row[x / perByte];
        const std::uint32_t shift = (perByte - 1 - x % perByte) * b.bits;
        const std::uint32_t index = (byte >> shift) & ((1u << b.bits) - 1);
        return index < b.palette.size() ? b.palette[index] : 0xFF000000u;
    }
    if (b.bits == 24) {
        const std::uint8_t* q = row + 3 * static_cast<std::size_t>(x);
        return 0xFF000000u | (static_cast<std::uint32_t>(q[2]) << 16) | (static_cast<std::uint32_t>(q[1]) << 8) | q[0];
    }
    const std::uint32_t v = b.bits == 16 ? U16(row + 2 * static_cast<std::size_t>(x)) : U32(row + 4 * static_cast<std::size_t>(x));
    const std::uint32_t a = b.masks[3] != 0 ? Channel(v, b.masks[3]) : 0xFF;
    return (a << 24) | (Channel(v, b.masks[0]) << 16) | (Channel(v, b.masks[1]) << 8) | Channel(v, b.masks[2]);
}

bool DecodeBmp(const std::uint8_t* p, std::size_t size, DecodedImage* out)
{
    BmpLayout b;
    if (!BmpHeader(p, size, &b)) return false;
    out->width = b.width;
    out->height = b.height;
    out->format = D3DXIFF_BMP;
    out->pixels.assign(static_cast<std::size_t>(b.width) * b.height, 0u);
    for (std::uint32_t y = 0; y < b.height; ++y) {
        // Rows are stored bottom row first unless the height was negative.
        const std::uint32_t stored = b.topDown ? y : b.height - 1 - y;
        const std::uint8_t* row = p + b.dataOffset + stored * b.stride;
        std::uint32_t* to = out->pixels.data() + static_cast<std::size_t>(y) * b.width;
        for (std::uint32_t x = 0; x < b.width; ++x) to[x] = BmpPixel(b, row, x);
    }
    return true;
}

}  // namespace

bool ReadImageInfo(const void* data, std::size_t size, DecodedImage* info)
{
    if (data == nullptr || info == nullptr) return false;
    const std::uint8_t* p = Bytes(data);
    if (IsPng(p, size)) {
        png_image image;
        if (!PngInfo(data, size, info, &image)) return false;
        png_image_free(&image);
        return true;
    }
    if (IsJpeg(p, size)) return RunJpeg(data, size, info, false);
    if (IsBmp(p, size)) {
        BmpLayout b;
        if (!BmpHeader(p, size, &b)) return false;
        info->width = b.width;
        info->height = b.height;
        info->format = D3DXIFF_BMP;
        return true;
    }
    return false;
}

bool DecodeImage(const void* data, std::size_t size, DecodedImage* image)
{
    if (data == nullptr || image == nullptr) return false;
    const std::uint8_t* p = Bytes(data);
    DecodedImage decoded;
    bool ok = false;
    if (IsPng(p, size)) ok = DecodePng(data, size, &decoded);
    else if (IsJpeg(p, size)) ok = RunJpeg(data, size, &decoded, true);
    else if (IsBmp(p, size)) ok = DecodeBmp(p, size, &decoded);
    if (!ok) return false;
    *image = std::move(decoded);
    return true;
}

}  // namespace d3dx_internal
