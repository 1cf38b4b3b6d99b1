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

    HWND window = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
};
