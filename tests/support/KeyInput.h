// One tick's input as the frame step reads it: these virtual keys down and
// every other key up, the devices polled, the tick run, the input frame ended.
#pragma once

#include <vector>

#include "engine/input/Controls.h"
#include "platform/win32/Win32Testing.h"

template <typename Update>
auto TickWithKeys(const std::vector<int>& keys, Update update)
{
    platform_testing::ClearKeyboard();
    for (int key : keys) platform_testing::SetKeyDown(key, true);
    Controls::Instance()->Poll();
    const auto result = update();
    Controls::Instance()->EndFrame();
    return result;
}

// Controls for a test of one menu, and the audio it uses let go at the end.
class MenuInput {
public:
    MenuInput();
    ~MenuInput();
    MenuInput(const MenuInput&) = delete;
    MenuInput& operator=(const MenuInput&) = delete;
};
