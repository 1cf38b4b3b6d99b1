/*
 * Passes screen draws on to the shared sprite renderer with the angle, scale and other fixed
 * arguments filled in. The overloads that take a name look it up in the texture manager on each
 * call, then go through the overload that takes an image.
 */
#include "game/play/ScreenImages.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"

void DrawScreenImage(const TextureEntry* image, const RectF& source, const RectF& destination, float alpha)
{
    Graphics::Instance()->sprites.DrawImage(image, &source, &destination, alpha, 0, 100, 100, nullptr);
}

void DrawScreenImage(const char* name, const RectF& source, const RectF& destination, float alpha)
{
    DrawScreenImage(TextureManager::Instance()->Get(name), source, destination, alpha);
}

void DrawScreenImagePercent(const TextureEntry* image, const RectF& source, const RectF& destination)
{
    Graphics::Instance()->sprites.DrawImagePercent(image, &source, &destination, 100, 0, 100, 100);
}

void DrawScreenImagePercent(const char* name, const RectF& source, const RectF& destination)
{
    DrawScreenImagePercent(TextureManager::Instance()->Get(name), source, destination);
}
