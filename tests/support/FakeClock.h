// A millisecond clock the test moves by hand. Sleep on the test's own thread
// moves it too; other threads (the music's stream threads) really sleep.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

class FakeClock {
public:
    explicit FakeClock(std::uint32_t start = 1000);
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    std::atomic<std::uint32_t> now{0};
    int sleeps = 0;  // Sleep calls on the test's thread since creation

    void Advance(std::uint32_t ms) { now += ms; }

private:
    std::thread::id owner_;
};
