/*
 * Pins down the Win32 semaphore and thread calls that the platform layer provides: counts,
 * timeouts, exit codes and refused handles. Semaphore tests read the count indirectly, through
 * zero-timeout waits and the previous count a release reports. Thread tests hold their workers in
 * a polling loop on one shared atomic flag, which keeps its value from one test to the next. A
 * worker must therefore be started with the flag in the state the test needs, and the flag must be
 * true before an INFINITE wait on it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/win32/Threads.h"
#include "platform/win32/Win32Testing.h"

TEST(Semaphore, CountsLikeWindows)
{
    HANDLE s = CreateSemaphoreA(nullptr, 4, 4, nullptr);
    ASSERT_NE(s, nullptr);
    // Full: a release past the maximum fails and changes nothing.
    LONG previous = -1;
    EXPECT_FALSE(ReleaseSemaphore(s, 1, &previous));
    EXPECT_EQ(previous, -1);
    // Four zero-timeout waits take the count from 4 to 0, so the fifth wait has to time out.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0) << i;
    EXPECT_EQ(WaitForSingleObject(s, 20), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseSemaphore(s, 3, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_FALSE(ReleaseSemaphore(s, 2, &previous));  // 3 + 2 > 4
    // Reports 3 as the previous count, which shows that the refused release of 2 did not add even
    // the one that would have fitted.
    EXPECT_TRUE(ReleaseSemaphore(s, 1, &previous));
    EXPECT_EQ(previous, 3);
    EXPECT_FALSE(ReleaseSemaphore(s, 0, nullptr));
    EXPECT_TRUE(CloseHandle(s));
    EXPECT_FALSE(CloseHandle(s));
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_FAILED);
    EXPECT_FALSE(ReleaseSemaphore(s, 1, nullptr));
}

TEST(Semaphore, RefusesImpossibleCounts)
{
    // Initial count over the maximum, negative initial count, zero maximum, negative maximum.
    const LONG cases[][2] = {{5, 4}, {-1, 4}, {0, 0}, {1, -2}};
    for (const auto& c : cases) EXPECT_EQ(CreateSemaphoreA(nullptr, c[0], c[1], nullptr), nullptr) << c[0] << "/" << c[1];
}

TEST(Semaphore, ReleaseFromAnotherThreadWakesTheWaiter)
{
    HANDLE s = CreateSemaphoreA(nullptr, 0, 4, nullptr);
    std::thread releaser([s] {
        // Gives the main thread time to block first. A release that came earlier would stay in the
        // count, so the wait succeeds in either order.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ReleaseSemaphore(s, 1, nullptr);
    });
    EXPECT_EQ(WaitForSingleObject(s, INFINITE), WAIT_OBJECT_0);
    // The wait can return while the releaser is still inside ReleaseSemaphore, so the handle is
    // closed only after the join.
    releaser.join();
    CloseHandle(s);
}

namespace {
std::atomic<bool> g_letGo{false};
unsigned WaitsForLetGo(void* ran)
{
    // Counted before the loop, so the counter tells that the thread started, not that it finished.
    static_cast<std::atomic<int>*>(ran)->fetch_add(1);
    while (!g_letGo.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 7;
}
}  // namespace

TEST(Thread, RunsAndCanBeWaitedFor)
{
    std::atomic<int> ran{0};
    unsigned id = 0;
    HANDLE t = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WaitsForLetGo, &ran, 0, &id));
    ASSERT_NE(t, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(WaitForSingleObject(t, 20), WAIT_TIMEOUT);
    g_letGo = true;
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(ran.load(), 1);
    EXPECT_TRUE(CloseHandle(t));
    EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_FAILED);
    // A suspended start is not offered.
    EXPECT_EQ(_beginthreadex(nullptr, 0, WaitsForLetGo, &ran, 4, nullptr), 0u);
}

namespace {
unsigned ReturnsStillActive(void*)
{
    while (!g_letGo.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return STILL_ACTIVE;
}
}  // namespace

TEST(Thread, ItsExitCodeReadsStillActiveUntilItEndsAndOnlyAWaitTellsTheEndForCertain)
{
    // An earlier test may have left the flag true, and the worker would then end before the checks
    // on a running thread.
    g_letGo = false;
    HANDLE t = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ReturnsStillActive, nullptr, 0, nullptr));
    ASSERT_NE(t, nullptr);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_TIMEOUT);
    g_letGo = true;
    // The thread's own 259 looks like a thread still running; the wait does not.
    while (WaitForSingleObject(t, 0) == WAIT_TIMEOUT) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // The handle is still open here, so the null pointer alone causes the refusal.
    EXPECT_FALSE(GetExitCodeThread(t, nullptr));
    EXPECT_TRUE(CloseHandle(t));
    EXPECT_FALSE(GetExitCodeThread(t, &code));

    std::atomic<int> ran{0};
    HANDLE done = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WaitsForLetGo, &ran, 0, nullptr));
    ASSERT_NE(done, nullptr);
    // The flag is still true, so this worker returns 7 without being held.
    EXPECT_EQ(WaitForSingleObject(done, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(done, &code));
    EXPECT_EQ(code, 7u);
    CloseHandle(done);
}

TEST(Thread, AStartTheSystemRefusesAnswersWithNoHandleAndRunsNothing)
{
    std::atomic<int> ran{0};
    g_letGo = true;
    platform_testing::FailThreadStarts(1);
    EXPECT_EQ(_beginthreadex(nullptr, 0, WaitsForLetGo, &ran, 0, nullptr), 0u);
    // Leaves time for a wrongly started thread to count itself before the zero is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ran.load(), 0);
    // The next start is the system's own again.
    HANDLE t = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WaitsForLetGo, &ran, 0, nullptr));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(ran.load(), 1);
    CloseHandle(t);
}
