// The text canvas with glyphs of known shapes: line breaking, glyph
// placement and clipping, typing one character at a time, the font cache,
// and the copies into "MESSAGETEXTURE" in every format it writes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/graphics/TextCanvas.h"
#include "platform/gdi/GdiTesting.h"
#include "tests/engine/GraphicsFixture.h"
#include "tests/engine/TextLayoutCases.h"
#include "tests/support/FixedGlyphs.h"

namespace {

using namespace text_layout;

constexpr std::uint32_t WHITE = 0x00FFFFFF;

class TextCanvasTest : public ::testing::Test {
protected:
    void SetUp() override { gdiObjectsBefore = platform_testing::LiveGdiObjectCount(); }
    void TearDown() override
    {
        canvas.Destroy();
        other.Destroy();
        EXPECT_TRUE(TextCanvas::FontCache().empty());
        EXPECT_EQ(platform_testing::LiveGdiObjectCount(), gdiObjectsBefore);
    }

    std::uint32_t At(const TextCanvas& c, int x, int y) const
    {
        return c.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(c.width) + x];
    }
    std::vector<std::string> Lines(const TextCanvas& c) const
    {
        return InkedCells([&](int x, int y) { return x < c.width && y < c.height && At(c, x, y) != 0; }, 3);
    }
    // Types one character a call until the text is done; the number of calls.
    static int TypeSlowly(TextCanvas& c, const char* text, const std::int32_t* limit = nullptr)
    {
        int calls = 1;
        while (c.TypeText(text, 32, 0, limit) == 0) ++calls;
        return calls;
    }

    FixedGlyphs glyphs;
    TextCanvas canvas;
    TextCanvas other;
    int gdiObjectsBefore = 0;
};

TEST_F(TextCanvasTest, TheTablesMatchWholeCharactersOnly)
{
    const char* noStart[] = {"\x81\x41", "\x81\x42", "\x81\x43", "\x81\x44", "\x81\x45", "\x81\x48", "\x81\x49",
                             "\x81\x4A", "\x81\x4B", "\x81\x52", "\x81\x53", "\x81\x54", "\x81\x55", "\x81\x58",
                             "\x81\x5B", "\x81\x6A", "\x81\x6E", "\x81\x70", "\x81\x76", "\x81\x78", "!",
                             ")",        ",",        ".",        ":",        ";",        "?",        "]",
                             "}",        "\xA1",     "\xA3",     "\xA4",     "\xA5",     "\xB0",     "\xDE",
                             "\xDF"};
    const char* noEnd[] = {"\x81\x69", "\x81\x6D", "\x81\x6F", "\x81\x75", "\x81\x77", "(", "[", "{", "\xA2"};
    EXPECT_EQ(std::size(noStart), 36u);
    for (const char* c : noStart) {
        EXPECT_EQ(TextCanvas::IsForbiddenAtLineStart(c), 1) << std::hex << int(static_cast<unsigned char>(c[0]));
        EXPECT_EQ(TextCanvas::IsForbiddenAtLineEnd(c), 0);
    }
    for (const char* c : noEnd) {
        EXPECT_EQ(TextCanvas::IsForbiddenAtLineEnd(c), 1) << std::hex << int(static_cast<unsigned char>(c[0]));
        EXPECT_EQ(TextCanvas::IsForbiddenAtLineStart(c), 0);
    }
    // The trail bytes of table entries are letters, the lead byte a character
    // of its own: none of them matches alone, nor does a character that only
    // starts like an entry.
    for (const char* c : {"A", "B", "K", "u", "\x81", "\x83\x41", "\x82\xA0", "\x81\x40", ""}) {
        EXPECT_EQ(TextCanvas::IsForbiddenAtLineStart(c), 0) << c;
    }
    EXPECT_EQ(TextCanvas::IsForbiddenAtLineEnd("u"), 0);
    EXPECT_EQ(TextCanvas::IsForbiddenAtLineEnd("\x81\x76"), 0);
    EXPECT_EQ(TextCanvas::IsForbiddenAtLineStart(nullptr), 0);
}

