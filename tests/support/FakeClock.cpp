#include "tests/support/FakeClock.h"

#include "platform/win32/Win32Testing.h"
#include "platform/winmm/Time.h"

FakeClock::FakeClock(std::uint32_t start) : now(start)
{
    platform_testing::SetClock([this] { return now; });
    platform_testing::SetSleepHook([this](DWORD ms) {
        ++sleeps;
        now += ms;
    });
}

FakeClock::~FakeClock()
{
    platform_testing::SetClock(nullptr);
    platform_testing::SetSleepHook(nullptr);
}
