// The GDI stand-in: DIB sections, selection, the clipped copy, and glyphs,
// both from fixed shapes and from the installed Japanese font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiTesting.h"
#include "tests/support/FixedGlyphs.h"

namespace {

// Exercises the GDI calls that make bitmaps, copy between them and turn characters into grey glyph
// bitmaps. Two small owners, one for a bitmap in a memory context and one for a font in a window
// context, select their object on construction and put the old one back before deleting it, an
// order the tests themselves show to be required. Copies are compared pixel by pixel with a simple
// model, and live object counts taken before and after show leaks. Glyph tests first use
// FixedGlyphs, where exact bytes are known, then the installed font, where just proportions and
// limits can be checked.
constexpr MAT2 IDENTITY{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
// Each entry is a fraction followed by a whole part, so {0, 1} is 1.0. The -1 in the last entry
// mirrors y, which turns the rows upside down.
constexpr MAT2 FLIPPED{{0, 1}, {0, 0}, {0, 0}, {0, -1}};
constexpr const char* GAME_FACE = "ＭＳ ゴシック";

// A positive height describes a bottom-up bitmap, a negative one top-down. The other fields stay
// zero, and a zero biClrUsed at 8 bits means the full 256 palette entries.
BITMAPINFO Description(LONG width, LONG height, WORD bitsPerPixel)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bitsPerPixel;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A memory context holding a new DIB section.
struct Dib {
    // When a description is passed in, it is used as it stands and the three other arguments are
    // ignored. A refused bitmap leaves the handle null, so tests check it before touching the
    // pixels.
    Dib(LONG width, LONG height, WORD bitsPerPixel, const BITMAPINFO* described = nullptr)
    {
        const BITMAPINFO info = described != nullptr ? *described : Description(width, height, bitsPerPixel);
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap != nullptr) old = SelectObject(dc, bitmap);
    }
    // The old bitmap goes back first, because DeleteObject refuses one that is still selected and
    // the bitmap would leak.
    ~Dib()
    {
        if (bitmap != nullptr) {
            SelectObject(dc, old);
            DeleteObject(bitmap);
        }
        DeleteDC(dc);
    }
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    // Belongs to the bitmap, so it must not be used once the Dib is gone.
    void* bits = nullptr;
};

struct SelectedFont {
    explicit SelectedFont(int height, int weight = FW_BOLD)
    {
        dc = GetDC(nullptr);
        font = CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FIXED_PITCH | FF_MODERN, GAME_FACE);
        if (font != nullptr) old = SelectObject(dc, font);
    }
    ~SelectedFont()
    {
        if (font != nullptr) {
            SelectObject(dc, old);
            DeleteObject(font);
        }
        // The context came from GetDC, so it is released, not deleted as a memory context is.
        ReleaseDC(nullptr, dc);
    }
    // The glyph's metrics and its bitmap.
    DWORD Glyph(UINT code, const MAT2& matrix, GLYPHMETRICS* gm, std::vector<BYTE>* bytes) const
    {
        // The first call has no buffer and just asks for the size; the second fills a buffer of
        // that size.
        const DWORD size = GetGlyphOutlineA(dc, code, GGO_GRAY8_BITMAP, gm, 0, nullptr, &matrix);
        // A failed or blank glyph returns here with bytes untouched, so the caller may still hold
        // the previous glyph's bitmap.
        if (size == GDI_ERROR || size == 0) return size;
        // The filler is above the highest grey level of 64, so a byte the call fails to write,
        // padding included, stands out in the comparisons.
        bytes->assign(size, 0xEE);
        return GetGlyphOutlineA(dc, code, GGO_GRAY8_BITMAP, gm, size, bytes->data(), &matrix);
    }
    HDC dc = nullptr;
    HFONT font = nullptr;
    HGDIOBJ old = nullptr;
};

