/*
 * Returns milliseconds from the steady clock, or from a replacement function when one is set; a
 * mutex guards the replacement.
 */
#include "platform/winmm/Time.h"

#include <chrono>
#include <mutex>

namespace {
std::mutex g_clockMutex;
std::function<DWORD()> g_clock;
}  // namespace

DWORD timeGetTime()
{
    {
        std::lock_guard<std::mutex> lock(g_clockMutex);
        // Runs under the lock, so the replacement must not call timeGetTime or SetClock itself.
        if (g_clock) return g_clock();
    }
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Keeps the low 32 bits: 4294967297 becomes 1.
    return static_cast<DWORD>(static_cast<unsigned long long>(ms));
}

namespace platform_testing {
void SetClock(std::function<DWORD()> clock)
{
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_clock = std::move(clock);
}
}  // namespace platform_testing
