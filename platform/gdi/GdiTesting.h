// Hooks that let tests shape the GDI stand-in.
#pragma once

#include "platform/gdi/GlyphRasteriser.h"

namespace platform_testing {

// The rasteriser of the fonts created from now on; null restores FreeType.
// The table must outlive those fonts.
void SetGlyphRasteriser(const GlyphRasteriser* rasteriser);

// Contexts, bitmaps and fonts not yet deleted.
int LiveGdiObjectCount();

}  // namespace platform_testing