TEST_F(TextCanvasTest, LinesBreakByTheRules)
{
    ASSERT_EQ(canvas.Create(nullptr, 32, nullptr, nullptr), 1);
    for (const Case& c : EdgeCases()) {
        canvas.Clear();
        EXPECT_EQ(canvas.TypeText(c.text.c_str(), 32, 1, nullptr), 1) << c.name;
        EXPECT_EQ(Lines(canvas), c.lines) << c.name;
        EXPECT_EQ(canvas.typingIndex, static_cast<std::int32_t>(c.text.size())) << c.name;
    }

    // The pen: the trail byte 0x5C neither breaks nor draws a backslash of its own.
    canvas.Clear();
    const std::size_t asked = FixedGlyphs::Asked().size();
    canvas.TypeText((SO + "\\" + A).c_str(), 32, 1, nullptr);
    EXPECT_EQ(canvas.penX, 32 + 32 + 16 + 32);
    EXPECT_EQ(canvas.penY, 0);
    // Each glyph is asked for twice: its size, then its bitmap.
    EXPECT_EQ(std::vector<char32_t>(FixedGlyphs::Asked().begin() + static_cast<std::ptrdiff_t>(asked),
                                    FixedGlyphs::Asked().end()),
              (std::vector<char32_t>{0x30BD, 0x30BD, 0x5C, 0x5C, 0x3042, 0x3042}));
    // Half-width characters add no line bytes.
    canvas.Clear();
    canvas.TypeText(std::string(60, 'A').c_str(), 32, 1, nullptr);
    EXPECT_EQ(canvas.penX, 32 + 60 * 16);
    EXPECT_EQ(canvas.lineBytes, 0);

    // Another limit: 10 bytes take 6 full-width characters, and a hanging mark.
    const std::int32_t ten = 10;
    canvas.Clear();
    canvas.TypeText(Times(A, 7).c_str(), 32, 1, &ten);
    EXPECT_EQ(Lines(canvas), (std::vector<std::string>{"0-5", "0-0", ""}));
    canvas.Clear();
    canvas.TypeText((Times(A, 6) + FULL_STOP + "\x81\x76" + A).c_str(), 32, 1, &ten);
    EXPECT_EQ(Lines(canvas), (std::vector<std::string>{"0-7", "0-0", ""}));
}

TEST_F(TextCanvasTest, TypingACharacterACallGivesWhatTypingAllAtOnceGives)
{
    ASSERT_EQ(canvas.Create(nullptr, 32, nullptr, nullptr), 1);
    ASSERT_EQ(other.Create(nullptr, 32, nullptr, nullptr), 1);
    const std::string text = Times(A, 20) + "AB C" + OPENING + A + FULL_STOP + BREAK + SO + "\\" + Times(A, 30) +
                             "\x81\x40" + "\xB1\xB2";
    EXPECT_EQ(canvas.TypeText(text.c_str(), 32, 1, nullptr), 1);
    // 20 + 4 + 3 characters, a break, 2, 30, 1 and 2 more.
    EXPECT_EQ(TypeSlowly(other, text.c_str()), 20 + 4 + 3 + 1 + 2 + 30 + 1 + 2);
    EXPECT_EQ(other.typingIndex, canvas.typingIndex);
    EXPECT_EQ(other.penX, canvas.penX);
    EXPECT_EQ(other.penY, canvas.penY);
    EXPECT_EQ(std::memcmp(other.pixels, canvas.pixels, 800 * 96 * 4), 0);

    // A finished text types nothing more and still answers 1.
    const std::size_t asked = FixedGlyphs::Asked().size();
    EXPECT_EQ(other.TypeText(text.c_str(), 32, 0, nullptr), 1);
    EXPECT_EQ(other.TypeText(text.c_str(), 32, 1, nullptr), 1);
    EXPECT_EQ(FixedGlyphs::Asked().size(), asked);
    EXPECT_EQ(std::memcmp(other.pixels, canvas.pixels, 800 * 96 * 4), 0);
    // An empty text is done at once.
    EXPECT_EQ(canvas.TypeText("", 32, 0, nullptr), 1);
    EXPECT_EQ(canvas.TypeText(nullptr, 32, 0, nullptr), 1);
}

