// Semaphores and threads behind opaque handles. Every handle names an entry
// of one registry, so a stale or foreign handle fails instead of crashing.
#include "platform/win32/Threads.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/win32/Win32Testing.h"

namespace {

// The count stays between 0 and maximum: creation checks the range, a release refuses to pass the
// maximum, and a wait takes one only when the count is above 0. Both numbers are read and written
// under the mutex once the handle is out.
struct SemaphoreState {
    std::mutex mutex;
    std::condition_variable released;
    LONG count = 0;
    LONG maximum = 0;
};

// Shared by the handle's object and the running thread, so the thread can still record its end
// here after the handle has been closed and the object is gone.
struct ThreadState {
    std::mutex mutex;
    std::condition_variable ended;
    // Goes from false to true once and never back; exitCode means something only after that.
    bool finished = false;
    unsigned exitCode = 0;
};

// What a handle stands for: either semaphore or thread is set, never both, and the functions tell
// the kinds apart by which one is null.
struct KernelObject {
    // As on Windows, letting go of a thread's handle does not end the thread,
    // also when the registry goes at process exit.
    ~KernelObject()
    {
        // Destroying a std::thread that is still joinable would end the whole process through
        // std::terminate.
        if (runner.joinable()) runner.detach();
    }
    std::shared_ptr<SemaphoreState> semaphore;
    std::shared_ptr<ThreadState> thread;
    std::thread runner;
};

// The mutex guards the map and both counters, but not the state inside an object, which has its
// own mutex. It is held only for short lookups and updates, never during a wait or a join.
struct Registry {
    std::mutex mutex;
    std::map<HANDLE, std::shared_ptr<KernelObject>> objects;
    unsigned nextThreadId = 1;
    int failingStarts = 0;  // a test's stand-in for a system out of threads
};

Registry& Objects()
{
    static Registry registry;
    return registry;
}

// Returns shared ownership, so an object that another thread closes in the middle of a wait stays
// alive until that wait returns. Null for a handle that is not in the map.
std::shared_ptr<KernelObject> Find(HANDLE handle)
{
    Registry& registry = Objects();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto it = registry.objects.find(handle);
    return it == registry.objects.end() ? nullptr : it->second;
}

HANDLE Add(std::shared_ptr<KernelObject> object)
{
    // The object's own address serves as the handle, unique among open handles because the map
    // keeps the object alive. It has to be read before the move below empties the pointer.
    HANDLE handle = object.get();
    Registry& registry = Objects();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.objects[handle] = std::move(object);
    return handle;
}

// Waits until ready() holds, with the state's mutex held by the caller's lock.
template <typename Ready>
bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& signal, DWORD milliseconds, Ready ready)
{
    // INFINITE is 0xFFFFFFFF; taken as a number of milliseconds it would run out after about 49.7
    // days. A time of 0 goes to wait_for below and acts as a poll: it reports whether ready()
    // holds without sleeping.
    if (milliseconds == INFINITE) {
        signal.wait(lock, ready);
        return true;
    }
    return signal.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
}

}  // namespace

