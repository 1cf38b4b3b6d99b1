// Start-up in its fixed order, then the message loop.
#include "app/Shell.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/audio/SoundEffects.h"
#include "engine/graphics/Graphics.h"
#include "engine/input/Controls.h"
#include "engine/input/FrameTimer.h"
#include "engine/input/MouseState.h"
#include "game/flow/Game.h"
#include "game/play/PlayField.h"
#include "platform/crt/Random.h"
#include "platform/winmm/Time.h"

namespace {

// Brings up the window, mouse, save data, graphics, controls and sound in turn, then pumps
// messages until WM_QUIT, whose code becomes the return value. A pass of the loop handles one
// message, steps the game once or sleeps, so the game advances only while the queue is empty. The
// shared ShellState carries the window handle, the flags that gate stepping and the trace
// callbacks. A step sits between two snapshots of the game, and their differences go to the
// callbacks.
constexpr const char* DAMAGED_SAVE_CAPTION = "VSK-ERROR";
constexpr const char* DAMAGED_SAVE_TEXT =
    "データファイルが破損している可能性があります。\n"
    "以前のデータファイルをvsk1000.oldに変更します。\n"
    "\n"
    "データを初期化して開始します。";

// Reports the back buffer's size when it differs from the one reported last.
void TraceBackBuffer(ShellState& shell)
{
    if (!shell.backBufferTrace || g_device == nullptr) return;
    IDirect3DSurface8* back = nullptr;
    if (FAILED(g_device->GetBackBuffer(0, 0, &back)) || back == nullptr) return;
    D3DSURFACE_DESC desc{};
    const bool known = SUCCEEDED(back->GetDesc(&desc));
    // GetBackBuffer added a reference; one kept here would make a later device Reset fail.
    back->Release();
    if (!known || (desc.Width == shell.tracedWidth && desc.Height == shell.tracedHeight)) return;
    shell.tracedWidth = desc.Width;
    shell.tracedHeight = desc.Height;
    shell.backBufferTrace(desc.Width, desc.Height);
}

// What the trace compares across a frame step.
struct StepView {
    std::int32_t state;
    std::int32_t phase;
    bool inMode;     // world mode or marathon
    bool fieldRuns;  // those or the attract demo
    std::int32_t playState;
    std::int32_t paused;
};

// Copies the values out, so the result still holds the old ones after the game steps. The play
// field is looked up only in a mode that runs it and with a play or pause callback set; otherwise
// both its values read 0.
StepView ViewOf(const ShellState& shell, const Game& game)
{
    const bool inMode = game.state == WorldMode || game.state == Marathon;
    const bool fieldRuns = inMode || game.state == DemoPlay;
    const bool watched = shell.playTrace || shell.pauseTrace;
    const PlayField* field = fieldRuns && watched ? PlayField::Instance() : nullptr;
    return {game.state, game.modePhase, inMode, fieldRuns, field ? field->state : 0, field ? field->paused : 0};
}

void TraceStep(ShellState& shell, const StepView& before, const StepView& after)
{
    if (shell.stateTrace && after.state != before.state) shell.stateTrace(after.state);
    // A change of state counts as well: going from world mode to marathon with phase 2 in both
    // still reports 2.
    if (shell.phaseTrace && after.inMode && (after.phase != before.phase || after.state != before.state)) {
        shell.phaseTrace(after.phase);
    }
    // A view taken outside these modes holds placeholder zeros, so comparing against it would
    // report changes that never happened.
    if (!before.fieldRuns || !after.fieldRuns) return;
    if (shell.playTrace && after.playState != before.playState) shell.playTrace(after.playState);
    if (shell.pauseTrace && after.paused != before.paused) shell.pauseTrace(after.paused);
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, char*, int showCommand)
{
    ShellState& shell = Shell();
    GameSrand(timeGetTime());
    CoInitialize(nullptr);
    // Returning early leaves started false, which main turns into EXIT_FAILURE despite the 0.
    if (!CreateMainWindow(instance, showCommand)) {
        PostQuitMessage(0);
        return 0;
    }
    MouseState::Instance()->Init(shell.mainWindow);

    Game* game = Game::Instance();
    if (game->LoadFromFile() == 0) {
        MessageBoxA(nullptr, DAMAGED_SAVE_TEXT, DAMAGED_SAVE_CAPTION, MB_OK);
        game->ResetSaveData();
    }
    // Read after a possible reset, so the window mode comes from the data actually in use.
    shell.startedWindowed = game->saveData.windowed;

    if (Graphics::Instance()->Create(shell.mainWindow, shell.startedWindowed) != 0) {
        PostQuitMessage(0);
        return 0;
    }
    Controls::Instance()->Init(shell.mainWindow);
    SoundEffects::Instance()->Init(shell.mainWindow);
    ShowWindow(shell.mainWindow, SW_SHOW);
    game->Begin();
    AnimationLibrary::Instance()->Start(CREDIT_LOGO_ANIMATION);
    FrameTimer::Instance()->Reset();
    shell.started = true;
    return RunMessageLoop();
}

LoopAction RunMessageLoopOnce(int* exitCode)
{
    ShellState& shell = Shell();
    MSG msg{};
    // The peek leaves the message queued, so GetMessageA below finds one at once and its zero
    // return marks WM_QUIT.
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            if (exitCode != nullptr) *exitCode = static_cast<int>(msg.wParam);
            return LoopAction::Quit;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        return LoopAction::Dispatched;
    }
    // In full screen the game stands still while inactive; started in a
    // window it keeps stepping, paused.
    if (!shell.shutDown && (shell.active != 0 || shell.startedWindowed != 0)) {
        Game* game = Game::Instance();
        const StepView before = ViewOf(shell, *game);
        // Posted, not sent: the window procedure sees it on a later pass, after this step has been
        // traced.
        if (game->Step() == 0) PostMessageA(shell.mainWindow, WM_DESTROY, 0, 0);
        TraceStep(shell, before, ViewOf(shell, *game));
        TraceBackBuffer(shell);
        return LoopAction::Stepped;
    }
    WaitMessage();
    return LoopAction::Waited;
}

int RunMessageLoop()
{
    int exitCode = 0;
    while (RunMessageLoopOnce(&exitCode) != LoopAction::Quit) {
    }
    return exitCode;
}