TEST(GdiTest, DibSectionsPadRowsAndRefuseWhatTheyCannotHold)
{
    // The count is compared again after the inner scope, when both Dibs have been destroyed, and
    // once more after the refusals.
    const int before = platform_testing::LiveGdiObjectCount();
    {
        Dib eight(5, 3, 8);
        ASSERT_NE(eight.bitmap, nullptr);
        // Rows of 5 bytes padded to 8: the last byte of the last row is there.
        static_cast<BYTE*>(eight.bits)[8 * 3 - 1] = 1;
        Dib thirtyTwo(3, -2, 32);
        ASSERT_NE(thirtyTwo.bitmap, nullptr);
        // Three pixels by two rows make six, so index 5 is the last one; it reads zero because new
        // bits start cleared.
        EXPECT_EQ(static_cast<std::uint32_t*>(thirtyTwo.bits)[5], 0u);
    }
    EXPECT_EQ(platform_testing::LiveGdiObjectCount(), before);

    struct Case {
        LONG width, height;
        WORD bpp;
        DWORD paletteEntries;
    };
    // In turn: no width, no height, two unsupported depths, a side too long in each direction, and
    // a palette one entry over the 256 that 8 bits can index.
    const Case refused[] = {{0, 4, 32, 0}, {4, 0, 32, 0}, {4, 4, 24, 0}, {4, 4, 16, 0}, {20000, 4, 32, 0},
                            {4, -20000, 32, 0}, {4, 4, 8, 257}};
    for (const Case& c : refused) {
        BITMAPINFO info = Description(c.width, c.height, c.bpp);
        info.bmiHeader.biClrUsed = c.paletteEntries;
        // Starts as something other than null, so the check below shows that a refusal clears it.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.width;
        EXPECT_EQ(bits, nullptr);
    }
    EXPECT_EQ(platform_testing::LiveGdiObjectCount(), before);
}

TEST(GdiTest, SelectedObjectsAreNotDeletedAndABitmapLivesInOneContext)
{
    const int before = platform_testing::LiveGdiObjectCount();
    const BITMAPINFO info = Description(4, 4, 32);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(first);
    // The first selection hands back the bitmap the context was created with, which is needed
    // later to free ours.
    HGDIOBJ stock = SelectObject(first, bitmap);
    ASSERT_NE(stock, nullptr);
    // The bitmap is still held by the first context, so the second cannot take it, and the delete
    // that follows is refused for the same reason.
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    EXPECT_EQ(DeleteObject(bitmap), FALSE);
    // Selecting the stock bitmap returns ours and frees it, after which the same delete succeeds.
    EXPECT_EQ(SelectObject(first, stock), bitmap);
    EXPECT_EQ(DeleteObject(bitmap), TRUE);
    // A deleted handle is refused, not used.
    EXPECT_EQ(DeleteObject(bitmap), FALSE);
    EXPECT_EQ(SelectObject(first, bitmap), nullptr);
    // A window's context holds fonts, not bitmaps; memory contexts are not released as window ones.
    HDC window = GetDC(nullptr);
    HBITMAP other = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_EQ(SelectObject(window, other), nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, first), 0);
    EXPECT_EQ(ReleaseDC(nullptr, window), 1);
    EXPECT_EQ(DeleteObject(other), TRUE);
    EXPECT_EQ(DeleteDC(first), TRUE);
    EXPECT_EQ(DeleteDC(second), TRUE);
    EXPECT_EQ(DeleteDC(second), FALSE);
    EXPECT_EQ(platform_testing::LiveGdiObjectCount(), before);
}

