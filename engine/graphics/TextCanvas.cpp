/*
 * Types CP932 text with GDI into a 32-bit bitmap held in memory and then calls Upload. TypeText
 * steps through the string, TypeCharacterAt decides on line breaks, and DrawGlyph rasterises one
 * character and copies it at the pen. The pen, the byte count of the line and the typing position
 * persist between calls until Clear resets them, so a text can appear one character at a time.
 * Create has to succeed before anything is typed. Fonts sit in one cache shared by all canvases.
 */
#include "engine/graphics/TextCanvas.h"

#include <cstring>
#include <vector>

#include "platform/cp932/Cp932.h"

namespace {

constexpr const char* FACE_NAME = "ＭＳ ゴシック";
// Coverage levels 1..64 show as greys 192..255.
constexpr int GREY_OFFSET = 191;
constexpr unsigned char BACKSLASH = 0x5C;

enum class CharacterKind { DoubleByte, SingleByte, None };

// A lead byte with nothing after it is no character.
CharacterKind KindAt(const unsigned char* p)
{
    // Looking at p[1] stays inside the string, since a lead byte is not the terminator and at
    // least the terminator follows it.
    if (IsCp932LeadByte(p[0])) return p[1] != 0 ? CharacterKind::DoubleByte : CharacterKind::None;
    if ((p[0] >= 0x20 && p[0] <= 0x7E) || (p[0] >= 0xA1 && p[0] <= 0xDF)) return CharacterKind::SingleByte;
    return CharacterKind::None;
}

BITMAPINFOHEADER Header(LONG width, LONG height, WORD bitsPerPixel)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bitsPerPixel;
    h.biCompression = BI_RGB;
    return h;
}

}  // namespace

std::map<std::int32_t, FontEntry>& TextCanvas::FontCache()
{
    static std::map<std::int32_t, FontEntry> cache;
    return cache;
}

TextCanvas::TextCanvas()
{
    // FIXED lists the fraction before the whole part, so these are 1.0 and -1.0: glyphs come out
    // upside down, which DrawGlyph relies on.
    glyphMatrix.eM11 = FIXED{0, 1};
    glyphMatrix.eM22 = FIXED{0, -1};
}

