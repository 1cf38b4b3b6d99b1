/*
 * Funnels the menu pictures into one DrawImage call: the overload taking a name looks the texture
 * up, the whole-image helper supplies the recorded size, and both end in the overload taking an
 * entry.
 */
#include "game/flow/MenuImage.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"

int DrawMenuImage(const TextureEntry* image, float sourceWidth, float sourceHeight, const RectF& destination,
                  float alpha)
{
    if (image == nullptr) return 0;
    const RectF source{0.0f, 0.0f, sourceWidth, sourceHeight};
    return Graphics::Instance()->sprites.DrawImage(image, &source, &destination, alpha, 0, 100, 100, nullptr);
}

int DrawMenuImage(const char* name, float sourceWidth, float sourceHeight, const RectF& destination, float alpha)
{
    return DrawMenuImage(TextureManager::Instance()->Get(name), sourceWidth, sourceHeight, destination, alpha);
}

int DrawWholeImage(const TextureEntry* image, const RectF& destination, float alpha)
{
    // Tested here as well, because the size is read from the entry before the shared routine can
    // make its own check.
    if (image == nullptr) return 0;
    return DrawMenuImage(image, static_cast<float>(image->imageWidth), static_cast<float>(image->imageHeight),
                         destination, alpha);
}

void DrawBlackOverlay(float alpha) { Graphics::Instance()->sprites.FillRect(nullptr, alpha, 0x000000); }
