// The millisecond clock: a 32-bit counter that wraps every 49.7 days.
#pragma once

#include <functional>

#include "platform/win32/Win32Types.h"

DWORD timeGetTime();

namespace platform_testing {
// Replaces the clock; null restores the real one.
void SetClock(std::function<DWORD()> clock);
}  // namespace platform_testing
