#include "engine/graphics/LowResolution.h"

#include <atomic>

namespace {
// The loading screen's thread draws while the main thread runs.
std::atomic<int> g_lowResolution{0};
}  // namespace

void SetLowResolutionMode(int on) { g_lowResolution.store(on != 0 ? 1 : 0); }

int LowResolutionMode() { return g_lowResolution.load(); }