// An 8-bit bottom-up source of 4 x 3 (index = 1 + row from the top x 4 + column,
// grey 10 x index), copied into a 32-bit top-down 6 x 5 target at every side.
TEST(GdiTest, CopyConvertsThroughThePaletteAndClipsOnEverySide)
{
    // A source row is exactly 4 bytes, so it needs no padding and the index arithmetic below can
    // use 4 as the stride.
    constexpr LONG SW = 4, SH = 3, TW = 6, TH = 5;
    BITMAPINFO sourceInfo = Description(SW, SH, 8);
    for (int k = 0; k < 256; ++k) {
        const auto g = static_cast<BYTE>(10 * k);
        // The members run blue, green, red. Red is one higher than the others, so a copy that
        // swapped red and blue would not match.
        sourceInfo.bmiColors[k] = RGBQUAD{g, g, static_cast<BYTE>(g + 1), 0};
    }
    Dib source(SW, SH, 8, &sourceInfo);
    ASSERT_NE(source.bitmap, nullptr);
    auto* sourceBytes = static_cast<BYTE*>(source.bits);
    for (int row = 0; row < SH; ++row) {
        for (int column = 0; column < SW; ++column) {
            // Stored bottom row first.
            sourceBytes[(SH - 1 - row) * 4 + column] = static_cast<BYTE>(1 + row * 4 + column);
        }
    }
    // The expected 32-bit pixel, with red in the high byte. Column 2 of row 1 has index 7, grey 70
    // or 0x46, and so gives 0x474646.
    const auto sourcePixel = [](int column, int row) {
        const auto k = static_cast<std::uint32_t>(1 + row * 4 + column);
        const std::uint32_t g = (10 * k) & 0xFF;
        return (((g + 1) & 0xFF) << 16) | (g << 8) | g;
    };

    struct Case {
        int x, y, width, height, sourceX, sourceY;
    };
    // The rectangle hangs over each edge and over two corners, is larger than both bitmaps, starts
    // outside the source, misses the target altogether, and has a negative width. With x = -2,
    // target columns 0 and 1 receive source columns 2 and 3.
    const Case cases[] = {
        {1, 1, SW, SH, 0, 0},   {-2, 1, SW, SH, 0, 0}, {4, 1, SW, SH, 0, 0},  {1, -2, SW, SH, 0, 0},
        {1, 4, SW, SH, 0, 0},   {-3, -2, SW, SH, 0, 0}, {5, 4, SW, SH, 0, 0}, {0, 0, 9, 9, 0, 0},
        {0, 0, SW, SH, 2, -1},  {1, 1, SW, SH, -1, 1}, {-10, 0, SW, SH, 0, 0}, {0, 0, -2, SH, 0, 0},
    };
    for (const Case& c : cases) {
        Dib target(TW, -TH, 32);
        ASSERT_NE(target.bitmap, nullptr);
        auto* pixels = static_cast<std::uint32_t*>(target.bits);
        // Green and blue differ in this filler but are equal in each source pixel, so an untouched
        // pixel cannot be mistaken for a copied one.
        std::fill(pixels, pixels + TW * TH, 0xABCDEFu);
        // The copy reports success even when clipping leaves nothing to draw.
        ASSERT_EQ(BitBlt(target.dc, c.x, c.y, c.width, c.height, source.dc, c.sourceX, c.sourceY, SRCCOPY), TRUE);
        for (int y = 0; y < TH; ++y) {
            for (int x = 0; x < TW; ++x) {
                // Clipping must not shift the picture: a target pixel keeps its distance from the
                // rectangle's corner in the source. For source (2, -1) drawn at (0, 0), target row
                // 0 maps to row -1 and stays as it was.
                const int sx = c.sourceX + x - c.x;
                const int sy = c.sourceY + y - c.y;
                const bool inside = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height && sx >= 0 &&
                                    sx < SW && sy >= 0 && sy < SH;
                const std::uint32_t expected = inside ? sourcePixel(sx, sy) : 0xABCDEFu;
                ASSERT_EQ(pixels[y * TW + x], expected) << "case at " << c.x << "," << c.y << " pixel " << x << "," << y;
            }
        }
    }

    // Only plain copies into 32-bit bitmaps.
    Dib eightBitTarget(4, 4, 8);
    EXPECT_EQ(BitBlt(eightBitTarget.dc, 0, 0, 2, 2, source.dc, 0, 0, SRCCOPY), FALSE);
    Dib target(TW, -TH, 32);
    // The target is one that accepts copies, so it is the raster operation, not SRCCOPY, that is
    // refused.
    EXPECT_EQ(BitBlt(target.dc, 0, 0, 2, 2, source.dc, 0, 0, 0x00EE0086), FALSE);
}

