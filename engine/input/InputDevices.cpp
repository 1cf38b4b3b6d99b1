/*
 * Reads the mouse through DirectInput and the keyboard through Windows, and derives presses by
 * comparing each current state with the previous one. Poll fills the current state and the
 * snapshot that replays record; EndFrame then moves the keyboard state to previous, while the
 * mouse state moves at the start of the next Poll. ApplySnapshot and CompareWith overwrite parts
 * of these states, so they have to follow Poll.
 */
#include "engine/input/InputDevices.h"

#include <cstring>

#include "platform/win32/Win32.h"

namespace {

InputDevices* g_inputDevices = nullptr;

// A device that keeps reporting lost input must not hang the tick.
constexpr int MAX_REACQUIRE_ATTEMPTS = 8;

}  // namespace

InputDevices* InputDevices::Instance()
{
    if (g_inputDevices == nullptr) g_inputDevices = new InputDevices();
    return g_inputDevices;
}

void InputDevices::DestroyInstance()
{
    InputDevices* self = g_inputDevices;
    if (self == nullptr) return;
    if (self->directInput_ != nullptr) {
        if (self->mouse_ != nullptr) {
            self->mouse_->Unacquire();
            self->mouse_->Release();
            self->mouse_ = nullptr;
        }
        self->directInput_->Release();
        self->directInput_ = nullptr;
    }
    delete self;
    g_inputDevices = nullptr;
}

void InputDevices::Init(HWND window)
{
    void* created = nullptr;
    if (FAILED(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A, &created,
                                  nullptr))) {
        directInput_ = nullptr;
        return;
    }
    directInput_ = static_cast<IDirectInput8A*>(created);
    CreateMouse(window);
}

int InputDevices::CreateMouse(HWND window)
{
    if (FAILED(directInput_->CreateDevice(GUID_SysMouse, &mouse_, nullptr))) {
        mouse_ = nullptr;
        return 0;
    }
    // DirectInput wants the data format and the cooperative level set before the device is
    // acquired.
    if (FAILED(mouse_->SetDataFormat(&c_dfDIMouse2)) ||
        FAILED(mouse_->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND))) {
        // A half-made device is of no use: let it go rather than keep failing on it.
        mouse_->Release();
        mouse_ = nullptr;
        return 0;
    }
    // May fail while the window is not in the foreground; PollMouse tries again whenever a read
    // fails.
    mouse_->Acquire();
    return 1;
}

void InputDevices::Acquire()
{
    if (directInput_ != nullptr && mouse_ != nullptr) mouse_->Acquire();
}

void InputDevices::Poll()
{
    PollMouse();
    DeriveMouse();
    ReadKeyboard();
}

void InputDevices::PollMouse()
{
    previousMouse_ = currentMouse_;
    currentMouse_ = {};
    if (mouse_ == nullptr) return;
    if (FAILED(mouse_->GetDeviceState(sizeof(DIMOUSESTATE2), &currentMouse_))) {
        // A failed read counts as no movement and no buttons. Even if the mouse is regained below,
        // it is not read again until the next tick.
        currentMouse_ = {};
        HRESULT result = mouse_->Acquire();
        for (int attempt = 1; result == DIERR_INPUTLOST && attempt < MAX_REACQUIRE_ATTEMPTS; ++attempt) {
            result = mouse_->Acquire();
        }
        if (result == DIERR_OTHERAPPHASPRIO || result == DIERR_NOTACQUIRED) {
            std::memset(&snapshot_, 0, sizeof(DIMOUSESTATE2));
            return;
        }
    }
    // Relies on InputSnapshot beginning with the same bytes as DIMOUSESTATE2, as do the other
    // copies between the two.
    std::memcpy(&snapshot_, &currentMouse_, sizeof(DIMOUSESTATE2));
}

void InputDevices::DeriveMouse()
{
    axisX = currentMouse_.lX;
    axisY = currentMouse_.lY;
    axisZ = currentMouse_.lZ;
}

void InputDevices::ReadKeyboard()
{
    // This state follows the messages the calling thread has taken from its queue, so the message
    // loop has to keep running.
    GetKeyboardState(currentKeys_);
    for (int i = 0; i < SNAPSHOT_KEY_COUNT; ++i) snapshot_.keys[i] = currentKeys_[SNAPSHOT_KEYS[i]];
}

void InputDevices::EndFrame()
{
    axisX = axisY = axisZ = 0;
    std::memcpy(previousKeys_, currentKeys_, sizeof currentKeys_);
    std::memset(currentKeys_, 0, sizeof currentKeys_);
}

PressCode InputDevices::KeyState(std::uint8_t virtualKey) const
{
    return PressCodeOf(previousKeys_[virtualKey], currentKeys_[virtualKey]);
}

PressCode InputDevices::LeftButtonState() const
{
    return PressCodeOf(previousMouse_.rgbButtons[0], currentMouse_.rgbButtons[0]);
}

PressCode InputDevices::RightButtonState() const
{
    return PressCodeOf(previousMouse_.rgbButtons[1], currentMouse_.rgbButtons[1]);
}

PressCode InputDevices::MiddleButtonState() const
{
    return PressCodeOf(previousMouse_.rgbButtons[2], currentMouse_.rgbButtons[2]);
}

void InputDevices::CopySnapshot(InputSnapshot* destination) const
{
    if (destination != nullptr) *destination = snapshot_;
}

// During playback each recorded key compares its byte on this tick with its
// byte on the previous played tick, as live play compared the keyboards.
void InputDevices::ApplySnapshot(const InputSnapshot& s)
{
    for (int i = 0; i < SNAPSHOT_KEY_COUNT; ++i) {
        const int vk = SNAPSHOT_KEYS[i];
        currentKeys_[vk] = s.keys[i];
        // Has to be read before the next line replaces it with this tick's byte.
        previousKeys_[vk] = lastAppliedKeys_[i];
        lastAppliedKeys_[i] = s.keys[i];
    }
    // previousMouse_ needs no write: PollMouse has just moved the last replayed state into it.
    std::memcpy(&currentMouse_, &s, sizeof(DIMOUSESTATE2));
    DeriveMouse();
}

void InputDevices::CompareWith(const InputSnapshot& earlier)
{
    // Only the previous side changes, so a key down both in earlier and now reads as held, not
    // newly pressed.
    for (int i = 0; i < SNAPSHOT_KEY_COUNT; ++i) previousKeys_[SNAPSHOT_KEYS[i]] = earlier.keys[i];
    std::memcpy(&previousMouse_, &earlier, sizeof(DIMOUSESTATE2));
}
