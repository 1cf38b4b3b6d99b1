// The game's control scheme: per-tick queries over InputDevices (menu
// direction, decide, cancel, aim, powers, pause, give up, any key), and the
// only door to the devices for start-up, polling and replays.
#pragma once

#include <cstdint>

#include "engine/input/InputSnapshot.h"
#include "platform/win32/Win32Types.h"

class Controls {
public:
    static Controls* Instance();
    static void DestroyInstance();

    void Init(HWND window);
    void Poll();
    void EndFrame();
    void Reacquire();
    void CopySnapshot(InputSnapshot* destination);
    void ApplySnapshot(const InputSnapshot& snapshot);
    // The recorded inputs read this tick as changes from `earlier` (the last
    // recorded tick) rather than from the previous tick: after a pause, whose
    // ticks a replay does not hold, live play reads them as its replay will.
    void ResumeFrom(const InputSnapshot& earlier);

    std::int32_t MenuDirection();
    std::int32_t PausePressed();
    std::int32_t GiveUpPressed();
    std::int32_t AimRotation();
    std::int32_t PowerSelectStep();
    std::int32_t AnyInput();
    std::int32_t AnyKey();
    std::int32_t LiveKeyDuringReplay();
    PressCode DecideState();
    PressCode CancelState();
    PressCode MiddleButtonOrPower1KeyState();
    PressCode Power1KeyState();
    PressCode Power2KeyState();
    PressCode Power3KeyState();

private:
    Controls() = default;
    InputSnapshot liveSnapshot_ = {};
};