int TextCanvas::Create(HWND owner, int bitsPerPixel, const std::int32_t* w, const std::int32_t* h)
{
    // Lets Create be called again on a live canvas; cached fonts are kept.
    ReleaseObjects();
    window = owner;
    // The pixels are read as 32-bit words.
    if (bitsPerPixel != 32) return 0;
    const std::int32_t canvasWidth = w != nullptr ? *w : DEFAULT_WIDTH;
    const std::int32_t canvasHeight = h != nullptr ? *h : DEFAULT_HEIGHT;

    canvasInfo = BITMAPINFO{};
    // The negative height stores the rows top-down, so the first word of pixels is the top-left
    // pixel.
    canvasInfo.bmiHeader = Header(canvasWidth, -canvasHeight, 32);
    glyphInfo = BITMAPINFO{};
    glyphInfo.bmiHeader = Header(0, 0, 8);
    glyphInfo.bmiHeader.biClrUsed = 256;
    for (int k = 1; k < 256; ++k) {
        const auto grey = static_cast<BYTE>((k + GREY_OFFSET) % 256);
        glyphInfo.bmiColors[k] = RGBQUAD{grey, grey, grey, 0};
    }

    HDC dc = GetDC(window);
    canvasDc = CreateCompatibleDC(dc);
    glyphDc = CreateCompatibleDC(dc);
    void* bits = nullptr;
    canvasBitmap = CreateDIBSection(dc, &canvasInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(window, dc);
    if (canvasBitmap == nullptr || canvasDc == nullptr || glyphDc == nullptr) {
        // ReleaseObjects tests each handle, so it also clears up a canvas that was only partly
        // made.
        ReleaseObjects();
        return 0;
    }
    stockBitmap = SelectObject(canvasDc, canvasBitmap);
    pixels = static_cast<std::uint32_t*>(bits);
    width = canvasWidth;
    height = canvasHeight;
    Clear();
    return 1;
}

void TextCanvas::ReleaseObjects()
{
    if (glyphDc != nullptr) DeleteDC(glyphDc);
    glyphDc = nullptr;
    if (canvasBitmap != nullptr) {
        // A bitmap still selected cannot be deleted.
        SelectObject(canvasDc, stockBitmap);
        DeleteObject(canvasBitmap);
    }
    canvasBitmap = nullptr;
    stockBitmap = nullptr;
    // The pixel memory belongs to the bitmap and goes with it.
    pixels = nullptr;
    width = 0;
    height = 0;
    if (canvasDc != nullptr) DeleteDC(canvasDc);
    canvasDc = nullptr;
}

// Empties the cache for every canvas, not just this one; another canvas makes its fonts anew when
// it next needs them.
void TextCanvas::Destroy()
{
    for (auto& [pixelHeight, entry] : FontCache()) DeleteObject(entry.font);
    FontCache().clear();
    ReleaseObjects();
}

// Also restarts typing from the first character. The texture is left alone; ClearWithTexture
// handles both.
void TextCanvas::Clear()
{
    penX = LEFT_MARGIN;
    penY = 0;
    typingIndex = 0;
    lineBytes = 0;
    if (pixels != nullptr) {
        std::memset(pixels, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    }
}

void TextCanvas::ClearWithTexture()
{
    Clear();
    ClearTexture();
}

// Returns 1 once the whole text is typed and 0 while some remains. Stepping through "AB" returns
// 0, then 1. The position carries over from call to call, so Clear must come before a different
// text.
int TextCanvas::TypeText(const char* text, std::int32_t pixelHeight, int allAtOnce, const std::int32_t* lineLimit)
{
    if (text == nullptr || text[0] == '\0') return 1;
    const std::int32_t limit = lineLimit != nullptr ? *lineLimit : DEFAULT_LINE_LIMIT;
    const std::size_t length = std::strlen(text);
    std::size_t index = typingIndex > 0 ? static_cast<std::size_t>(typingIndex) : 0;
    // Held for the whole call so that the font and glyph code share it through BorrowDc instead of
    // fetching one per character.
    windowDc = GetDC(window);
    if (allAtOnce != 0) {
        while (index < length) index = TypeCharacterAt(text, index, pixelHeight, limit, true);
        // Skipping two bytes at an unprintable one can overshoot the end by one.
        index = length;
    } else if (index < length) {
        index = TypeCharacterAt(text, index, pixelHeight, limit, false);
    }
    ReleaseDC(window, windowDc);
    windowDc = nullptr;
    typingIndex = static_cast<std::int32_t>(index);
    Upload();
    return index >= length ? 1 : 0;
}

std::size_t TextCanvas::TypeCharacterAt(const char* text, std::size_t index, std::int32_t pixelHeight,
                                        std::int32_t limit, bool allAtOnce)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text) + index;
    const CharacterKind kind = KindAt(p);
    if (kind == CharacterKind::None) return index + (allAtOnce ? 2 : 1);
    // The index moves by whole characters, so a 0x5C that is the second byte of a double-byte
    // character is not taken for a backslash here.
    if (p[0] == BACKSLASH && p[1] == BACKSLASH) {
        BreakLine(pixelHeight);
        return index + 2;
    }
    const bool wide = kind == CharacterKind::DoubleByte;
    // An opening bracket would end the full line: it goes to the next. Past
    // the limit only closing marks may still hang on the line.
    if (lineBytes == limit && IsForbiddenAtLineEnd(text + index) != 0) BreakLine(pixelHeight);
    // The test is "greater than", so a line takes one more character after reaching the limit.
    // With a limit of 20, ten double-byte characters reach 20, an eleventh makes 22, and the
    // twelfth starts a new line unless it may not begin one.
    if (lineBytes > limit && IsForbiddenAtLineStart(text + index) == 0) BreakLine(pixelHeight);
    const std::uint32_t code = wide ? (static_cast<std::uint32_t>(p[0]) << 8) | p[1] : p[0];
    penX += DrawGlyph(code, POINT{penX, penY}, pixelHeight).advance;
    // Single-byte characters move the pen but do not count towards the limit.
    if (wide) lineBytes += 2;
    return index + (wide ? 2 : 1);
}

