// One running step of an animation script: a message waiting for the decide
// key, a second window closing by itself, a wait, a picture loop, a gauge.
// Slot k of an animation serves command k.
#pragma once

#include <cstdint>

// Shared by every animation (one script runs at a time). The loop flag is set
// while a blocking step runs, so that an armed picture loop may cycle; the
// loop-back index is the frame the script resumes after (plus one) when a
// loop ends.
extern std::int32_t g_scriptLoopFlag;
extern std::int32_t g_scriptLoopBack;

class ScriptSlot {
public:
    // Idle; clears the shared loop flag.
    ScriptSlot();

    // Text is copied up to 255 bytes. Types 1, 6 and 10 set the loop flag.
    void Start(std::int32_t type, std::int32_t count, std::int32_t extra, const char* text, std::int32_t loopBack);
    void Clear();
    // The type, or 0 for a loop slot while the loop flag is clear.
    std::int32_t ActiveType() const;
    // The loop slot's next frame: the next position in the loop, or after an
    // exit request the frame after the loop-back index. -1 when idle.
    std::int32_t StepLoop();
    // With the flag set the count goes down by one; 1 (and the slot cleared)
    // once it is used up. A count of 0 or less is used up at once.
    int CountDown(int flag);

    std::int32_t loopEnd = 0;
    std::int32_t loopPosition = 0;
    std::int32_t exitRequested = 0;
    std::int32_t type = 0;  // 0 idle, else the command number
    std::uint32_t startTime = 0;
    std::int32_t count = 0;
    char text[256] = {};
    std::int32_t extra = 0;
};

constexpr int SCRIPT_SLOTS = 16;
