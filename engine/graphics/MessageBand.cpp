// The message band: a translucent black strip at the top or the bottom of
// the screen with the message canvas's text over it. Kind 1 is the slim band
// of two lines, every other kind the normal one of three.
#include <cstring>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"

namespace {

constexpr std::int32_t MESSAGE_PIXEL_HEIGHT = 32;
constexpr std::uint32_t BLACK = 0x000000;

struct BandLayout {
    RectF band;
    // The text goes from canvas x 0..800 to screen x -8..792, so the
    // canvas's left margin of 32 lands at 24.
    std::int32_t textTop;
    std::int32_t textBottom;
    std::int32_t sourceBottom;
};

BandLayout LayoutOf(int atTop, int kind)
{
    if (kind == 1) {
        return atTop != 0 ? BandLayout{{0.0f, 16.0f, 800.0f, 80.0f}, 32, 96, 64}
                          : BandLayout{{0.0f, 520.0f, 800.0f, 584.0f}, 536, 600, 64};
    }
    return atTop != 0 ? BandLayout{{0.0f, 16.0f, 800.0f, 112.0f}, 32, 128, 96}
                      : BandLayout{{0.0f, 488.0f, 800.0f, 584.0f}, 504, 600, 96};
}

void DrawBandText(SpriteRenderer& sprites, const BandLayout& layout, float fade)
{
    const TextureEntry* text = TextureManager::Instance()->Get("MESSAGETEXTURE");
    sprites.DrawImageRect(text, 0, 0, TextCanvas::DEFAULT_WIDTH, layout.sourceBottom, -8, layout.textTop, 792,
                          layout.textBottom, static_cast<std::int32_t>(fade * 100.0f), 0, 100, 100);
}

}  // namespace

int Graphics::DrawMessageBand(int atTop, int kind, float fade)
{
    if (sprites.drawEnabled == 0) return 0;
    const BandLayout layout = LayoutOf(atTop, kind);
    sprites.FillRect(&layout.band, fade * 0.5f, BLACK);
    messageCanvas.Upload();
    DrawBandText(sprites, layout, fade);
    return 1;
}

int Graphics::TypeMessage(const char* text, int atTop, int kind, int allAtOnce, float fade)
{
    if (sprites.drawEnabled == 0) return 0;
    const BandLayout layout = LayoutOf(atTop, kind);
    if (g_device != nullptr) g_device->SetTexture(0, nullptr);
    sprites.FillRect(&layout.band, fade * 0.5f, BLACK);
    const int typed = messageCanvas.TypeText(text, MESSAGE_PIXEL_HEIGHT, allAtOnce, nullptr);
    DrawBandText(sprites, layout, fade);
    return typed;
}

int Graphics::IsMessageComplete(const char* text)
{
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    return static_cast<std::size_t>(messageCanvas.typingIndex < 0 ? 0 : messageCanvas.typingIndex) >= length ? 1 : 0;
}

void Graphics::ClearMessage()
{
    messageCanvas.ClearWithTexture();
    secondCanvas.ClearWithTexture();
}
