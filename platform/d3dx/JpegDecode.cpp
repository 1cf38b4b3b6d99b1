// JPEG through libjpeg, read straight into the picture's rows.
#include "platform/d3dx/ImageFormats.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace d3dx_internal {

namespace {

struct Errors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void Fail(j_common_ptr info) { std::longjmp(reinterpret_cast<Errors*>(info->err)->jump, 1); }
void Quiet(j_common_ptr) {}

// libjpeg's own working memory (a progressive file keeps every coefficient)
// may come to twice the decoded picture and a little, no more: a tiny file
// that claims a large progressive picture cannot hold the process's memory.
constexpr long WORK_MEMORY_PER_PIXEL = 8;
constexpr long WORK_MEMORY_BASE = 4L << 20;

}  // namespace

bool IsJpeg(const std::uint8_t* p, std::size_t size) { return size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF; }

// No object with a destructor lives in this frame across the jumps; the
// picture's rows belong to `out`, which the caller drops on failure.
bool ReadJpeg(const std::uint8_t* p, std::size_t size, DecodedImage* out, bool decode)
{
    jpeg_decompress_struct info;
    Errors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = Fail;
    errors.manager.output_message = Quiet;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, p, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !SizeAllowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    out->width = info.image_width;
    out->height = info.image_height;
    out->format = D3DXIFF_JPG;
    if (decode) {
        info.mem->max_memory_to_use =
            WORK_MEMORY_BASE + WORK_MEMORY_PER_PIXEL * static_cast<long>(out->width) * out->height;
        info.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&info);
        out->pixels.assign(static_cast<std::size_t>(out->width) * out->height, 0u);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = reinterpret_cast<JSAMPROW>(out->pixels.data() +
                                                      static_cast<std::size_t>(info.output_scanline) * out->width);
            if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
        }
        jpeg_finish_decompress(&info);
        for (auto& px : out->pixels) px |= 0xFF000000u;
    }
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace d3dx_internal
