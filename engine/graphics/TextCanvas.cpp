#include "engine/graphics/TextCanvas.h"

int TextCanvas::Create(HWND owner, int, const std::int32_t* w, const std::int32_t* h)
{
    window = owner;
    width = w != nullptr ? *w : DEFAULT_WIDTH;
    height = h != nullptr ? *h : DEFAULT_HEIGHT;
    return 1;
}

void TextCanvas::Destroy()
{
    window = nullptr;
    width = 0;
    height = 0;
}

void TextCanvas::Clear() {}

void TextCanvas::ClearTexture() {}

void TextCanvas::ClearWithTexture()
{
    Clear();
    ClearTexture();
}

int TextCanvas::TypeText(const char*, std::int32_t, int, const std::int32_t*) { return 1; }

void TextCanvas::Upload() {}