TEST(GdiTest, GlyphBitmapsHaveGdiLevelsPaddedRowsAndFollowTheMatrix)
{
    FixedGlyphs glyphs;
    SelectedFont font(32);
    ASSERT_NE(font.font, nullptr);

    // "■" (81 A1): 4 x 2, coverage 0, 1, 128, 255 over 255, 128, 64, 0, left 2, top 5.
    GLYPHMETRICS gm{};
    std::vector<BYTE> upright;
    // Four bytes a row is already a multiple of four, so two rows take 8 bytes.
    ASSERT_EQ(font.Glyph(0x81A1, IDENTITY, &gm, &upright), 8u);
    EXPECT_EQ(FixedGlyphs::Asked().back(), FixedGlyphs::GRADIENT);
    EXPECT_EQ(gm.gmBlackBoxX, 4u);
    EXPECT_EQ(gm.gmBlackBoxY, 2u);
    EXPECT_EQ(gm.gmptGlyphOrigin.x, 2);
    EXPECT_EQ(gm.gmptGlyphOrigin.y, 5);
    EXPECT_EQ(gm.gmCellIncX, 7);
    // Coverage of 0 to 255 becomes levels of 0 to 64: 255 gives 64, 128 gives 32, 64 gives 16, and
    // 1 is too faint to count.
    EXPECT_EQ(upright, (std::vector<BYTE>{0, 0, 32, 64, 64, 32, 16, 0}));

    // Flipped: the rows swap and the box's top is what was its bottom (5 - 2 = 3 above the baseline, negated).
    std::vector<BYTE> flipped;
    ASSERT_EQ(font.Glyph(0x81A1, FLIPPED, &gm, &flipped), 8u);
    EXPECT_EQ(gm.gmptGlyphOrigin.x, 2);
    EXPECT_EQ(gm.gmptGlyphOrigin.y, -3);
    EXPECT_EQ(flipped, (std::vector<BYTE>{64, 32, 16, 0, 0, 0, 32, 64}));

    // A half-width box 14 wide: rows padded to 16 with zeros.
    std::vector<BYTE> letter;
    ASSERT_EQ(font.Glyph('A', FLIPPED, &gm, &letter), 16u * 28u);
    EXPECT_EQ(gm.gmBlackBoxX, 14u);
    // Byte 13 is the last pixel of the first row; the two after it are padding, which must be
    // written as zero.
    EXPECT_EQ(letter[13], 64);
    EXPECT_EQ(letter[14], 0);
    EXPECT_EQ(letter[15], 0);
    EXPECT_EQ(gm.gmCellIncX, 16);

    // Too small a buffer, other matrices and formats are refused.
    BYTE small[4];
    // The glyph needs 8 bytes and the buffer has 4.
    EXPECT_EQ(GetGlyphOutlineA(font.dc, 0x81A1, GGO_GRAY8_BITMAP, &gm, sizeof small, small, &FLIPPED), GDI_ERROR);
    const MAT2 doubled{{0, 2}, {0, 0}, {0, 0}, {0, 1}};
    EXPECT_EQ(GetGlyphOutlineA(font.dc, 0x81A1, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &doubled), GDI_ERROR);
    // 0x8000 is a fraction of one half in an off-diagonal entry, which would slant the glyph.
    const MAT2 sheared{{0, 1}, {0x8000, 0}, {0, 0}, {0, 1}};
    EXPECT_EQ(GetGlyphOutlineA(font.dc, 0x81A1, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &sheared), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(font.dc, 0x81A1, 1, &gm, 0, nullptr, &FLIPPED), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(font.dc, 0x81A1, GGO_GRAY8_BITMAP, &gm, 0, nullptr, nullptr), GDI_ERROR);
}