TEST_F(TextCanvasTest, BytesThatAreNoCharacterDrawNothing)
{
    ASSERT_EQ(canvas.Create(nullptr, 32, nullptr, nullptr), 1);
    // One at a time a control byte is passed over alone ...
    EXPECT_EQ(TypeSlowly(canvas, "A\x01" "BC"), 4);
    EXPECT_EQ(canvas.penX, 32 + 3 * 16);
    // ... all at once together with the byte after it.
    canvas.Clear();
    EXPECT_EQ(canvas.TypeText("A\x01" "BC", 32, 1, nullptr), 1);
    EXPECT_EQ(canvas.penX, 32 + 2 * 16);
    EXPECT_EQ(canvas.typingIndex, 4);
    // At the very end, the index still stops at the text's length.
    canvas.Clear();
    EXPECT_EQ(canvas.TypeText("AB\x01", 32, 1, nullptr), 1);
    EXPECT_EQ(canvas.typingIndex, 3);
    // A lead byte with nothing after it is no character either.
    canvas.Clear();
    EXPECT_EQ(TypeSlowly(canvas, (A + "\x82").c_str()), 2);
    EXPECT_EQ(canvas.penX, 64);
    EXPECT_EQ(canvas.typingIndex, 3);
}

TEST_F(TextCanvasTest, GlyphsStandUprightOnTheBaselineInGreys)
{
    ASSERT_EQ(canvas.Create(nullptr, 32, nullptr, nullptr), 1);
    // "■": 4 x 2 at bearing 2, top 5 above the baseline at 24: rows 19 and 20 from x 34,
    // coverage 0, 1, 128, 255 over 255, 128, 64, 0.
    canvas.TypeText("\x81\xA1", 32, 1, nullptr);
    const std::uint32_t upper[] = {0, 0, 0x00DFDFDF, WHITE};
    const std::uint32_t lower[] = {WHITE, 0x00DFDFDF, 0x00CFCFCF, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(At(canvas, 34 + i, 19), upper[i]) << i;
        EXPECT_EQ(At(canvas, 34 + i, 20), lower[i]) << i;
    }
    for (int x = 30; x < 42; ++x) {
        EXPECT_EQ(At(canvas, x, 18), 0u);
        EXPECT_EQ(At(canvas, x, 21), 0u);
    }
    EXPECT_EQ(canvas.penX, 32 + 7);

    // A full-width box from the pen + 1: the whole box is ink, nothing around it.
    canvas.Clear();
    canvas.TypeText(A.c_str(), 32, 1, nullptr);
    EXPECT_EQ(At(canvas, 33, 1), WHITE);
    EXPECT_EQ(At(canvas, 62, 30), WHITE);
    EXPECT_EQ(At(canvas, 32, 1), 0u);
    EXPECT_EQ(At(canvas, 63, 30), 0u);
    EXPECT_EQ(At(canvas, 33, 0), 0u);
    EXPECT_EQ(At(canvas, 33, 31), 0u);
}

