// Threads and semaphores with the Windows semantics the game relies on.
// Our own declarations, implemented on the C++ standard library.
#pragma once

#include <cstdint>

#include "platform/win32/Win32Types.h"

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000u;
constexpr DWORD WAIT_TIMEOUT = 0x00000102u;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD STILL_ACTIVE = 259;

// A counting semaphore: a wait takes one count, a release gives counts back.
// A release that would raise the count above the maximum fails and changes
// nothing. Releases may come from any thread, the audio thread included.
HANDLE CreateSemaphoreA(void* attributes, LONG initialCount, LONG maximumCount, const char* name);
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount);

// Waits for a semaphore count or for a thread to end. WAIT_OBJECT_0 when the
// object was signalled, WAIT_TIMEOUT when the time ran out, WAIT_FAILED for a
// handle that is not open.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// A thread's exit code once it has ended, STILL_ACTIVE while it runs. A
// thread may itself return 259, so only a wait tells for certain that it ended.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

// Closes a semaphore or thread handle. A thread that still runs goes on.
BOOL CloseHandle(HANDLE handle);

// Starts a thread at once; the thread ends when its function returns. Returns
// the thread's handle, or 0 on failure: a suspended start (not offered) or a
// system that cannot start another thread.
std::uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* argument,
                              unsigned initFlags, unsigned* threadId);
