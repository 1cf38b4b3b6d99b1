// Settings that make frames cheap on Mesa's software renderer (llvmpipe),
// made once before the GL driver loads.
#include <malloc.h>

#include <cstdlib>

#include "platform/win32/WindowInternal.h"

namespace platform_internal {

namespace {

// llvmpipe starts a rasteriser thread per core and wakes them all for every
// frame. At our frame size (800x600 at most, about 130 of its 64x64 tiles)
// threads cost more CPU than they save time: with none it rasterises on the
// drawing thread, a busy frame in about a quarter of the tick and an idle
// one for the least.
constexpr const char* RASTERISER_THREADS = "0";

// The renderer allocates and frees its working memory for every frame; with
// the C library's defaults that memory goes back to the system after each
// frame and comes back as fresh pages (page faults) in the next.
constexpr int KEPT_FREE_BYTES = 16 << 20;
constexpr int LARGEST_HEAP_BLOCK = 4 << 20;

}  // namespace

void TuneForSoftwareRendering()
{
    mallopt(M_TRIM_THRESHOLD, KEPT_FREE_BYTES);
    mallopt(M_MMAP_THRESHOLD, LARGEST_HEAP_BLOCK);
    // The user's own choice stands; other drivers ignore the variable.
    if (std::getenv("LP_NUM_THREADS") != nullptr) return;
    setenv("LP_NUM_THREADS", RASTERISER_THREADS, 0);
}

}  // namespace platform_internal
