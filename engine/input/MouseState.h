// The mouse as the window's messages report it. Written by the window
// procedure only; the game reads its input through Controls.
#pragma once

#include <cstdint>

#include "platform/win32/Win32Types.h"

class MouseState {
public:
    static MouseState* Instance();
    static void DestroyInstance();

    void Init(HWND window);
    void SetWheel(short delta);

    HWND window = nullptr;
    std::uint32_t leftReleased = 0;
    std::uint32_t rightReleased = 0;
    std::uint32_t middleReleased = 0;
    std::uint32_t leftHeld = 0;
    std::uint32_t rightHeld = 0;
    std::uint32_t middleHeld = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    POINT screenPosition = {0, 0};
    std::uint32_t leftClicked = 0;
    std::uint32_t outsideClient = 1;
    std::int32_t wheel = 0;

private:
    MouseState();
};
