/*
 * Starts a menu test with no keys down and fresh controls, and stops the music before destroying
 * its manager.
 */
#include "tests/support/KeyInput.h"

#include "engine/audio/MusicManager.h"
#include "engine/audio/SoundEffects.h"

MenuInput::MenuInput()
{
    platform_testing::ClearKeyboard();
    Controls::Instance()->Init(nullptr);
}

MenuInput::~MenuInput()
{
    platform_testing::ClearKeyboard();
    MusicManager::Instance()->StopAll();
    MusicManager::DestroyInstance();
    SoundEffects::Instance()->Shutdown();
    Controls::DestroyInstance();
}