TEST(GdiTest, GlyphCodesAreCodePage932AndBlankOrFailedGlyphsHaveNoBitmap)
{
    FixedGlyphs glyphs;
    SelectedFont font(32);
    ASSERT_NE(font.font, nullptr);
    GLYPHMETRICS gm{};
    std::vector<BYTE> bytes;
    struct Case {
        UINT code;
        char32_t character;
    };
    // ソ has 0x5C as its trail byte; 0xA1 is a half-width full stop; 0x5C is the backslash itself.
    const Case cases[] = {{0x835C, 0x30BD}, {0xA1, 0xFF61}, {0x5C, 0x5C}, {0x82A0, 0x3042}, {0x8175, 0x300C}};
    for (const Case& c : cases) {
        EXPECT_NE(font.Glyph(c.code, FLIPPED, &gm, &bytes), GDI_ERROR);
        EXPECT_EQ(FixedGlyphs::Asked().back(), c.character) << std::hex << c.code;
    }

    // Spaces are blank: no bitmap, only the advance.
    gm.gmBlackBoxX = 99;
    EXPECT_EQ(font.Glyph(0x8140, FLIPPED, &gm, &bytes), 0u);
    EXPECT_EQ(gm.gmBlackBoxX, 0u);
    // A full-width space advances the whole cell of 32, the ordinary space below half of it.
    EXPECT_EQ(gm.gmCellIncX, 32);
    EXPECT_EQ(font.Glyph(' ', FLIPPED, &gm, &bytes), 0u);
    EXPECT_EQ(gm.gmCellIncX, 16);

    // Bytes that are no character, and a character the rasteriser cannot draw.
    const size_t asked = FixedGlyphs::Asked().size();
    // 0x81 alone is a lead byte without its trail, and 0x10000 does not fit in two bytes.
    for (UINT code : {0x00u, 0x80u, 0xFDu, 0x81u, 0x10000u}) {
        EXPECT_EQ(GetGlyphOutlineA(font.dc, code, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &FLIPPED), GDI_ERROR) << code;
    }
    // The count has not moved, so these codes were refused before the rasteriser was asked. The
    // next code does reach it and fails there.
    EXPECT_EQ(FixedGlyphs::Asked().size(), asked);
    EXPECT_EQ(GetGlyphOutlineA(font.dc, 0x81AC, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &FLIPPED), GDI_ERROR);
    EXPECT_EQ(FixedGlyphs::Asked().back(), FixedGlyphs::FAILING);

    // No font selected: nothing to draw with.
    HDC bare = GetDC(nullptr);
    EXPECT_EQ(GetGlyphOutlineA(bare, 0x82A0, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &FLIPPED), GDI_ERROR);
    TEXTMETRICA tm{};
    EXPECT_EQ(GetTextMetricsA(bare, &tm), FALSE);
    ReleaseDC(nullptr, bare);
}

TEST(GdiTest, OnlyPlainUprightFontsOfAPositiveCellHeightAreMade)
{
    FixedGlyphs glyphs;
    // Exposes just the arguments that are varied; each refusal below differs from the accepted
    // font of height 32 in one of them.
    const auto make = [](int height, int width, int escapement, DWORD italic) {
        return CreateFontA(height, width, escapement, 0, FW_BOLD, italic, FALSE, FALSE, SHIFTJIS_CHARSET, 0, 0,
                           PROOF_QUALITY, FIXED_PITCH | FF_MODERN, GAME_FACE);
    };
    EXPECT_EQ(make(0, 0, 0, 0), nullptr);
    EXPECT_EQ(make(-32, 0, 0, 0), nullptr);
    EXPECT_EQ(make(32, 10, 0, 0), nullptr);
    EXPECT_EQ(make(32, 0, 900, 0), nullptr);
    EXPECT_EQ(make(32, 0, 0, 1), nullptr);
    HFONT font = make(32, 0, 0, 0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(DeleteObject(font), TRUE);
}

// The installed Japanese gothic: what any version of it must draw.
TEST(GdiTest, TheSystemFontHasTheAskedCellAndFullWidthAdvance)
{
    for (int h : {16, 24, 32, 48}) {
        SelectedFont font(h);
        ASSERT_NE(font.font, nullptr) << "no Japanese monospace font found through fontconfig";
        TEXTMETRICA tm{};
        ASSERT_EQ(GetTextMetricsA(font.dc, &tm), TRUE);
        EXPECT_EQ(tm.tmHeight, h);
        // Ascent and descent share out the whole cell, with no row left over or counted twice.
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, h);
        EXPECT_GT(tm.tmAscent, tm.tmDescent);
        EXPECT_GT(tm.tmDescent, 0);
        EXPECT_EQ(tm.tmWeight, FW_BOLD);

        GLYPHMETRICS gm{};
        std::vector<BYTE> bytes;
        // あ, 漢, 「 advance one cell, A and ｱ half of one, even emboldened.
        for (UINT code : {0x82A0u, 0x8ABFu, 0x8175u}) {
            ASSERT_NE(font.Glyph(code, FLIPPED, &gm, &bytes), GDI_ERROR);
            EXPECT_EQ(gm.gmCellIncX, h) << std::hex << code;
        }
        for (UINT code : {0x41u, 0xB1u}) {
            ASSERT_NE(font.Glyph(code, FLIPPED, &gm, &bytes), GDI_ERROR);
            // The heights tried are even, so half a cell is a whole number: 8 pixels at height 16.
            EXPECT_EQ(gm.gmCellIncX, h / 2) << std::hex << code;
        }
    }
}

