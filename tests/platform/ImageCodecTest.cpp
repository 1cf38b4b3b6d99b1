// Image decoding: the three formats, their variants, and damaged headers.
#include <gtest/gtest.h>

#include <png.h>

#include "platform/d3dx/ImageCodec.h"
#include "tests/support/ImageBytes.h"

namespace {

using d3dx_internal::DecodedImage;
using d3dx_internal::DecodeImage;
using d3dx_internal::ReadImageInfo;

// Six opaque colours as 0xAARRGGBB, read as a 3x2 picture: red, green, blue on top, then white,
// black, grey. The two rows differ, so an upside-down result fails, and red and blue sit apart, so
// swapped channels fail too.
const std::vector<std::uint32_t> PIXELS = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080};

TEST(ImageCodec, DecodesPngAndBmpExactlyTopRowFirst)
{
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        D3DXIMAGE_FILEFORMAT format;
    };
    // The two BMPs hold the same picture in opposite row orders. Both must come out equal to
    // PIXELS, so the decoder has to turn the bottom-up one over and leave the top-down one as it
    // is.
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
    // The second pixel is half-transparent full red. Multiplying colour by alpha would turn it
    // into 0x80800000, so an exact match shows that colour and alpha stay independent.
    const std::vector<std::uint32_t> pixels = {0x00000000, 0x80FF0000};
    const auto png = PngBytes(2, 1, pixels);
    DecodedImage image;
    ASSERT_TRUE(DecodeImage(png.data(), png.size(), &image));
    EXPECT_EQ(image.pixels, pixels);
}

TEST(ImageCodec, DecodesEveryPngKind)
{
    // Each layout gives size, colour type, bit depth, interlacing and raw samples, then palette
    // and palette alphas where there are any. Two alphas for three palette entries leave the third
    // opaque. 0x1B is binary 00 01 10 11, and each 2-bit grey is multiplied by 0x55, giving 00,
    // 55, AA, FF. In the 16-bit case 0x8080 comes down to 0x80. The interlaced samples are listed
    // in plain row order, R, G, B, A, so the expected pixels show the passes put back together.
    const struct {
        const char* what;
        PngLayout layout;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"palette with transparency", {3, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {0, 1, 2}, {0x102030, 0xFF0000, 0x00FF00}, {0x00, 0x80}},
         {0x00102030, 0x80FF0000, 0xFF00FF00}},
        {"2-bit grey", {4, 1, PNG_COLOR_TYPE_GRAY, 2, false, {0x1B}}, {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
        {"grey with alpha", {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {0x40, 0xFF, 0x80, 0x10}}, {0xFF404040, 0x10808080}},
        {"16-bit colour", {2, 1, PNG_COLOR_TYPE_RGB, 16, false, {0xFF, 0xFF, 0, 0, 0x80, 0x80, 0, 0, 0, 0, 0xFF, 0xFF}},
         {0xFFFF0080, 0xFF0000FF}},
        {"interlaced colour with alpha",
         {3, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, true,
          {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 128, 13, 14, 15, 0, 16, 17, 18, 255,
           19, 20, 21, 255, 22, 23, 24, 1, 25, 26, 27, 255}},
         {0xFF010203, 0xFF040506, 0xFF070809, 0x800A0B0C, 0x000D0E0F, 0xFF101112, 0xFF131415, 0x01161718,
          0xFF191A1B}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto png = PngBytesOf(c.layout);
        DecodedImage image;
        ASSERT_TRUE(DecodeImage(png.data(), png.size(), &image));
        EXPECT_EQ(image.width, static_cast<std::uint32_t>(c.layout.width));
        EXPECT_EQ(image.pixels, c.expected);
    }
}

TEST(ImageCodec, DecodesJpegClosely)
{
    // JPEG loses precision, so a solid colour is used and each channel may be off by 3. Both
    // codings go through the same checks.
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const auto jpeg = JpegBytes(16, 8, Solid(16, 8, 0xFF4080C0), progressive);
        DecodedImage info;
        ASSERT_TRUE(ReadImageInfo(jpeg.data(), jpeg.size(), &info));
        EXPECT_EQ(info.width, 16u);
        EXPECT_EQ(info.height, 8u);
        DecodedImage image;
        ASSERT_TRUE(DecodeImage(jpeg.data(), jpeg.size(), &image));
        ASSERT_EQ(image.pixels.size(), 128u);
        // Index 40 is row 2, column 8 of a picture 16 wide (2 * 16 + 8). The size is asserted
        // first so that this read stays in range. Alpha must be exactly 0xFF, because JPEG carries
        // none.
        const std::uint32_t p = image.pixels[40];
        EXPECT_EQ(p >> 24, 0xFFu);
        EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0x40, 3);
        EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 0x80, 3);
        EXPECT_NEAR(static_cast<int>(p & 0xFF), 0xC0, 3);
    }
}

