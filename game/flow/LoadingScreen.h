// The loading screen: the main thread loads the play screen's animations
// while a second thread advances and draws the eyecatch every 34 ms.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

inline constexpr const char* EYECATCH_ANIMATION = "TQ_アイキャッチ.pg8";

// Everything the play screen shows, loaded before play so that it never
// stalls on a first use.
constexpr int PLAY_ANIMATION_COUNT = 59;
extern const char* const PLAY_ANIMATIONS[PLAY_ANIMATION_COUNT];

// While a loading screen runs, the animation library, the texture cache,
// the resource loader, the sound effects, the sprite renderer and the device
// serve two threads: the loading thread holds this lock for each
// advance-and-draw, the main thread for each load.
std::mutex& LoadingLock();

// The loading thread: until the flag has dropped and the eyecatch stands at
// its last frame, it advances the eyecatch and draws the screen every 34 ms.
unsigned LoadingThreadProc(void* loadingFlag);

namespace loading_testing {
// Each load of the preload takes this much longer (outside the lock); zero
// puts it back.
void SetLoadDelay(std::chrono::milliseconds delay);
// Called on the loading thread after each of its draws, with the lock held.
void SetFrameObserver(std::function<void()> observer);
}  // namespace loading_testing
