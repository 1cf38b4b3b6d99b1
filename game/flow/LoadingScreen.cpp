#include "game/flow/LoadingScreen.h"

#include <thread>

#include "engine/animation/AnimationLibrary.h"
#include "engine/graphics/Graphics.h"
#include "engine/input/FrameTimer.h"
#include "game/flow/Game.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Win32.h"

// Names 12 and 13 carry a full-width one, 14 and 15 an ASCII two.
const char* const PLAY_ANIMATIONS[PLAY_ANIMATION_COUNT] = {
    "クリアー時演出.pg8",
    "TQ_アナ_ready_go.pg8",
    "TQ_アナ_timeup.pg8",
    "TQ_アナ_gameover.pg8",
    "TQ_アナ_clear_newrecord.pg8",
    "TQ_アナ_clear.pg8",
    "TQ_アナ_pass_mark.pg8",
    "TQ_黒穴.pg8",
    "TQ_白穴.pg8",
    "TQ_黒穴吸い込まれる.pg8",
    "TQ_白穴吐き出す.pg8",
    "TQ_Ｘブロック１接触.pg8",
    "TQ_Ｘブロック１通常.pg8",
    "TQ_Ｘブロック2接触.pg8",
    "TQ_Ｘブロック2通常.pg8",
    "TQ_バンパー当たった.pg8",
    "TQ_チェッカー通常.pg8",
    "TQ_チェッカー通過.pg8",
    "TQ_ゴールゲート開放.pg8",
    "TQ_ゴールゲート閉鎖.pg8",
    "TQ_一通右から左.pg8",
    "TQ_一通下から上.pg8",
    "TQ_一通左から右.pg8",
    "TQ_一通上から下.pg8",
    "TQ_通行禁止Ａ.pg8",
    "TQ_通行禁止Ｂ.pg8",
    "TQ_通行禁止Ｃ.pg8",
    "TQ_通行禁止Ｄ.pg8",
    "TQ_選択パワー表示ＯＮ時.pg8",
    "0a.pg8",
    "1a.pg8",
    "2a.pg8",
    "3a.pg8",
    "4a.pg8",
    "5a.pg8",
    "6a.pg8",
    "7a.pg8",
    "8a.pg8",
    "9a.pg8",
    "TQ_マップ上の自分.pg8",
    "TQ_爆弾使用.pg8",
    "TQ_ストックボム.pg8",
    "TQ_MESタイムP3.pg8",
    "TQ_MESタイムP5.pg8",
    "TQ_MESタイムM1.pg8",
    "TQ_MESタイムM3.pg8",
    "TQ_MESパワーP3.pg8",
    "TQ_MESボムP1.pg8",
    "TQ_MESボムM1.pg8",
    "TQ_MESラッキー.pg8",
    "TQ_ボムゲージＭＡＸ.pg8",
    "TQ_自分パワー使用.pg8",
    "TQ_自分ダメージ.pg8",
    "TQ_自分通常バック.pg8",
    "TQ_自分ダメージバック.pg8",
    "TQ_自分パワー使用バック.pg8",
    "TQ_自分バリアー緑.pg8",
    "TQ_自分バリアー黄.pg8",
    "TQ_自分バリアー赤.pg8",
};

namespace {

constexpr DWORD LOADING_FRAME_MS = 34;
constexpr DWORD LOADING_POLL_MS = 50;

std::atomic<int> g_loading{0};
std::chrono::milliseconds g_loadDelay{0};
std::function<void()> g_frameObserver;

}  // namespace

// Built on first use and shared by both threads. It is not recursive, so code that already holds
// it, the frame observer included, must not lock it again.
std::mutex& LoadingLock()
{
    static std::mutex lock;
    return lock;
}

unsigned LoadingThreadProc(void* loadingFlag)
{
    const auto* loading = static_cast<const std::atomic<int>*>(loadingFlag);
    AnimationLibrary* animations = AnimationLibrary::Instance();
    for (;;) {
        {
            // The end test looks the eyecatch up in the map the loads insert into.
            std::lock_guard<std::mutex> hold(LoadingLock());
            if (loading->load() != 1 && animations->IsAtEnd(EYECATCH_ANIMATION)) return 0;
            animations->Advance(EYECATCH_ANIMATION, 1);
            Graphics::Instance()->sprites.drawEnabled = 1;
            Game::Instance()->Draw();
            if (g_frameObserver) g_frameObserver();
        }
        // Sleeps with the lock released, which leaves the main thread room to get its loads in.
        // The real period is 34 ms plus the drawing and any wait for the lock.
        Sleep(LOADING_FRAME_MS);
    }
}

void Game::RunLoadingScreen()
{
    g_loading = 1;
    unsigned id = 0;
    loadingThread = _beginthreadex(nullptr, 0, LoadingThreadProc, &g_loading, 0, &id);
    loadingThreadId = id;
    PreloadPlayAnimations();
    g_loading = 0;
    // A thread that could not start leaves the load without a screen.
    if (loadingThread == 0) return;
    HANDLE thread = reinterpret_cast<HANDLE>(loadingThread);
    // Polled, not waited on: the screen ends at the first poll after the
    // thread. The end is asked of the handle, since a thread's own exit code
    // could read as still running.
    do {
        Sleep(LOADING_POLL_MS);
    } while (WaitForSingleObject(thread, 0) == WAIT_TIMEOUT);
    DWORD code = 0;
    if (GetExitCodeThread(thread, &code)) loadingThreadExitCode = code;
    CloseHandle(thread);
    loadingThread = 0;
}

void Game::PreloadPlayAnimations()
{
    {
        std::lock_guard<std::mutex> hold(LoadingLock());
        if (g_device != nullptr) g_device->ResourceManagerDiscardBytes(0);
    }
    AnimationLibrary* animations = AnimationLibrary::Instance();
    for (const char* name : PLAY_ANIMATIONS) {
        {
            // Taken anew for each animation: held across the whole loop, it would freeze the
            // eyecatch until the last load.
            std::lock_guard<std::mutex> hold(LoadingLock());
            animations->Start(name);
        }
        if (g_loadDelay.count() > 0) std::this_thread::sleep_for(g_loadDelay);
    }
    // The loading time is not game time.
    FrameTimer::Instance()->Reset();
}

namespace loading_testing {

void SetLoadDelay(std::chrono::milliseconds delay) { g_loadDelay = delay; }
void SetFrameObserver(std::function<void()> observer) { g_frameObserver = std::move(observer); }

}  // namespace loading_testing
