// The largest picture the game accepts (4096 x 4096) loaded into a texture
// through the texture cache, as PNG, BMP and progressive JPEG (and PNG again
// in the low-resolution mode, which halves it on the way): the time, and
// the peak of resident memory while loading as a multiple of the decoded
// picture (64 MiB). Run with SDL_VIDEODRIVER=offscreen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/support/PeakMemory.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowResolution.h"
#include "engine/graphics/TextureManager.h"
#include "platform/win32/Win32.h"
#include "tools/writers/ImageWriter.h"

// After the platform's own TRUE and FALSE, which it defines as macros otherwise.
#include <jpeglib.h>

namespace {

using Bytes = std::vector<unsigned char>;
constexpr int SIDE = 4096;
// Four bytes per pixel, 67,108,864 in all. It is a double so that the peak divided by it keeps its
// fraction.
constexpr double DECODED_BYTES = 4.0 * SIDE * SIDE;

LRESULT Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(hwnd, msg, wParam, lParam); }

// Tries once and remembers the result: -1 is not tried yet, 0 failed, 1 ready. A failure is not
// tried again, so every later benchmark run is skipped as well.
bool StartDevice()
{
    static int started = -1;
    if (started >= 0) return started == 1;
    WNDCLASSA wc{};
    wc.lpfnWndProc = Procedure;
    wc.lpszClassName = "VSK_IMAGE_BENCH";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, wc.lpszClassName, "bench", WS_POPUPWINDOW, 0, 0, 800, 600, nullptr, nullptr,
                                  nullptr, nullptr);
    // Create returns 0 on success, and it is not reached when there is no window.
    started = window != nullptr && Graphics::Instance()->Create(window, 1) == 0 ? 1 : 0;
    return started == 1;
}

// Bands of colour with a fine pattern, so that no format can shrink it to nothing.
Rgba PixelAt(int x, int y)
{
    // The casts keep the low eight bits: at x = 40, y = 10 red is 290 - 256 = 34, green 30 and
    // blue 40 ^ 10 = 34.
    return Rgba{static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 3), static_cast<std::uint8_t>(x ^ y),
                255};
}

// Takes one colour for each 16 by 16 square, 256 x 256 squares in all, whereas the BMP and the
// JPEG take a colour for every pixel.
Bytes Png()
{
    Canvas canvas(SIDE, SIDE, Rgba{0, 0, 0, 255});
    for (int y = 0; y < SIDE; y += 16) {
        for (int x = 0; x < SIDE; x += 16) canvas.FillRect(x, y, x + 16, y + 16, PixelAt(x, y));
    }
    return canvas.Png();
}

Bytes Bmp()
{
    // BMP rows must fill a multiple of four bytes. 4096 * 3 = 12,288 already does, so no padding
    // is written; another SIDE could need it.
    const std::size_t stride = SIDE * 3;
    // 54 bytes are the 14-byte file header and the 40-byte info header. Fields not set below stay
    // zero, among them the compression field, where zero means uncompressed.
    Bytes b(54 + stride * SIDE, 0);
    // Writes the value low byte first, as BMP stores its numbers, whatever the machine's own byte
    // order.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, static_cast<std::uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, SIDE);
    // A positive height means the rows are stored from the bottom up, so row y = 0 is the bottom
    // of the picture.
    put32(22, SIDE);
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            const Rgba p = PixelAt(x, y);
            unsigned char* q = b.data() + 54 + static_cast<std::size_t>(y) * stride + 3 * static_cast<std::size_t>(x);
            // BMP stores a pixel as blue, green, red.
            q[0] = p.b, q[1] = p.g, q[2] = p.r;
        }
    }
    return b;
}

Bytes ProgressiveJpeg()
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler must be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Starting from a null pointer, the library allocates the buffer itself and leaves its release
    // to the caller.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = SIDE;
    info.image_height = SIDE;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs the input colour space set above, and resets the other parameters, so quality,
    // sampling and progression have to follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    // Full-resolution colour keeps the most coefficients: the worst case.
    for (int c = 0; c < 3; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(SIDE * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < SIDE; ++x) {
            const Rgba p = PixelAt(x, static_cast<int>(info.next_scanline));
            row[3 * static_cast<std::size_t>(x)] = p.r;
            row[3 * static_cast<std::size_t>(x) + 1] = p.g;
            row[3 * static_cast<std::size_t>(x) + 2] = p.b;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    // out and size are final only after jpeg_finish_compress. Destroying the compressor does not
    // release this buffer, so it is copied here and freed separately.
    Bytes bytes(out, out + size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

// Kinds 0 and 3 both give the PNG; they differ only in the low-resolution mode. All three files
// are made on the first call, before any memory is measured.
const Bytes& Picture(int kind)
{
    static const Bytes png = Png();
    static const Bytes bmp = Bmp();
    static const Bytes jpeg = ProgressiveJpeg();
    return kind == 1 ? bmp : kind == 2 ? jpeg : png;
}

void BM_LoadLargestPicture(benchmark::State& state)
{
    if (!StartDevice()) {
        state.SkipWithError("no device");
        return;
    }
    const int kind = static_cast<int>(state.range(0));
    const Bytes& file = Picture(kind);
    // Set on every run, on or off, so that the mode of one run does not carry over to the next.
    SetLowResolutionMode(kind == 3 ? 1 : 0);
    TextureManager* cache = TextureManager::Instance();
    double worst = 0.0;
    bool loaded = true;
    bool peakReset = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto* copy = new unsigned char[file.size()];  // the cache takes and frees it
        std::memcpy(copy, file.data(), file.size());
        // Reset after the copy is made, so the encoded file counts in the starting level and not
        // as a cost of loading. The call stands left of && so that it runs even after an earlier
        // failure.
        peakReset = bench_support::ResetPeakMemory() && peakReset;
        const std::size_t before = bench_support::ResidentBytes();
        state.ResumeTiming();
        loaded = cache->LoadFromMemory("largest.png", copy, static_cast<std::int32_t>(file.size()), 0) != 0 && loaded;
        state.PauseTiming();
        const std::size_t peak = bench_support::PeakResidentBytes();
        // The subtraction is unsigned and would wrap if the peak lay below the start, so that case
        // counts as 0. The largest of the iterations is kept.
        worst = std::max(worst, static_cast<double>(peak > before ? peak - before : 0));
        // Drops the picture outside the timing, so that the next iteration loads it anew under the
        // same name.
        cache->Release("largest.png");
        state.ResumeTiming();
    }
    if (!loaded) state.SkipWithError("the picture did not load");
    if (!peakReset) state.SkipWithError("the kernel does not reset the memory peak");
    state.counters["peak_MiB"] = worst / (1 << 20);
    // A worst growth of 134,217,728 bytes would show as 128 in peak_MiB and 2.0 here.
    state.counters["peak_x_decoded"] = worst / DECODED_BYTES;
    const char* labels[] = {"png", "bmp 24-bit", "progressive jpeg 4:4:4", "png, low resolution"};
    state.SetLabel(labels[kind]);
}

}  // namespace

// The arguments 0 to 3 are the kinds and must match the four labels. With the count fixed at
// three, the library does not search for an iteration count of its own.
BENCHMARK(BM_LoadLargestPicture)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);