// The line height comes from the font of the character about to be typed; if that font cannot be
// made, the pen only returns to the left margin.
void TextCanvas::BreakLine(std::int32_t pixelHeight)
{
    const FontEntry* font = CreateCachedFont(pixelHeight);
    penY += font != nullptr ? font->metrics.tmHeight : 0;
    penX = LEFT_MARGIN;
    lineBytes = 0;
}

HDC TextCanvas::BorrowDc() { return windowDc != nullptr ? windowDc : GetDC(window); }

void TextCanvas::ReturnDc(HDC dc)
{
    // The DC shared by TypeText is released there, not here.
    if (dc != windowDc) ReleaseDC(window, dc);
}

// The returned pointer stays valid until Destroy, because a map does not move its entries. A
// failed font is not cached, so the next request tries again.
FontEntry* TextCanvas::CreateCachedFont(std::int32_t pixelHeight)
{
    auto found = FontCache().find(pixelHeight);
    if (found != FontCache().end()) return &found->second;
    FontEntry entry;
    entry.font = CreateFontA(pixelHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FIXED_PITCH | FF_MODERN, FACE_NAME);
    if (entry.font == nullptr) return nullptr;
    HDC dc = BorrowDc();
    HGDIOBJ previous = SelectObject(dc, entry.font);
    GetTextMetricsA(dc, &entry.metrics);
    SelectObject(dc, previous);
    ReturnDc(dc);
    return &FontCache().emplace(pixelHeight, entry).first->second;
}

GlyphStep TextCanvas::DrawGlyph(std::uint32_t code, POINT pen, std::int32_t pixelHeight)
{
    GlyphStep step;
    const FontEntry* font = CreateCachedFont(pixelHeight);
    if (font == nullptr) return step;
    step.lineHeight = font->metrics.tmHeight;
    HDC dc = BorrowDc();
    HGDIOBJ previous = SelectObject(dc, font->font);
    GLYPHMETRICS gm{};
    // With no buffer, this call only reports the size needed and fills in the metrics.
    const DWORD size = GetGlyphOutlineA(dc, code, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &glyphMatrix);
    // A blank glyph (or one that failed) only moves the pen.
    if (size != GDI_ERROR) step.advance = gm.gmCellIncX;
    // GDI pads each row of grey levels to 4 bytes: a box 13 wide takes 16.
    const std::uint64_t boxWidth = (static_cast<std::uint64_t>(gm.gmBlackBoxX) + 3) / 4 * 4;
    const std::uint64_t boxHeight = gm.gmBlackBoxY;
    std::vector<BYTE> levels;
    // If the size does not match the box, nothing is drawn, but the advance is still returned.
    if (size != GDI_ERROR && size != 0 && size == boxWidth * boxHeight) {
        levels.resize(size);
        if (GetGlyphOutlineA(dc, code, GGO_GRAY8_BITMAP, &gm, size, levels.data(), &glyphMatrix) != size) {
            levels.clear();
        }
    }
    SelectObject(dc, previous);
    ReturnDc(dc);
    if (levels.empty()) return step;

    glyphInfo.bmiHeader.biWidth = static_cast<LONG>(boxWidth);
    glyphInfo.bmiHeader.biHeight = static_cast<LONG>(boxHeight);
    void* bits = nullptr;
    HBITMAP glyph = CreateDIBSection(glyphDc, &glyphInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (glyph == nullptr) return step;
    // Rows a multiple of 4 wide need no padding. The rasteriser gave the
    // flipped glyph top row first; bottom-up storage stands it upright.
    std::memcpy(bits, levels.data(), levels.size());
    HGDIOBJ previousGlyph = SelectObject(glyphDc, glyph);
    // The flipped box's top is the upright glyph's bottom.
    const LONG glyphTop = static_cast<LONG>(boxHeight) - gm.gmptGlyphOrigin.y;
    // Copies the whole box, background included, over whatever the canvas holds there.
    BitBlt(canvasDc, pen.x + gm.gmptGlyphOrigin.x, pen.y + font->metrics.tmAscent - glyphTop,
           static_cast<int>(boxWidth), static_cast<int>(boxHeight), glyphDc, 0, 0, SRCCOPY);
    SelectObject(glyphDc, previousGlyph);
    DeleteObject(glyph);
    return step;
}
