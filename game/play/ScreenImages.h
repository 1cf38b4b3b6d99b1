// Still images of the play screen by name: the whole-degree, unscaled draws
// that the play screen, the HUD and the clear sequence make over and over.
#pragma once

#include "engine/graphics/SpriteRenderer.h"

struct TextureEntry;

// At a float alpha, angle 0, 100 %, no pivot. A missing image draws nothing.
void DrawScreenImage(const TextureEntry* image, const RectF& source, const RectF& destination, float alpha);
void DrawScreenImage(const char* name, const RectF& source, const RectF& destination, float alpha);
// At 100 %, through the percentage draw.
void DrawScreenImagePercent(const TextureEntry* image, const RectF& source, const RectF& destination);
void DrawScreenImagePercent(const char* name, const RectF& source, const RectF& destination);