TEST(GdiTest, TheSystemFontsGlyphsSitInTheCellWithFullLevels)
{
    SelectedFont bold(32, FW_BOLD);
    SelectedFont normal(32, FW_NORMAL);
    ASSERT_NE(bold.font, nullptr);
    ASSERT_NE(normal.font, nullptr);
    TEXTMETRICA tm{};
    GetTextMetricsA(bold.dc, &tm);

    // あ: a box inside the cell (a pixel of slack for emboldening), levels 0..64 with solid strokes.
    GLYPHMETRICS gm{};
    std::vector<BYTE> flipped;
    const DWORD size = bold.Glyph(0x82A0, FLIPPED, &gm, &flipped);
    ASSERT_NE(size, GDI_ERROR);
    ASSERT_GT(size, 0u);
    // Rounds the width up to a multiple of four: 29 becomes 32, and 32 stays.
    const UINT stride = (gm.gmBlackBoxX + 3) / 4 * 4;
    EXPECT_EQ(size, stride * gm.gmBlackBoxY);
    // Under the flip the origin holds the box's bottom edge, negated, so adding the height gives
    // the top above the baseline. The fixed glyph shows it: height 2 and origin -3 give a top of
    // 5.
    const LONG top = static_cast<LONG>(gm.gmBlackBoxY) - gm.gmptGlyphOrigin.y;
    const LONG bottom = top - static_cast<LONG>(gm.gmBlackBoxY);
    EXPECT_LE(top, tm.tmAscent + 1);
    EXPECT_GE(bottom, -tm.tmDescent - 1);
    EXPECT_GE(gm.gmptGlyphOrigin.x, 0);
    // One cell of 32 plus the pixel of slack.
    EXPECT_LE(gm.gmptGlyphOrigin.x + static_cast<LONG>(gm.gmBlackBoxX), 33);
    // Wider than half a cell, as a full-width character should be.
    EXPECT_GT(gm.gmBlackBoxX, 16u);
    EXPECT_EQ(*std::max_element(flipped.begin(), flipped.end()), 64);
    for (UINT r = 0; r < gm.gmBlackBoxY; ++r) {
        for (UINT c = gm.gmBlackBoxX; c < stride; ++c) EXPECT_EQ(flipped[r * stride + c], 0);
    }

    // The same glyph upright is the flipped one's rows in reverse.
    GLYPHMETRICS up{};
    std::vector<BYTE> upright;
    ASSERT_EQ(bold.Glyph(0x82A0, IDENTITY, &up, &upright), size);
    // Without the flip the origin is the top itself, so both matrices must describe the same box.
    EXPECT_EQ(up.gmptGlyphOrigin.y, top);
    for (UINT r = 0; r < gm.gmBlackBoxY; ++r) {
        EXPECT_TRUE(std::equal(upright.begin() + r * stride, upright.begin() + (r + 1) * stride,
                               flipped.begin() + (gm.gmBlackBoxY - 1 - r) * stride));
    }

    // Bold has more ink than the regular weight.
    std::vector<BYTE> regular;
    // This overwrites gm with the regular glyph's box, so checks on the bold one have to come
    // before it.
    ASSERT_NE(normal.Glyph(0x82A0, FLIPPED, &gm, &regular), GDI_ERROR);
    // Ink is the sum of the grey levels. Padding is zero and adds nothing, so bitmaps of different
    // widths can be compared.
    const auto ink = [](const std::vector<BYTE>& b) {
        long sum = 0;
        for (BYTE v : b) sum += v;
        return sum;
    };
    // Bold must carry over a tenth more ink, so a slight difference in rendering does not pass for
    // emboldening.
    EXPECT_GT(ink(flipped), ink(regular) * 11 / 10);
}

}  // namespace
