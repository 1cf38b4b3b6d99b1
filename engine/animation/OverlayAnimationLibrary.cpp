#include "engine/animation/OverlayAnimationLibrary.h"

namespace {
OverlayAnimationLibrary* g_overlayLibrary = nullptr;
}

OverlayAnimationLibrary* OverlayAnimationLibrary::Instance()
{
    if (g_overlayLibrary == nullptr) g_overlayLibrary = new OverlayAnimationLibrary();
    return g_overlayLibrary;
}

void OverlayAnimationLibrary::DestroyInstance()
{
    delete g_overlayLibrary;
    g_overlayLibrary = nullptr;
}
