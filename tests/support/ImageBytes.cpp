/*
 * Encodes pixel arrays as PNG, BMP and JPEG files in memory. PngBytes, BmpBytes and JpegBytes take
 * one 32-bit word per pixel and reorder its channels for their format, while PngBytesOf passes
 * stored rows straight to libpng, so it can produce palettes, low bit depths and interlacing. The
 * pixel vectors must hold at least width times height entries, as no function checks their size.
 */
#include "tests/support/ImageBytes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

std::vector<unsigned char> PngBytes(int width, int height, const std::vector<std::uint32_t>& pixels)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    // A 0xAARRGGBB word lies in little-endian memory as blue, green, red, alpha, which is the byte
    // order this format names.
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    // With no buffer, libpng only reports the size needed; the second call does the writing.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), width * 4, nullptr);
    std::vector<unsigned char> bytes(size);
    png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), width * 4, nullptr);
    bytes.resize(size);
    return bytes;
}

namespace {

// Stores the low byte first whatever the host's byte order, as BMP requires: 0x1234 becomes 34 12.
void Put16(std::vector<unsigned char>& b, size_t at, std::uint32_t v)
{
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}
void Put32(std::vector<unsigned char>& b, size_t at, std::uint32_t v)
{
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

}  // namespace

std::vector<unsigned char> BmpBytes(int width, int height, const std::vector<std::uint32_t>& pixels, bool topDown)
{
    // BMP rows are padded to a multiple of 4 bytes: width 5 needs 15 and takes 16, width 2 needs 6
    // and takes 8. The padding stays 0 from the vector's fill.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    std::vector<unsigned char> b(54 + stride * static_cast<size_t>(height), 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    // Pixel data starts after the 14-byte file header and the 40-byte info header.
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<std::uint32_t>(width));
    // A negative height is how BMP marks rows stored top first.
    Put32(b, 22, static_cast<std::uint32_t>(topDown ? -height : height));
    Put16(b, 26, 1);
    Put16(b, 28, 24);
    for (int y = 0; y < height; ++y) {
        // In a bottom-up file of height 3, source row 0 goes to stored row 2.
        const int stored = topDown ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            unsigned char* q = b.data() + 54 + static_cast<size_t>(stored) * stride + 3 * static_cast<size_t>(x);
            q[0] = static_cast<unsigned char>(p);
            q[1] = static_cast<unsigned char>(p >> 8);
            q[2] = static_cast<unsigned char>(p >> 16);
        }
    }
    return b;
}

std::vector<unsigned char> JpegBytes(int width, int height, const std::vector<std::uint32_t>& pixels, bool progressive)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // libjpeg's standard handler ends the process on a fatal error, so no failure is returned from
    // here.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and updates out and size; the buffer is ours to release
    // with free.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Even at quality 100 JPEG is lossy, so decoded pixels can differ slightly from the input.
    jpeg_set_quality(&info, 100, TRUE);
    // Has to come after the defaults and before compression starts.
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) {
            // next_scanline is advanced by jpeg_write_scanlines, so it serves as both the source
            // row and the loop counter.
            const std::uint32_t p = pixels[static_cast<size_t>(info.next_scanline) * width + x];
            row[3 * x] = static_cast<unsigned char>(p >> 16);
            row[3 * x + 1] = static_cast<unsigned char>(p >> 8);
            row[3 * x + 2] = static_cast<unsigned char>(p);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    // Copied only after jpeg_finish_compress, which flushes the last data and sets the final size.
    std::vector<unsigned char> bytes(out, out + size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

namespace {

// libpng's write callback: the io pointer is the output vector given to png_set_write_fn, and each
// chunk of data is added at its end.
void AppendTo(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

}  // namespace

std::vector<unsigned char> PngBytesOf(const PngLayout& layout)
{
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendTo, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height),
                 layout.bitDepth, layout.colourType, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (std::uint32_t c : layout.palette) {
        palette.push_back(png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                                    static_cast<png_byte>(c)});
    }
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!layout.transparency.empty()) {
        // Palette and transparency must be set before png_write_info, which writes their chunks.
        png_set_tRNS(png, info, layout.transparency.data(), static_cast<int>(layout.transparency.size()), nullptr);
    }
    png_write_info(png, info);
    // The row length comes from the data, so height must not be 0 and rows must divide evenly: 6
    // bytes over 2 rows give 3 each.
    const size_t stride = layout.rows.size() / static_cast<size_t>(layout.height);
    std::vector<png_bytep> rows;
    for (int y = 0; y < layout.height; ++y) {
        rows.push_back(const_cast<png_bytep>(layout.rows.data()) + static_cast<size_t>(y) * stride);
    }
    // Takes whole rows for interlaced images too, and makes the Adam7 passes itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

unsigned char* NewCopy(const std::vector<unsigned char>& bytes)
{
    // The receiver must release this with delete[].
    auto* copy = new unsigned char[bytes.size()];
    std::memcpy(copy, bytes.data(), bytes.size());
    return copy;
}

std::vector<std::uint32_t> Solid(int width, int height, std::uint32_t colour)
{
    return std::vector<std::uint32_t>(static_cast<size_t>(width) * height, colour);
}
