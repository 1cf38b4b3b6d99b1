/*
 * Keeps the state of one script step: Start fills a slot, StepLoop or CountDown moves it on, and
 * Clear makes it idle. The loop flag and loop-back index are shared by all slots, so starting a
 * step in one slot affects a loop armed in another.
 */
#include "engine/animation/ScriptSlot.h"

#include <cstring>

#include "platform/winmm/Time.h"

std::int32_t g_scriptLoopFlag = 0;
std::int32_t g_scriptLoopBack = 0;

ScriptSlot::ScriptSlot() { g_scriptLoopFlag = 0; }

void ScriptSlot::Start(std::int32_t newType, std::int32_t newCount, std::int32_t newExtra, const char* newText,
                       std::int32_t loopBack)
{
    type = newType;
    startTime = timeGetTime();
    count = newCount;
    extra = newExtra;
    // Zeroing first guarantees a terminator after a cut copy.
    std::memset(text, 0, sizeof(text));
    if (newText != nullptr) std::strncpy(text, newText, sizeof(text) - 1);
    g_scriptLoopBack = loopBack;
    if (newType == 1 || newType == 6 || newType == 10) g_scriptLoopFlag = 1;
}

void ScriptSlot::Clear()
{
    type = 0;
    startTime = 0;
    count = 0;
    extra = 0;
    text[0] = '\0';
}

std::int32_t ScriptSlot::ActiveType() const { return type == 9 && g_scriptLoopFlag == 0 ? 0 : type; }

std::int32_t ScriptSlot::StepLoop()
{
    if (type == 0) return -1;
    if (exitRequested != 0) {
        Clear();
        g_scriptLoopFlag = 0;
        return g_scriptLoopBack + 1;
    }
    // The position only ever runs from the loop's first picture up to the
    // frame before the loop command; wrap on anything at or past the end.
    loopPosition += 1;
    // With extra 5 and loopEnd 8 the positions run 4, 5, 6, 7 and then 4 again.
    if (loopPosition >= loopEnd) loopPosition = extra - 1;
    return loopPosition;
}

int ScriptSlot::CountDown(int flag)
{
    if (flag != 0 && count > 0) count -= 1;
    if (count > 0) return 0;
    Clear();
    return 1;
}
