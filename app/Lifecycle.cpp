/*
 * Pauses and resumes the engine as the application loses and gains the foreground, and tears the
 * managers down once at the end. Both paths reach the managers through their singletons and leave
 * marks in the shared ShellState. The message loop reads active there to decide whether to step
 * the game, and shutDown keeps both the loop and the window procedure away from managers that no
 * longer exist.
 */
#include "app/Lifecycle.h"

#include "app/Shell.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/OverlayAnimationLibrary.h"
#include "engine/audio/MusicManager.h"
#include "engine/audio/SoundEffects.h"
#include "engine/files/PackedFile.h"
#include "engine/files/ResourceLoader.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "engine/input/Controls.h"
#include "engine/input/FrameTimer.h"
#include "engine/input/MouseState.h"
#include "game/flow/Game.h"
#include "game/flow/GameConfig.h"

namespace {

void Trace(const char* step)
{
    if (Shell().trace) Shell().trace(step);
}

}  // namespace

void OnActivateApp(WPARAM wParam)
{
    Shell().active = static_cast<std::uint32_t>(wParam);
    if (wParam != 0) {
        FrameTimer::Instance()->Reset();
        MusicManager::Instance()->OnActivate();
        Controls::Instance()->Reacquire();
        Game::Instance()->paused = 0;
        Game::Instance()->ResetFrameClock();
    } else {
        FrameTimer::Instance()->Suspend();
        MusicManager::Instance()->OnDeactivate();
        Game::Instance()->paused = 1;
    }
}

// The save is written first, while every manager still exists; the texture
// cache goes before the device that owns its textures, the device before the
// sound.
void ShutDown()
{
    ShellState& shell = Shell();
    if (shell.shutDown) return;
    // Set before the first manager goes, so a WM_DESTROY that arrives during or after the steps
    // below cannot run them a second time.
    shell.shutDown = true;

    Trace("save");
    Game::Instance()->SaveToFile();
    Trace("packed files");
    PackedFile::DestroyInstance();
    Trace("music");
    MusicManager::Instance()->StopAll();
    MusicManager::DestroyInstance();
    Trace("mouse state");
    MouseState::DestroyInstance();
    Trace("controls");
    Controls::DestroyInstance();
    Trace("settings");
    GameConfig::DestroyInstance();
    Trace("animations");
    AnimationLibrary::DestroyInstance();
    Trace("overlays");
    OverlayAnimationLibrary::DestroyInstance();
    Trace("game");
    Game::DestroyInstance();
    Trace("textures");
    TextureManager::DestroyInstance();
    Trace("graphics");
    Graphics::Instance()->Shutdown();
    Trace("sound");
    SoundEffects::Instance()->Shutdown();
    Trace("resources");
    ResourceLoader::DestroyInstance();
    Trace("frame timer");
    FrameTimer::DestroyInstance();
    Trace("quit");
    // Puts WM_QUIT in the queue; RunMessageLoopOnce then sees GetMessageA return 0 and hands this
    // 0 back as the exit code.
    PostQuitMessage(0);
}