TEST_F(TextCanvasTest, BlankAndFailedGlyphsOnlyMoveThePen)
{
    ASSERT_EQ(canvas.Create(nullptr, 32, nullptr, nullptr), 1);
    // The ideographic space is blank and advances a cell; "〓" fails and advances nothing.
    canvas.TypeText((A + "\x81\x40" + A + "\x81\xAC" + A).c_str(), 32, 1, nullptr);
    EXPECT_EQ(canvas.penX, 32 + 4 * 32);
    EXPECT_EQ(Lines(canvas)[0], "0-3");
    const std::uint32_t blankCell = At(canvas, 32 + 32 + 16, 16);
    EXPECT_EQ(blankCell, 0u);
    EXPECT_EQ(At(canvas, 32 + 64 + 16, 16), WHITE);
    EXPECT_EQ(At(canvas, 32 + 96 + 16, 16), WHITE);
    // Failed or blank, the characters still count as typed and in the line.
    EXPECT_EQ(canvas.lineBytes, 10);
}

TEST_F(TextCanvasTest, GlyphsAreClippedAtEveryEdgeOfTheCanvas)
{
    // "｜" reaches 8 above and 8 below its cell: on the first line it is cut at
    // the top, on the third at the bottom of the 96 rows.
    ASSERT_EQ(canvas.Create(nullptr, 32, nullptr, nullptr), 1);
    const std::string tall = "\x81\x62";
    canvas.TypeText((tall + BREAK + BREAK + tall).c_str(), 32, 1, nullptr);
    EXPECT_EQ(At(canvas, 40, 0), WHITE);
    EXPECT_EQ(At(canvas, 40, 39), WHITE);
    EXPECT_EQ(At(canvas, 40, 40), 0u);
    EXPECT_EQ(At(canvas, 40, 55), 0u);
    EXPECT_EQ(At(canvas, 40, 56), WHITE);
    EXPECT_EQ(At(canvas, 40, 95), WHITE);
    // On a fourth line only what reaches up into the canvas shows.
    canvas.Clear();
    canvas.TypeText((BREAK + BREAK + BREAK + tall).c_str(), 32, 1, nullptr);
    EXPECT_EQ(canvas.penY, 96);
    EXPECT_EQ(At(canvas, 40, 87), 0u);
    EXPECT_EQ(At(canvas, 40, 88), WHITE);
    EXPECT_EQ(At(canvas, 40, 95), WHITE);

    // A narrow canvas: the third character is cut at its right edge.
    const std::int32_t narrow = 100;
    const std::int32_t low = 20;
    ASSERT_EQ(other.Create(nullptr, 32, &narrow, &low), 1);
    other.TypeText(Times(A, 4).c_str(), 32, 1, nullptr);
    EXPECT_EQ(At(other, 97, 5), WHITE);
    EXPECT_EQ(At(other, 99, 19), WHITE);
    EXPECT_EQ(At(other, 96, 5), 0u);
}

TEST_F(TextCanvasTest, CanvasesShareOneFontCacheAndLeaveNothingBehind)
{
    ASSERT_EQ(canvas.Create(nullptr, 32, nullptr, nullptr), 1);
    ASSERT_EQ(other.Create(nullptr, 32, nullptr, nullptr), 1);
    canvas.TypeText(A.c_str(), 32, 1, nullptr);
    other.TypeText(A.c_str(), 32, 1, nullptr);
    EXPECT_EQ(TextCanvas::FontCache().size(), 1u);
    other.Clear();
    other.TypeText(A.c_str(), 16, 1, nullptr);
    EXPECT_EQ(TextCanvas::FontCache().size(), 2u);
    EXPECT_EQ(TextCanvas::FontCache().at(16).metrics.tmHeight, 16);
    // A line break moves down by the font's height.
    other.Clear();
    other.TypeText((A + BREAK + A).c_str(), 16, 1, nullptr);
    EXPECT_EQ(other.penY, 16);

    // The first canvas destroyed takes the fonts with it; the other types on.
    canvas.Destroy();
    EXPECT_TRUE(TextCanvas::FontCache().empty());
    other.Clear();
    EXPECT_EQ(other.TypeText(A.c_str(), 32, 1, nullptr), 1);
    EXPECT_EQ(At(other, 40, 10), WHITE);
    // Made twice, a canvas keeps only its new bitmap.
    ASSERT_EQ(other.Create(nullptr, 32, nullptr, nullptr), 1);
    EXPECT_EQ(At(other, 40, 10), 0u);
}

