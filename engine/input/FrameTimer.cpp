/*
 * Measures the milliseconds between ticks with timeGetTime. Suspend banks active time and Reset
 * skips the idle stretch.
 */
#include "engine/input/FrameTimer.h"

#include "platform/winmm/Time.h"

namespace {
FrameTimer* g_frameTimer = nullptr;
}

FrameTimer* FrameTimer::Instance()
{
    if (g_frameTimer == nullptr) g_frameTimer = new FrameTimer();
    return g_frameTimer;
}

void FrameTimer::DestroyInstance()
{
    delete g_frameTimer;
    g_frameTimer = nullptr;
}

FrameTimer::FrameTimer() : lastTime_(timeGetTime()) {}

// All arithmetic is modulo 2^32, so the counter's wrap does no harm.
void FrameTimer::Tick()
{
    const std::uint32_t now = timeGetTime();
    // Last tick at 1000, Suspend at 1010, Reset at 5000 and Tick at 5006 give 6 + 10 = 16.
    delta_ = now - lastTime_ + carried_;
    lastTime_ = now;
    carried_ = 0;
}

void FrameTimer::Suspend()
{
    const std::uint32_t now = timeGetTime();
    carried_ = now - lastTime_;
    lastTime_ = now;
}

void FrameTimer::Reset() { lastTime_ = timeGetTime(); }
