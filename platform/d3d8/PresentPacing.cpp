#include "platform/d3d8/PresentPacing.h"

#include <atomic>
#include <thread>

#include "platform/d3d8/D3D8Testing.h"

namespace {

std::atomic<bool> pacing{true};

// A display that does not say its rate is taken as 60 Hz.
std::chrono::steady_clock::duration RefreshPeriod(SDL_Window* window)
{
    SDL_DisplayMode mode{};
    const int rate = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / rate));
}

}  // namespace

namespace platform_internal {

void WaitForNextRefresh(SDL_Window* window, std::chrono::steady_clock::time_point& lastPresent)
{
    const auto now = std::chrono::steady_clock::now();
    if (!pacing.load(std::memory_order_relaxed)) {
        lastPresent = now;
        return;
    }
    // A swap that waited for the refresh returns about a period after the
    // last one, give or take the scheduler: that is left alone. One that
    // came back well before has not waited, and waits here instead.
    const auto next = lastPresent + RefreshPeriod(window);
    if (now + std::chrono::milliseconds(1) < next) {
        std::this_thread::sleep_until(next);
        lastPresent = next;
    } else {
        lastPresent = now;
    }
}

}  // namespace platform_internal

namespace platform_testing {

void PacePresents(bool on) { pacing.store(on, std::memory_order_relaxed); }

}  // namespace platform_testing