TEST_F(TextCanvasTest, CreateRefusesWhatItCannotHold)
{
    const std::int32_t zero = 0;
    const std::int32_t huge = 100000;
    EXPECT_EQ(canvas.Create(nullptr, 32, &zero, nullptr), 0);
    EXPECT_EQ(canvas.Create(nullptr, 32, nullptr, &huge), 0);
    EXPECT_EQ(canvas.Create(nullptr, 8, nullptr, nullptr), 0);
    EXPECT_EQ(canvas.pixels, nullptr);
    // Typing into a canvas without a bitmap does no harm.
    EXPECT_EQ(canvas.TypeText(A.c_str(), 32, 1, nullptr), 1);
    canvas.Clear();
    canvas.ClearWithTexture();
    canvas.Upload();
}

TEST(CanvasPixelsTest, EveryFormatGetsAlphaFromRedAndZeroStaysZero)
{
    // Two rows of three canvas pixels from (1, 1) of a 4-wide canvas.
    const std::uint32_t canvasPixels[] = {9, 9, 9, 9, 9, 0, 0x00123456, 0x00DFDFDF, 9, 0x00FFFFFF, 0x00C0C0C0, 0};
    struct Case {
        D3DFORMAT format;
        int bytes;
        // Row by row, the three pixels' values (little-endian in memory).
        std::uint32_t expected[6];
    };
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, 4, {0, 0x12123456, 0xDFDFDFDF, 0xFFFFFFFF, 0xC0C0C0C0, 0}},
        {D3DFMT_X8R8G8B8, 4, {0, 0x12123456, 0xDFDFDFDF, 0xFFFFFFFF, 0xC0C0C0C0, 0}},
        {D3DFMT_R8G8B8, 3, {0, 0x123456, 0xDFDFDF, 0xFFFFFF, 0xC0C0C0, 0}},
        {D3DFMT_R5G6B5, 2, {0, 0x11AA, 0xDEFB, 0xFFFF, 0xC618, 0}},
        {D3DFMT_X1R5G5B5, 2, {0, 0x88CA, 0xEF7B, 0xFFFF, 0xE318, 0}},
        {D3DFMT_A1R5G5B5, 2, {0, 0x88CA, 0xEF7B, 0xFFFF, 0xE318, 0}},
        {D3DFMT_A4R4G4B4, 2, {0, 0x1135, 0xDDDD, 0xFFFF, 0xCCCC, 0}},
    };
    constexpr INT PITCH = 16;
    for (const Case& c : cases) {
        std::vector<BYTE> locked(PITCH * 2, 0xEE);
        WriteCanvasPixels(canvasPixels, 4, 1, 1, 3, 2, c.format, locked.data(), PITCH);
        for (int row = 0; row < 2; ++row) {
            for (int i = 0; i < 3; ++i) {
                std::uint32_t value = 0;
                std::memcpy(&value, &locked[row * PITCH + i * c.bytes], static_cast<std::size_t>(c.bytes));
                EXPECT_EQ(value, c.expected[row * 3 + i]) << "format " << c.format << " pixel " << row << "," << i;
            }
            // Past the three pixels the row is left alone.
            for (int b = 3 * c.bytes; b < PITCH; ++b) EXPECT_EQ(locked[row * PITCH + b], 0xEE) << c.format;
        }
    }
    // Formats the canvas does not write stay untouched.
    for (D3DFORMAT f : {D3DFMT_A8R3G3B2, D3DFMT_X4R4G4B4, D3DFMT_UNKNOWN}) {
        std::vector<BYTE> locked(PITCH * 2, 0xEE);
        WriteCanvasPixels(canvasPixels, 4, 1, 1, 3, 2, f, locked.data(), PITCH);
        EXPECT_EQ(locked, std::vector<BYTE>(PITCH * 2, 0xEE));
    }
}

