// Apart from MenuInput.h: the mouse stand-in's header cannot share a
// translation unit with the sound headers.
#include <vector>

#include "platform/dinput/DirectInput.h"
#include "platform/win32/Win32Testing.h"

void HoldInputs(const std::vector<int>& inputs)
{
    constexpr int MOUSE_LEFT_BUTTON = 0x1000;  // as in MenuTicks.h
    platform_testing::ClearKeyboard();
    for (int b = 0; b < 3; ++b) platform_testing::InjectMouseButton(b, false);
    for (int input : inputs) {
        if (input >= MOUSE_LEFT_BUTTON) platform_testing::InjectMouseButton(input - MOUSE_LEFT_BUTTON, true);
        else platform_testing::SetKeyDown(input, true);
    }
}