HANDLE CreateSemaphoreA(void*, LONG initialCount, LONG maximumCount, const char*)
{
    // A maximum of at least 1 and a start within 0..maximum set up the range that the release
    // check builds on.
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) return nullptr;
    auto object = std::make_shared<KernelObject>();
    object->semaphore = std::make_shared<SemaphoreState>();
    object->semaphore->count = initialCount;
    object->semaphore->maximum = maximumCount;
    return Add(std::move(object));
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount)
{
    std::shared_ptr<KernelObject> object = Find(semaphore);
    if (object == nullptr || object->semaphore == nullptr || releaseCount <= 0) return FALSE;
    SemaphoreState& state = *object->semaphore;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // Compares with the room left instead of adding first, so a huge releaseCount cannot
        // overflow. With maximum 5 and count 3, a release of 3 exceeds the room of 2 and fails,
        // leaving the count at 3.
        if (releaseCount > state.maximum - state.count) return FALSE;
        if (previousCount != nullptr) *previousCount = state.count;
        state.count += releaseCount;
    }
    // Wakes all waiters, since one release may give several counts. Those that find the count back
    // at 0 go on waiting.
    state.released.notify_all();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    std::shared_ptr<KernelObject> object = Find(handle);
    if (object == nullptr) return WAIT_FAILED;
    if (object->semaphore != nullptr) {
        SemaphoreState& state = *object->semaphore;
        std::unique_lock<std::mutex> lock(state.mutex);
        if (!WaitUntil(lock, state.released, milliseconds, [&state] { return state.count > 0; })) return WAIT_TIMEOUT;
        // Still under the lock that saw count > 0, so two waiters cannot take the same count.
        state.count -= 1;
        return WAIT_OBJECT_0;
    }
    // An object without a semaphore came from _beginthreadex, so its thread state is set.
    ThreadState& state = *object->thread;
    std::unique_lock<std::mutex> lock(state.mutex);
    // Unlike a semaphore count, the end of a thread is not used up: each later wait succeeds at
    // once.
    return WaitUntil(lock, state.ended, milliseconds, [&state] { return state.finished; }) ? WAIT_OBJECT_0
                                                                                          : WAIT_TIMEOUT;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode)
{
    std::shared_ptr<KernelObject> object = Find(thread);
    if (object == nullptr || object->thread == nullptr || exitCode == nullptr) return FALSE;
    ThreadState& state = *object->thread;
    std::lock_guard<std::mutex> lock(state.mutex);
    *exitCode = state.finished ? state.exitCode : STILL_ACTIVE;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle)
{
    std::shared_ptr<KernelObject> object;
    {
        Registry& registry = Objects();
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto it = registry.objects.find(handle);
        if (it == registry.objects.end()) return FALSE;
        // The object leaves the map under the lock, but the join below and the last release happen
        // after it is dropped, so other handles stay usable meanwhile.
        object = std::move(it->second);
        registry.objects.erase(it);
    }
    if (object->runner.joinable()) {
        bool finished = false;
        {
            std::lock_guard<std::mutex> lock(object->thread->mutex);
            finished = object->thread->finished;
        }
        // Once finished is set, the thread has only its notification and exit left, so the join is
        // short. A running thread is detached instead of holding up the caller, and a thread can
        // never join itself.
        if (finished && object->runner.get_id() != std::this_thread::get_id()) object->runner.join();
        else object->runner.detach();
    }
    return TRUE;
}

std::uintptr_t _beginthreadex(void*, unsigned, unsigned (*start)(void*), void* argument, unsigned initFlags,
                              unsigned* threadId)
{
    // The only flag value taken is 0, a start at once.
    if (start == nullptr || initFlags != 0) return 0;
    auto object = std::make_shared<KernelObject>();
    object->thread = std::make_shared<ThreadState>();
    // The thread gets its own reference to the state and none to the object, so it does not depend
    // on the handle staying open.
    std::shared_ptr<ThreadState> state = object->thread;
    bool refused = false;
    {
        Registry& registry = Objects();
        std::lock_guard<std::mutex> lock(registry.mutex);
        if (registry.failingStarts > 0) {
            registry.failingStarts -= 1;
            refused = true;
        }
        // The id is a running number from 1, not the system's thread id. It is written before the
        // thread starts, and a refused start uses one up too.
        if (threadId != nullptr) *threadId = registry.nextThreadId;
        registry.nextThreadId += 1;
    }
    // A system that cannot start another thread answers with no handle, as
    // the call does on Windows; the caller takes its path without the thread.
    try {
        // Takes the same path through the catch as a real failure of std::thread. The object was
        // not yet registered, so nothing is left behind.
        if (refused) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        object->runner = std::thread([start, argument, state] {
            const unsigned code = start(argument);
            {
                // Code and flag change together under the mutex, so whoever sees finished also
                // sees the right exit code.
                std::lock_guard<std::mutex> lock(state->mutex);
                state->exitCode = code;
                state->finished = true;
            }
            state->ended.notify_all();
        });
    } catch (const std::system_error&) {
        return 0;
    }
    return reinterpret_cast<std::uintptr_t>(Add(std::move(object)));
}

namespace platform_testing {

void FailThreadStarts(int count)
{
    Registry& registry = Objects();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.failingStarts = count;
}

}  // namespace platform_testing