// A JPEG's frame header (SOF0 or SOF2) with another size written in.
std::vector<unsigned char> WithJpegSize(std::vector<unsigned char> jpeg, std::uint16_t width, std::uint16_t height)
{
    // The search starts after the two-byte start marker. The bound k + 9 < size keeps the last
    // byte written, k + 8, inside the vector.
    for (size_t k = 2; k + 9 < jpeg.size(); ++k) {
        if (jpeg[k] == 0xFF && (jpeg[k + 1] == 0xC0 || jpeg[k + 1] == 0xC2)) {
            // After the two marker bytes come two of length and one of precision, so height is at
            // k + 5 and width at k + 7, both high byte first. A width of 16384 is written as 0x40
            // 0x00.
            jpeg[k + 5] = static_cast<unsigned char>(height >> 8), jpeg[k + 6] = static_cast<unsigned char>(height);
            jpeg[k + 7] = static_cast<unsigned char>(width >> 8), jpeg[k + 8] = static_cast<unsigned char>(width);
            return jpeg;
        }
    }
    // ADD_FAILURE marks the test as failed but does not leave the function, so the unchanged bytes
    // are still returned.
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

TEST(ImageCodec, PicturesAreCappedAt4096EachWay)
{
    // The limit is inclusive: 4096 passes and 4097 fails, in either direction. The two JPEGs are
    // really 16x16 and only their headers lie. Each claims 67,108,864 pixels, 256 MiB at four
    // bytes each, so a few bytes of input must not lead to such an allocation. In the first one
    // the height is within the limit and the width alone has to cause the refusal.
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        bool decodes;
    } cases[] = {
        {"png 4096 wide", PngBytes(4096, 1, Solid(4096, 1, 0xFF123456)), true},
        {"png 4097 wide", PngBytes(4097, 1, Solid(4097, 1, 0xFF123456)), false},
        {"png 4097 tall", PngBytes(1, 4097, Solid(1, 4097, 0xFF123456)), false},
        {"tiny jpeg claiming 16384 x 4096", WithJpegSize(JpegBytes(16, 16, Solid(16, 16, 0xFF808080)), 16384, 4096),
         false},
        {"tiny progressive jpeg claiming 8192 x 8192",
         WithJpegSize(JpegBytes(16, 16, Solid(16, 16, 0xFF808080), true), 8192, 8192), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedImage info;
        // Reading the header alone must give the same verdict as a full decode, so a caller who
        // asks for the size first is not told of a picture that cannot be loaded.
        EXPECT_EQ(ReadImageInfo(c.bytes.data(), c.bytes.size(), &info), c.decodes);
        DecodedImage image;
        EXPECT_EQ(DecodeImage(c.bytes.data(), c.bytes.size(), &image), c.decodes);
        // Calling back() on an empty vector is undefined, so the last pixel is looked at only
        // where a picture is expected.
        if (c.decodes) {
            EXPECT_EQ(image.pixels.back(), 0xFF123456u);
        }
    }
}

TEST(ImageCodec, PngChunkLengthsAreCheckedAgainstTheBytesThere)
{
    // 44 bytes: a whole header chunk, then a text chunk claiming 2 GiB.
    const auto good = PngBytes(2, 2, Solid(2, 2, 0xFFFFFFFF));
    // 33 bytes are the 8-byte signature plus the header chunk: 4 of length, 4 of type, 13 of data
    // and 4 of CRC.
    std::vector<unsigned char> text(good.begin(), good.begin() + 33);
    // 0x7FFFFFFF is the largest length PNG allows, so a check against the format's limit would let
    // it through. Only comparing it with the bytes that remain catches it.
    const unsigned char claim[] = {0x7F, 0xFF, 0xFF, 0xFF, 't', 'E', 'X', 't', 'a', 'b', 'c'};
    text.insert(text.end(), std::begin(claim), std::end(claim));
    ASSERT_EQ(text.size(), 44u);
    // The same claim in the middle of a whole file: the chunks after it are not there.
    std::vector<unsigned char> inside(good.begin(), good.begin() + 33);
    inside.insert(inside.end(), std::begin(claim), std::end(claim));
    inside.insert(inside.end(), good.begin() + 33, good.end());
    // A length above 2^31 - 1 is never a PNG's.
    std::vector<unsigned char> huge = good;
    // Byte 33 is the high byte of the length of the chunk after the header. Setting it to 0x80
    // makes that length at least 2^31.
    huge[33] = 0x80;
    for (const auto* bytes : {&text, &inside, &huge}) {
        DecodedImage image;
        EXPECT_FALSE(ReadImageInfo(bytes->data(), bytes->size(), &image));
        EXPECT_FALSE(DecodeImage(bytes->data(), bytes->size(), &image));
        EXPECT_TRUE(image.pixels.empty());
    }
}

// An 8-bit or 4-bit run-length BMP: palette, then the coded bytes.
std::vector<unsigned char> RunLengthBmp(int width, int height, int bits, const std::vector<std::uint32_t>& palette,
                                        const std::vector<unsigned char>& data, std::uint32_t compression = 0)
{
    // The file header takes 14 bytes and the info header 40, then each palette entry takes 4. With
    // four entries the coded bytes start at 70.
    const size_t dataAt = 54 + 4 * palette.size();
    std::vector<unsigned char> b(dataAt, 0);
    // BMP numbers are stored low byte first: 70 becomes 46 00 00 00 in hex.
    auto put32 = [&](size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(10, static_cast<std::uint32_t>(dataAt));
    put32(14, 40);
    // A positive height means the bottom row is stored first. Fields not written here stay zero,
    // among them the file size at offset 2.
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    b[26] = 1;
    b[28] = static_cast<unsigned char>(bits);
    // Compression 1 is RLE8 and 2 is RLE4. Leaving the argument at 0 picks the one that fits the
    // depth; another value lets a test build a mismatched file.
    put32(30, compression != 0 ? compression : (bits == 8 ? 1u : 2u));
    put32(46, static_cast<std::uint32_t>(palette.size()));
    // The fourth byte of a palette entry is reserved, so alpha is masked off. The decoder has to
    // supply 0xFF itself.
    for (size_t i = 0; i < palette.size(); ++i) put32(54 + 4 * i, palette[i] & 0xFFFFFF);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST(ImageCodec, RunLengthBmpIsDecodedWithEveryRunChecked)
{
    const std::vector<std::uint32_t> palette = {0xFF102030, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    const std::uint32_t T = 0, A = palette[1], G = palette[2], B = palette[3];
    // Stored bottom row first: a run of four, end of row; a literal stretch
    // of three (padded), a run of one, end of row; a skip of two, a run of
    // two, end of picture.
    const std::vector<unsigned char> rle8 = {4, 1, 0, 0, 0, 3, 2, 3, 2, 0, 1, 1, 0, 0, 0, 2, 2, 0, 2, 3, 0, 1};
    const std::vector<std::uint32_t> whole = {T, T, B, B, G, B, G, A, A, A, A, A};
    // Faults stop the decoding where they are: the picture so far, the rest
    // transparent black.
    const std::vector<std::uint32_t> bottomRowOnly = {T, T, T, T, T, T, T, T, A, A, A, A};
    // Pixels past the row's end are dropped, whatever codes them, and the
    // next row goes on.
    const std::vector<std::uint32_t> overTheEnd = {B, B, B, B, G, G, G, G, A, A, A, A};
    const struct {
        const char* what;
        int bits;
        int height;
        std::vector<unsigned char> data;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"runs, literals, skips", 8, 3, rle8, whole},
        {"no end marker", 8, 3, {rle8.begin(), rle8.end() - 2}, whole},
        {"data ends inside a literal stretch", 8, 3, {4, 1, 0, 0, 0, 3, 2}, bottomRowOnly},
        {"run past the row's end", 8, 3, {4, 1, 0, 0, 5, 2, 2, 1, 0, 0, 4, 3, 0, 1}, overTheEnd},
        {"literal stretch past the row's end", 8, 3, {4, 1, 0, 0, 0, 5, 2, 2, 2, 2, 1, 0, 0, 0, 4, 3, 0, 1},
         overTheEnd},
        {"skip past the top", 8, 3, {4, 1, 0, 2, 0, 3, 1, 1, 0, 1}, bottomRowOnly},
        {"skip past the right edge", 8, 3, {4, 1, 0, 0, 0, 2, 5, 0, 1, 1}, bottomRowOnly},
        {"rows past the top", 8, 1, {4, 1, 0, 0, 0, 0, 4, 2, 0, 1}, {A, A, A, A}},
        {"index past the palette", 8, 1, {4, 9, 0, 1}, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
        // RLE4: a run alternates its two indexes; a stretch of three takes two
        // bytes.
        {"4-bit runs and literals", 4, 2, {4, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 1}, {B, A, G, T, A, G, A, G}},
        {"4-bit run past the row's end", 4, 2, {5, 0x12, 0, 0, 4, 0x33, 0, 1}, {B, B, B, B, A, G, A, G}},
        {"4-bit literal stretch past the row's end", 4, 2, {0, 6, 0x12, 0x31, 0x11, 0, 0, 0, 1},
         {T, T, T, T, A, G, B, A}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bmp = RunLengthBmp(4, c.height, c.bits, palette, c.data);
        DecodedImage image;
        ASSERT_TRUE(DecodeImage(bmp.data(), bmp.size(), &image));
        EXPECT_EQ(image.pixels, c.expected);
    }

    // Run-length coding only with its own depth, and only bottom row first.
    auto topDown = RunLengthBmp(4, 3, 8, palette, rle8);
    topDown[22] = 0xFD, topDown[23] = 0xFF, topDown[24] = 0xFF, topDown[25] = 0xFF;  // height -3
    for (const auto& bad : {RunLengthBmp(4, 3, 4, palette, rle8, 1), RunLengthBmp(4, 3, 8, palette, rle8, 2), topDown}) {
        DecodedImage image;
        EXPECT_FALSE(DecodeImage(bad.data(), bad.size(), &image));
    }
}

// Codes rows of palette indexes, bottom row first, as some writers do: each
// row is taken with its padding to a 32-bit boundary (index 0) and coded in
// runs of one index, so the row's last run carries on into the padding or
// lies wholly in it. With a tail, the row's last `tail` pixels and the
// padding go in one literal stretch instead. Each row ends with an
// end-of-row code, the picture with the end marker.
std::vector<unsigned char> CodedWithPadding(const std::vector<std::vector<unsigned char>>& rows, int bits,
                                            size_t tail)
{
    const auto bitsWide = static_cast<size_t>(bits);
    std::vector<unsigned char> data;
    for (std::vector<unsigned char> row : rows) {
        const size_t width = row.size();
        row.resize((width * bitsWide + 31) / 32 * 32 / bitsWide, 0);
        const size_t literalAt = tail == 0 ? row.size() : width - tail;
        for (size_t i = 0; i < literalAt;) {
            size_t j = i;
            while (j < literalAt && row[j] == row[i] && j - i < 255) ++j;
            data.push_back(static_cast<unsigned char>(j - i));
            data.push_back(bits == 8 ? row[i] : static_cast<unsigned char>(row[i] << 4 | row[i]));
            i = j;
        }
        if (literalAt < row.size()) {
            const size_t count = row.size() - literalAt;
            data.push_back(0);
            data.push_back(static_cast<unsigned char>(count));
            const size_t at = data.size();
            for (size_t k = literalAt; k < row.size(); ++k) {
                if (bits == 8) {
                    data.push_back(row[k]);
                } else if ((k - literalAt) % 2 == 0) {
                    data.push_back(static_cast<unsigned char>(row[k] << 4));
                } else {
                    data.back() = static_cast<unsigned char>(data.back() | row[k]);
                }
            }
            if ((data.size() - at) % 2 != 0) data.push_back(0);
        }
        data.push_back(0);
        data.push_back(0);
    }
    data.push_back(0);
    data.push_back(1);
    return data;
}

TEST(ImageCodec, RunLengthBmpWithRunsOverTheRowPaddingDecodesWhole)
{
    const std::vector<std::uint32_t> palette = {0xFF102030, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    const struct {
        const char* what;
        int bits;
        int width;
        size_t tail;  // pixels of each row in a literal stretch at its end
    } cases[] = {
        {"8 bits, 97 wide", 8, 97, 0},
        {"8 bits, 98 wide", 8, 98, 0},
        {"8 bits, 99 wide", 8, 99, 0},
        {"8 bits, 97 wide, literal tails", 8, 97, 5},
        {"8 bits, 99 wide, literal tails", 8, 99, 5},
        {"4 bits, 7 wide", 4, 7, 0},
        {"4 bits, 9 wide", 4, 9, 0},
        {"4 bits, 9 wide, literal tails", 4, 9, 5},
    };
    const int height = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs of three; the last pixel of the bottom row is index 0, so its
        // run takes in the padding, while in the other rows the padding is a
        // run of its own.
        const int shift = 4 - (c.width - 1) / 3 % 4;
        std::vector<std::vector<unsigned char>> rows(height);
        std::vector<std::uint32_t> expected(static_cast<size_t>(c.width * height));
        for (int line = 0; line < height; ++line) {
            for (int x = 0; x < c.width; ++x) {
                const auto index = static_cast<unsigned char>((x / 3 + line + shift) % 4);
                rows[static_cast<size_t>(line)].push_back(index);
                expected[static_cast<size_t>((height - 1 - line) * c.width + x)] = palette[index];
            }
        }
        const auto bmp = RunLengthBmp(c.width, height, c.bits, palette, CodedWithPadding(rows, c.bits, c.tail));
        DecodedImage image;
        ASSERT_TRUE(DecodeImage(bmp.data(), bmp.size(), &image));
        EXPECT_EQ(image.pixels, expected);
    }
}

TEST(ImageCodec, BmpWithPaletteAndBitFields)
{
    // 2x1, 8 bits per pixel with a two-entry palette.
    std::vector<unsigned char> b(54 + 8 + 4, 0);
    b[0] = 'B', b[1] = 'M', b[10] = 62, b[14] = 40, b[18] = 2, b[22] = 1, b[26] = 1, b[28] = 8, b[46] = 2;
    b[54] = 0x10, b[55] = 0x20, b[56] = 0x30;  // entry 0: blue 0x10, green 0x20, red 0x30
    b[58] = 0xFF;                              // entry 1: blue
    // The indexes are 1 then 0, so the expected pixels come in the opposite order to the palette.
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
    // Six green bits all set must widen to 0xFF. A plain shift by two would give only 0xFC. The
    // same DecodedImage is used again, so the two earlier pixels must be gone.
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0xFF00FF00}));
}

TEST(ImageCodec, DamagedOrAbsurdHeadersGiveNoImage)
{
    auto png = PngBytes(4, 4, Solid(4, 4, 0xFFFFFFFF));
    auto bmp = BmpBytes(4, 4, Solid(4, 4, 0xFFFFFFFF));
    std::vector<std::vector<unsigned char>> bad;
    // 20 bytes end right after the width, before the height.
    bad.emplace_back(png.begin(), png.begin() + 20);      // cut inside the header
    bad.emplace_back(png.begin(), png.end() - 20);        // cut inside the data
    // The pixel data is complete here, yet a PNG without its closing chunk is refused.
    bad.emplace_back(png.begin(), png.end() - 12);        // no end chunk
    bad.emplace_back(bmp.begin(), bmp.begin() + 40);      // header without pixels
    bad.emplace_back(bmp.begin(), bmp.end() - 1);         // one byte short
    auto huge = bmp;
    // Multiplying this width by the bytes per pixel overflows 32 bits, so the size has to be
    // checked before such a product is relied on.
    huge[18] = 0xFF, huge[19] = 0xFF, huge[20] = 0xFF, huge[21] = 0x7F;  // width 2^31 - 1
    bad.push_back(huge);
    auto wide = png;
    // PNG stores its numbers high byte first, unlike the BMP width above.
    wide[16] = 0x00, wide[17] = 0x01, wide[18] = 0x00, wide[19] = 0x00;  // width 65536 (the CRC is wrong too)
    bad.push_back(wide);
    bad.push_back({'B', 'M'});
    bad.push_back({0xFF, 0xD8, 0xFF, 0xE0, 0, 0});
    // An empty vector's data() may be null, so this also covers a null pointer with size zero.
    bad.push_back({});
    for (size_t i = 0; i < bad.size(); ++i) {
        // A fresh image for each entry, so that empty pixels afterwards mean the failed call left
        // nothing behind.
        DecodedImage image;
        EXPECT_FALSE(DecodeImage(bad[i].data(), bad[i].size(), &image)) << i;
        EXPECT_TRUE(image.pixels.empty()) << i;
    }
}

}  // namespace
