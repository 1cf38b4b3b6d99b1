// The player's input, sampled once per tick: the mouse through DirectInput and
// the keyboard through the keyboard-state array, with the previous tick kept
// for press codes, and the tick's InputSnapshot for replays.
// Reached only through Controls.
#pragma once

#include <cstdint>

#include "engine/input/InputSnapshot.h"
#include "platform/dinput/DirectInput.h"

class InputDevices {
public:
    static InputDevices* Instance();
    static void DestroyInstance();

    void Init(HWND window);
    int CreateMouse(HWND window);
    void Acquire();
    void Poll();
    void EndFrame();

    PressCode KeyState(std::uint8_t virtualKey) const;
    PressCode LeftButtonState() const;
    PressCode RightButtonState() const;
    PressCode MiddleButtonState() const;

    void CopySnapshot(InputSnapshot* destination) const;
    void ApplySnapshot(const InputSnapshot& snapshot);
    // This tick's press codes of the recorded keys and buttons compare with
    // `earlier` in place of the previous tick.
    void CompareWith(const InputSnapshot& earlier);
    const InputSnapshot& Snapshot() const { return snapshot_; }

    // This tick's movement as the queries read it (cleared by EndFrame).
    std::int32_t axisX = 0;
    std::int32_t axisY = 0;
    std::int32_t axisZ = 0;

private:
    InputDevices() = default;
    ~InputDevices() = default;
    void PollMouse();
    void DeriveMouse();
    void ReadKeyboard();

    IDirectInput8A* directInput_ = nullptr;
    IDirectInputDevice8A* mouse_ = nullptr;
    std::uint8_t currentKeys_[256] = {};
    std::uint8_t previousKeys_[256] = {};
    DIMOUSESTATE2 currentMouse_ = {};
    DIMOUSESTATE2 previousMouse_ = {};
    InputSnapshot snapshot_ = {};
    std::uint8_t lastAppliedKeys_[SNAPSHOT_KEY_COUNT] = {};
};
