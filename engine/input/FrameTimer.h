// Game time: each logic tick advances by the milliseconds measured since the
// previous tick, with time spent inactive and loading stalls left out.
#pragma once

#include <cstdint>

class FrameTimer {
public:
    static FrameTimer* Instance();
    static void DestroyInstance();

    // delta := now - last + carried; last := now; carried := 0.
    void Tick();
    std::uint32_t Delta() const { return delta_; }
    // Replay playback feeds the recorded frame time in place of the measured one.
    void SetDelta(std::uint32_t delta) { delta_ = delta; }
    // On deactivation: bank the active stretch since the last tick.
    void Suspend();
    // Drop the time since the last tick (the carried time stays).
    void Reset();

private:
    FrameTimer();
    std::uint32_t delta_ = 0;
    std::uint32_t lastTime_ = 0;
    std::uint32_t carried_ = 0;
};