class CanvasTextureTest : public GraphicsFixture {
protected:
    // The pixels of one tile of "MESSAGETEXTURE".
    std::vector<std::uint32_t> Tile(int index, UINT* width = nullptr)
    {
        TextureEntry* entry = TextureManager::Instance()->Find("MESSAGETEXTURE");
        if (entry == nullptr || index >= static_cast<int>(entry->tiles.size())) return {};
        IDirect3DTexture8* texture = entry->tiles[static_cast<std::size_t>(index)].texture;
        D3DSURFACE_DESC d{};
        texture->GetLevelDesc(0, &d);
        D3DLOCKED_RECT locked{};
        texture->LockRect(0, &locked, nullptr, 0);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(d.Width) * d.Height);
        for (UINT y = 0; y < d.Height; ++y) {
            std::memcpy(&pixels[y * d.Width], static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, d.Width * 4);
        }
        texture->UnlockRect(0);
        if (width != nullptr) *width = d.Width;
        return pixels;
    }

    FixedGlyphs glyphs;
};

TEST_F(CanvasTextureTest, ClearTextureBlackensTheCanvasRowsAndUploadWritesOverThem)
{
    ASSERT_EQ(Create(), 0);
    TextCanvas& canvas = graphics->messageCanvas;
    canvas.ClearTexture();
    UINT w = 0;
    std::vector<std::uint32_t> t = Tile(0, &w);
    ASSERT_EQ(w, 1024u);
    EXPECT_EQ(t[0], 0xFF000000u);
    EXPECT_EQ(t[95 * w + 1023], 0xFF000000u);
    EXPECT_EQ(t[96 * w], 0u);

    canvas.TypeText(A.c_str(), 32, 1, nullptr);
    t = Tile(0);
    // The glyph's white with alpha 255, the canvas's empty pixels transparent,
    // the texture beyond the canvas still black.
    EXPECT_EQ(t[10 * w + 40], 0xFFFFFFFFu);
    EXPECT_EQ(t[10 * w + 10], 0u);
    EXPECT_EQ(t[95 * w + 799], 0u);
    EXPECT_EQ(t[95 * w + 800], 0xFF000000u);
}

TEST_F(CanvasTextureTest, EachTileOfASplitTextureGetsItsPartOfTheCanvas)
{
    platform_testing::SetMaxTextureSize(512);
    ASSERT_EQ(Create(), 0);
    TextureEntry* entry = TextureManager::Instance()->Find("MESSAGETEXTURE");
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->tiles.size(), 2u);
    TextCanvas& canvas = graphics->messageCanvas;
    canvas.ClearTexture();
    // The 16th character starts at canvas x 512 + 1: the second tile's x 1.
    canvas.TypeText(Times(A, 16).c_str(), 32, 1, nullptr);
    UINT w = 0;
    const std::vector<std::uint32_t> left = Tile(0, &w);
    const std::vector<std::uint32_t> right = Tile(1);
    ASSERT_EQ(w, 512u);
    EXPECT_EQ(left[10 * w + 510], 0xFFFFFFFFu);
    EXPECT_EQ(left[10 * w + 511], 0u);
    EXPECT_EQ(right[10 * w + 0], 0u);
    EXPECT_EQ(right[10 * w + 1], 0xFFFFFFFFu);
    EXPECT_EQ(right[10 * w + 31], 0u);
    // The second tile's canvas part ends at canvas x 800, its rows at 96.
    EXPECT_EQ(right[95 * w + 287], 0u);
    EXPECT_EQ(right[95 * w + 288], 0xFF000000u);
    EXPECT_EQ(right[96 * w], 0u);
}

}  // namespace
