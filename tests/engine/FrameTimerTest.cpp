/*
 * Scripted clock readings drive the FrameTimer singleton, and the delta it reports is compared
 * with a worked number. Every test puts a FakeClock in place before the first Instance() call,
 * because the first delta is measured from the reading at creation. Each sequence then moves the
 * clock and calls Tick, Suspend or Reset in turn. DestroyInstance at the end keeps banked time out
 * of the next test.
 */
#include "engine/input/FrameTimer.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/FakeClock.h"

namespace {

enum class Op { Tick, Suspend, Reset };

struct Step {
    std::uint32_t clock;
    Op op;
};

struct Case {
    const char* name;
    std::uint32_t start;
    std::vector<Step> steps;  // the delta is read after the last step, a tick
    std::uint32_t expectedDelta;
};

class FrameTimerSequence : public ::testing::TestWithParam<Case> {};

TEST_P(FrameTimerSequence, GivesTheActiveTime)
{
    const Case& c = GetParam();
    FakeClock clock(c.start);
    FrameTimer* timer = FrameTimer::Instance();
    for (const Step& s : c.steps) {
        clock.now = s.clock;
        if (s.op == Op::Tick) timer->Tick();
        if (s.op == Op::Suspend) timer->Suspend();
        if (s.op == Op::Reset) timer->Reset();
    }
    EXPECT_EQ(timer->Delta(), c.expectedDelta);
    FrameTimer::DestroyInstance();
}

// The expected deltas are sums of active time. For the inactive stretch, 1000 to 1010 banks 10,
// the reset at 6000 starts afresh and the tick at 6020 adds 20, giving 30. Across the wrap,
// unsigned subtraction gives 0x10 - 0xFFFFFFF0 = 0x20.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameTimerSequence,
    ::testing::Values(
        Case{"tick", 1000, {{1034, Op::Tick}}, 34},
        Case{"inactive stretch left out", 1000, {{1010, Op::Suspend}, {6000, Op::Reset}, {6020, Op::Tick}}, 30},
        // The second suspension overwrites what the first one banked.
        Case{"two suspensions", 1000,
             {{1010, Op::Suspend}, {2000, Op::Reset}, {2005, Op::Suspend}, {3000, Op::Reset}, {3001, Op::Tick}}, 6},
        // A reset never clears the banked time; it is counted once.
        Case{"suspend reset reset", 1000,
             {{1010, Op::Suspend}, {2000, Op::Reset}, {2500, Op::Reset}, {2502, Op::Tick}, {2600, Op::Tick}}, 98},
        Case{"reset drops a stall", 1000, {{1010, Op::Tick}, {5000, Op::Reset}, {5034, Op::Tick}}, 34},
        Case{"across the wrap", 0xFFFFFFF0u, {{0x00000010u, Op::Tick}}, 0x20}),
    [](const auto& param) {
        std::string name = param.param.name;
        // GoogleTest accepts just letters, digits and underscores in these names, so "across the
        // wrap" becomes "across_the_wrap".
        for (char& ch : name) {
            if (ch == ' ') ch = '_';
        }
        return name;
    });

TEST(FrameTimer, DeltaIsZeroBeforeTheFirstTickAndReplaysCanSetIt)
{
    FakeClock clock;
    FrameTimer* timer = FrameTimer::Instance();
    EXPECT_EQ(timer->Delta(), 0u);
    timer->SetDelta(0xFFFFFFFFu);
    EXPECT_EQ(timer->Delta(), 0xFFFFFFFFu);
    FrameTimer::DestroyInstance();
}

}  // namespace
