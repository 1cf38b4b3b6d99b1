// GDI as far as the text canvas uses it: device contexts, DIB sections of 32
// bits (top-down or bottom-up) and 8 bits with a palette, a plain BitBlt copy,
// fonts by face, height and weight, their metrics and 8-bit grey glyph
// bitmaps. Our own declarations; glyphs come from the rasteriser in
// platform/gdi/GlyphRasteriser.h (FreeType and fontconfig).
#pragma once

#include <cstdint>

#include "platform/win32/Win32Types.h"

struct HDC__;
using HDC = HDC__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HFONT__;
using HFONT = HFONT__*;
// A bitmap or a font.
using HGDIOBJ = void*;

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD SRCCOPY = 0x00CC0020;

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr DWORD SHIFTJIS_CHARSET = 128;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD PROOF_QUALITY = 2;
constexpr DWORD FIXED_PITCH = 0x01;
constexpr DWORD FF_MODERN = 0x30;

constexpr UINT GGO_GRAY8_BITMAP = 6;
constexpr DWORD GDI_ERROR = 0xFFFFFFFFu;

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    // Negative: top-down rows.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    // Palette entries used by an 8-bit bitmap; 0 means all 256.
    DWORD biClrUsed;
    DWORD biClrImportant;
};

// With room for a whole 8-bit palette.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};

struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    BYTE tmCharSet;
};

// 16.16 fixed point.
struct FIXED {
    WORD fract;
    short value;
};

struct MAT2 {
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
};

struct GLYPHMETRICS {
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    // The black box's upper left corner from the pen, y upwards.
    POINT gmptGlyphOrigin;
    short gmCellIncX;
    short gmCellIncY;
};

// A window's context can hold a font; only memory contexts hold bitmaps.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

// 8 or 32 bits a pixel, BI_RGB, DIB_RGB_COLORS; rows padded to 4 bytes.
// The pixels start zeroed and live until DeleteObject.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// The object it replaces, or null on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Fails (FALSE) for an object still selected into a context.
BOOL DeleteObject(HGDIOBJ object);

// A plain copy (SRCCOPY) into a 32-bit bitmap from a 32-bit or an 8-bit one,
// clipped to both bitmaps on every side.
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD operation);

// A positive height is the cell height (ascent + descent). Weights from 600
// up are bold. Null when no face fits or for anything but an upright,
// plain font of natural width.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outputPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* faceName);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);

// GGO_GRAY8_BITMAP only: levels 0..64, rows of the black box padded to 4
// bytes, top row first after the matrix, which may flip either axis. A
// character is a code page 932 code (a byte, or lead byte x 256 + trail
// byte). Returns the bitmap's size (0 for a blank glyph), or GDI_ERROR.
DWORD GetGlyphOutlineA(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer,
                       const MAT2* matrix);
