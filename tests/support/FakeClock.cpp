/*
 * Points the platform's clock and sleep hooks at this object and clears both when it is destroyed.
 */
#include "tests/support/FakeClock.h"

#include <chrono>

#include "platform/win32/Win32Testing.h"
#include "platform/winmm/Time.h"

FakeClock::FakeClock(std::uint32_t start) : now(start), owner_(std::this_thread::get_id())
{
    platform_testing::SetClock([this] { return now.load(); });
    platform_testing::SetSleepHook([this](DWORD ms) {
        if (std::this_thread::get_id() != owner_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return;
        }
        // A plain int, so it is touched only after the check for the owner thread.
        ++sleeps;
        now += ms;
    });
}

FakeClock::~FakeClock()
{
    platform_testing::SetClock(nullptr);
    platform_testing::SetSleepHook(nullptr);
}
