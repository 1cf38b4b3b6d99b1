// A memory bitmap that Japanese text (code page 932) is typed into glyph by
// glyph, laid out in lines with the Japanese rules on where a line may
// break, then copied into the texture "MESSAGETEXTURE" for the message band.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "platform/d3d8/D3D8Types.h"
#include "platform/gdi/Gdi.h"
#include "platform/win32/Win32Types.h"

// A font of one pixel height and its metrics, shared by every canvas.
struct FontEntry {
    HFONT font = nullptr;
    TEXTMETRICA metrics{};
};

// What drawing a glyph moved: the pen's advance and the font's line height.
struct GlyphStep {
    std::int32_t advance = 0;
    std::int32_t lineHeight = 0;
};

class TextCanvas {
public:
    static constexpr std::int32_t DEFAULT_WIDTH = 800;
    static constexpr std::int32_t DEFAULT_HEIGHT = 96;
    static constexpr std::int32_t LEFT_MARGIN = 32;
    static constexpr std::int32_t DEFAULT_LINE_LIMIT = 44;

    TextCanvas();
    TextCanvas(const TextCanvas&) = delete;
    TextCanvas& operator=(const TextCanvas&) = delete;

    // Null width or height: the default size. 1, or 0 when the bitmap cannot be made.
    int Create(HWND window, int bitsPerPixel, const std::int32_t* width, const std::int32_t* height);
    // Also empties the shared font cache.
    void Destroy();
    // Pen, typing index and pixels back to the start; the texture is left alone.
    void Clear();
    // Opaque black over the canvas's rows of a 32-bit texture.
    void ClearTexture();
    void ClearWithTexture();
    // Types the next character of a code page 932 text (or all that is left)
    // in a font of `pixelHeight` and uploads; 1 once the whole text is typed.
    // Null limit: 44 bytes of double-byte characters a line.
    int TypeText(const char* text, std::int32_t pixelHeight, int allAtOnce, const std::int32_t* lineLimit);
    void Upload();

    // 1 when the character at `text` may not begin (or end) a line.
    static int IsForbiddenAtLineStart(const char* text);
    static int IsForbiddenAtLineEnd(const char* text);

    // The shared font of that height, made on first use; null when none can be made.
    FontEntry* CreateCachedFont(std::int32_t pixelHeight);
    // Draws a character (a byte, or lead byte x 256 + trail byte) with its
    // box's left edge at pen x + its bearing and its baseline at pen y + the ascent.
    GlyphStep DrawGlyph(std::uint32_t code, POINT pen, std::int32_t pixelHeight);

    static std::map<std::int32_t, FontEntry>& FontCache();

    HWND window = nullptr;
    HDC windowDc = nullptr;
    std::int32_t penX = LEFT_MARGIN;
    std::int32_t penY = 0;
    std::int32_t typingIndex = 0;
    BITMAPINFO canvasInfo{};
    HBITMAP canvasBitmap = nullptr;
    // 0x00RRGGBB with R = G = B; width x height, top row first.
    std::uint32_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    HDC canvasDc = nullptr;
    HDC glyphDc = nullptr;
    BITMAPINFO glyphInfo{};
    // A vertical flip, which the glyph bitmap's bottom-up rows undo.
    MAT2 glyphMatrix{};
    std::int32_t lineBytes = 0;

private:
    // Types the character at `index` and returns the index after it.
    std::size_t TypeCharacterAt(const char* text, std::size_t index, std::int32_t pixelHeight, std::int32_t limit,
                                bool allAtOnce);
    void BreakLine(std::int32_t pixelHeight);
    // The window's context held for the typing call, or one just for this use.
    HDC BorrowDc();
    void ReturnDc(HDC dc);
    // This canvas's bitmaps and contexts.
    void ReleaseObjects();
    // The canvas's former bitmap, put back before the bitmap is deleted.
    HGDIOBJ stockBitmap = nullptr;
};

// Writes canvas pixels [left, left + w) x [top, top + h) to a locked texture
// area of that size in the given format, alpha taken from red, 0 staying 0.
// Formats other than the 32-, 24- and 16-bit colour ones are not written.
void WriteCanvasPixels(const std::uint32_t* canvas, std::int32_t canvasWidth, std::int32_t left, std::int32_t top,
                       std::int32_t w, std::int32_t h, D3DFORMAT format, BYTE* bits, INT pitch);
