// Frames are presented no faster than the display refreshes, also where the
// swap does not wait for the refresh (no vertical sync: SDL's offscreen video,
// a virtual X server, a driver that ignores the swap interval). The parts of
// the game that advance once per presented frame, the ending's second half
// among them, keep the speed they have on a display.
#pragma once

#include <SDL2/SDL.h>

#include <chrono>

namespace platform_internal {

// Called after each swap of the window; `lastPresent` is the device's own.
void WaitForNextRefresh(SDL_Window* window, std::chrono::steady_clock::time_point& lastPresent);

}  // namespace platform_internal
