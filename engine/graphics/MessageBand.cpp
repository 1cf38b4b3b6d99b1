// The message band. Until the text canvas types, the band shows nothing.
#include "engine/graphics/Graphics.h"

int Graphics::DrawMessageBand(int, int, float) { return sprites.drawEnabled != 0 ? 1 : 0; }

int Graphics::TypeMessage(const char* text, int, int, int allAtOnce, float)
{
    if (sprites.drawEnabled == 0) return 0;
    return messageCanvas.TypeText(text, 32, allAtOnce, nullptr);
}

int Graphics::IsMessageComplete(const char*) { return 1; }

void Graphics::ClearMessage()
{
    messageCanvas.ClearWithTexture();
    secondCanvas.ClearWithTexture();
}
