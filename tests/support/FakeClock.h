// A millisecond clock the test moves by hand; Sleep moves it too.
#pragma once

#include <cstdint>

class FakeClock {
public:
    explicit FakeClock(std::uint32_t start = 1000);
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    std::uint32_t now = 0;
    int sleeps = 0;  // Sleep calls since creation

    void Advance(std::uint32_t ms) { now += ms; }
};
