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

// Until the .pa8 reader is in, no overlay loads and none draws.
int OverlayAnimationLibrary::Load(const std::string&) { return 0; }
OverlayAnimation* OverlayAnimationLibrary::Find(const std::string&) { return nullptr; }
int OverlayAnimationLibrary::Play(const std::string&, int) { return 0; }
int OverlayAnimationLibrary::PlayAt(const std::string&, int, int, int) { return 0; }
int OverlayAnimationLibrary::Restart(const std::string&) { return 0; }
