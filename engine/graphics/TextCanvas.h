// A memory bitmap that text is typed into, then copied into the texture
// "MESSAGETEXTURE" for the message band. For now only its life cycle: the
// typing itself comes with the text drawing.
#pragma once

#include <cstdint>

#include "platform/win32/Win32Types.h"

class TextCanvas {
public:
    static constexpr std::int32_t DEFAULT_WIDTH = 800;
    static constexpr std::int32_t DEFAULT_HEIGHT = 96;

    // Null width or height: the default size. 1, or 0 when the bitmap cannot be made.
    int Create(HWND window, int bitsPerPixel, const std::int32_t* width, const std::int32_t* height);
    void Destroy();
    void Clear();
    void ClearTexture();
    void ClearWithTexture();
    // Types the next character of a code page 932 text (or all that is left)
    // in a font of `pixelHeight` and uploads; 1 once the whole text is typed.
    // Null limit: 44 bytes of double-byte characters a line.
    int TypeText(const char* text, std::int32_t pixelHeight, int allAtOnce, const std::int32_t* lineLimit);
    void Upload();

    HWND window = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
};
