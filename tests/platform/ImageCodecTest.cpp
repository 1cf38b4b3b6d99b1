// Image decoding: the three formats, their variants, and damaged headers.
#include <gtest/gtest.h>

#include "platform/d3dx/ImageCodec.h"
#include "tests/support/ImageBytes.h"

namespace {

using d3dx_internal::DecodedImage;
using d3dx_internal::DecodeImage;
using d3dx_internal::ReadImageInfo;

const std::vector<std::uint32_t> PIXELS = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080};

TEST(ImageCodec, DecodesPngAndBmpExactlyTopRowFirst)
{
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        D3DXIMAGE_FILEFORMAT format;
    };
    const std::vector<Case> cases = {{"png", PngBytes(3, 2, PIXELS), D3DXIFF_PNG},
                                     {"bmp bottom-up", BmpBytes(3, 2, PIXELS), D3DXIFF_BMP},
                                     {"bmp top-down", BmpBytes(3, 2, PIXELS, true), D3DXIFF_BMP}};
    for (const Case& c : cases) {
        DecodedImage image;
        ASSERT_TRUE(DecodeImage(c.bytes.data(), c.bytes.size(), &image)) << c.name;
        EXPECT_EQ(image.width, 3u) << c.name;
        EXPECT_EQ(image.height, 2u) << c.name;
        EXPECT_EQ(image.format, c.format) << c.name;
        EXPECT_EQ(image.pixels, PIXELS) << c.name;
    }
}

TEST(ImageCodec, PngKeepsAlpha)
{
    const std::vector<std::uint32_t> pixels = {0x00000000, 0x80FF0000};
    const auto png = PngBytes(2, 1, pixels);
    DecodedImage image;
    ASSERT_TRUE(DecodeImage(png.data(), png.size(), &image));
    EXPECT_EQ(image.pixels, pixels);
}

TEST(ImageCodec, DecodesJpegClosely)
{
    const auto jpeg = JpegBytes(16, 8, Solid(16, 8, 0xFF4080C0));
    DecodedImage info;
    ASSERT_TRUE(ReadImageInfo(jpeg.data(), jpeg.size(), &info));
    EXPECT_EQ(info.width, 16u);
    EXPECT_EQ(info.height, 8u);
    DecodedImage image;
    ASSERT_TRUE(DecodeImage(jpeg.data(), jpeg.size(), &image));
    ASSERT_EQ(image.pixels.size(), 128u);
    const std::uint32_t p = image.pixels[40];
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0x40, 3);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 0x80, 3);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 0xC0, 3);
}

TEST(ImageCodec, BmpWithPaletteAndBitFields)
{
    // 2x1, 8 bits per pixel with a two-entry palette.
    std::vector<unsigned char> b(54 + 8 + 4, 0);
    b[0] = 'B', b[1] = 'M', b[10] = 62, b[14] = 40, b[18] = 2, b[22] = 1, b[26] = 1, b[28] = 8, b[46] = 2;
    b[54] = 0x10, b[55] = 0x20, b[56] = 0x30;  // entry 0: blue 0x10, green 0x20, red 0x30
    b[58] = 0xFF;                              // entry 1: blue
    b[62] = 1, b[63] = 0;
    DecodedImage image;
    ASSERT_TRUE(DecodeImage(b.data(), b.size(), &image));
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0xFF0000FF, 0xFF302010}));

    // 1x1, 16 bits 5-6-5 through bit fields: pure green.
    std::vector<unsigned char> f(54 + 12 + 4, 0);
    f[0] = 'B', f[1] = 'M', f[10] = 66, f[14] = 40, f[18] = 1, f[22] = 1, f[26] = 1, f[28] = 16, f[30] = 3;
    f[54] = 0x00, f[55] = 0xF8;  // red mask 0xF800
    f[58] = 0xE0, f[59] = 0x07;  // green mask 0x07E0
    f[62] = 0x1F;                // blue mask 0x001F
    f[66] = 0xE0, f[67] = 0x07;
    ASSERT_TRUE(DecodeImage(f.data(), f.size(), &image));
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0xFF00FF00}));
}

TEST(ImageCodec, DamagedOrAbsurdHeadersGiveNoImage)
{
    auto png = PngBytes(4, 4, Solid(4, 4, 0xFFFFFFFF));
    auto bmp = BmpBytes(4, 4, Solid(4, 4, 0xFFFFFFFF));
    std::vector<std::vector<unsigned char>> bad;
    bad.emplace_back(png.begin(), png.begin() + 20);      // cut inside the header
    bad.emplace_back(png.begin(), png.end() - 20);        // cut inside the data
    bad.emplace_back(bmp.begin(), bmp.begin() + 40);      // header without pixels
    bad.emplace_back(bmp.begin(), bmp.end() - 1);         // one byte short
    auto huge = bmp;
    huge[18] = 0xFF, huge[19] = 0xFF, huge[20] = 0xFF, huge[21] = 0x7F;  // width 2^31 - 1
    bad.push_back(huge);
    auto wide = png;
    wide[16] = 0x00, wide[17] = 0x01, wide[18] = 0x00, wide[19] = 0x00;  // width 65536 (the CRC is wrong too)
    bad.push_back(wide);
    bad.push_back({'B', 'M'});
    bad.push_back({0xFF, 0xD8, 0xFF, 0xE0, 0, 0});
    bad.push_back({});
    for (size_t i = 0; i < bad.size(); ++i) {
        DecodedImage image;
        EXPECT_FALSE(DecodeImage(bad[i].data(), bad[i].size(), &image)) << i;
        EXPECT_TRUE(image.pixels.empty()) << i;
    }
}

}  // namespace
