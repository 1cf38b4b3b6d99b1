// The menu screens draw every image through one routine: float alphas, no
// turn, 100 %, the image's own tiles where it is tiled.
#pragma once

#include "engine/graphics/SpriteRenderer.h"

struct TextureEntry;

// The image from (0, 0)-(sourceWidth, sourceHeight) into destination; nothing
// when it cannot be had. 1 when drawn.
int DrawMenuImage(const char* name, float sourceWidth, float sourceHeight, const RectF& destination, float alpha);
int DrawMenuImage(const TextureEntry* image, float sourceWidth, float sourceHeight, const RectF& destination,
                  float alpha);
// The whole image (its recorded size) into destination.
int DrawWholeImage(const TextureEntry* image, const RectF& destination, float alpha);
// A black rectangle over the whole screen.
void DrawBlackOverlay(float alpha);
