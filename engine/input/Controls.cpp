/*
 * Answers the game's questions about input by combining key, button and axis states that
 * InputDevices holds for the current tick. The queries belong between Poll and EndFrame, because
 * EndFrame clears the keys and movement they read. In playback ApplySnapshot comes after Poll and
 * replaces the live state, which is set aside for LiveKeyDuringReplay. Most queries leave no
 * trace, but MenuDirection adds to a sum shared by its callers.
 */
#include "engine/input/Controls.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/input/InputDevices.h"

namespace {

Controls* g_controls = nullptr;

// Shared by every screen that asks for a menu step; slow mouse movement adds
// up across ticks and screens.
std::int32_t g_menuDirectionSum = 0;

constexpr std::uint8_t KEY_ESCAPE = 0x1B;
constexpr std::uint8_t KEY_LEFT = 0x25;
constexpr std::uint8_t KEY_UP = 0x26;
constexpr std::uint8_t KEY_RIGHT = 0x27;
constexpr std::uint8_t KEY_DOWN = 0x28;
constexpr std::uint8_t KEY_C = 0x43;
constexpr std::uint8_t KEY_G = 0x47;
constexpr std::uint8_t KEY_P = 0x50;
constexpr std::uint8_t KEY_X = 0x58;
constexpr std::uint8_t KEY_Z = 0x5A;
constexpr std::uint8_t KEY_LSHIFT = 0xA0;
constexpr std::uint8_t KEY_RSHIFT = 0xA1;

InputDevices& Devices() { return *InputDevices::Instance(); }

PressCode Code(std::uint8_t key) { return Devices().KeyState(key); }

bool ShiftDown() { return ((Code(KEY_LSHIFT) | Code(KEY_RSHIFT)) & 3) != 0; }

// Movement read from a replay file can be anything: sums stay in range.
std::int32_t Clamped(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

Controls* Controls::Instance()
{
    if (g_controls == nullptr) g_controls = new Controls();
    return g_controls;
}

void Controls::DestroyInstance()
{
    if (g_controls == nullptr) return;
    // The devices go along with the controls; a later call through Devices() would make a new
    // object that needs Init again.
    InputDevices::DestroyInstance();
    delete g_controls;
    g_controls = nullptr;
}

void Controls::Init(HWND window) { Devices().Init(window); }
void Controls::Poll() { Devices().Poll(); }
void Controls::EndFrame() { Devices().EndFrame(); }
void Controls::Reacquire() { Devices().Acquire(); }
void Controls::CopySnapshot(InputSnapshot* destination) { Devices().CopySnapshot(destination); }

void Controls::ApplySnapshot(const InputSnapshot& snapshot)
{
    // Poll filled this from the real mouse and keyboard. Keeping it lets LiveKeyDuringReplay tell
    // the player's own presses from the replayed ones.
    liveSnapshot_ = Devices().Snapshot();
    Devices().ApplySnapshot(snapshot);
}

void Controls::ResumeFrom(const InputSnapshot& earlier) { Devices().CompareWith(earlier); }

std::int32_t Controls::MenuDirection()
{
    // Movement of 25 a tick sums to 25, 50, then 75, which returns 1 and restarts at 0, dropping
    // the excess; exactly 60 is not yet a step. The mouse goes before the arrow keys. Each call
    // adds axisX, so two calls in one tick count the movement twice.
    const std::int64_t sum = std::int64_t{g_menuDirectionSum} + Devices().axisX;
    if (sum > 60) {
        g_menuDirectionSum = 0;
        return 1;
    }
    if (sum < -60) {
        g_menuDirectionSum = 0;
        return -1;
    }
    g_menuDirectionSum = static_cast<std::int32_t>(sum);
    if (Code(KEY_LEFT) & PRESS_DOWN) return -1;
    return (Code(KEY_RIGHT) & PRESS_DOWN) ? 1 : 0;
}

std::int32_t Controls::PausePressed() { return ((Code(KEY_ESCAPE) | Code(KEY_P)) & PRESS_RELEASED) ? 1 : 0; }

std::int32_t Controls::GiveUpPressed() { return (Code(KEY_G) & PRESS_RELEASED) ? 1 : 0; }

std::int32_t Controls::AimRotation()
{
    // Worked out in 64 bits so that an extreme axisX cannot overflow before Clamped. Shift and
    // right with the mouse at -3 gives 7; both arrows together cancel out.
    const std::int64_t step = ShiftDown() ? 10 : 5;
    std::int64_t rotation = Devices().axisX;
    if (Code(KEY_LEFT) & 3) rotation -= step;
    if (Code(KEY_RIGHT) & 3) rotation += step;
    return Clamped(rotation);
}

std::int32_t Controls::PowerSelectStep()
{
    std::int64_t step = Devices().axisZ;
    // Up and down select power only with shift held, which is when DecideState and CancelState
    // ignore them.
    if (ShiftDown()) {
        if (Code(KEY_DOWN) & 3) step -= 5;
        if (Code(KEY_UP) & 3) step += 5;
    }
    return Clamped(step);
}

std::int32_t Controls::AnyInput()
{
    // The result is a mix of bits, of use only as zero or not zero. Vertical and wheel movement do
    // not count.
    return Devices().axisX | static_cast<std::int32_t>(Code(KEY_DOWN) | Code(KEY_UP) | Code(KEY_LEFT) |
                                                       Code(KEY_RIGHT) | Devices().LeftButtonState() |
                                                       Devices().RightButtonState());
}

std::int32_t Controls::AnyKey()
{
    return static_cast<std::int32_t>(Code(KEY_DOWN) | Code(KEY_UP) | Code(KEY_LEFT) | Code(KEY_RIGHT) |
                                     Devices().LeftButtonState() | Devices().RightButtonState());
}

std::int32_t Controls::LiveKeyDuringReplay()
{
    // Mouse buttons 0-2, Z, X, C and the four arrows of the live input.
    const std::uint8_t watched[] = {liveSnapshot_.buttons[0], liveSnapshot_.buttons[1], liveSnapshot_.buttons[2],
                                    liveSnapshot_.keys[0],    liveSnapshot_.keys[1],    liveSnapshot_.keys[2],
                                    liveSnapshot_.keys[5],    liveSnapshot_.keys[6],    liveSnapshot_.keys[7],
                                    liveSnapshot_.keys[8]};
    for (std::uint8_t byte : watched) {
        // The high bit marks a key or button as down, so this reports holding, not just a fresh
        // press.
        if (byte & 0x80) return 0x80;
    }
    return 0;
}

PressCode Controls::DecideState() { return ShiftDown() ? 0 : (Code(KEY_DOWN) | Devices().LeftButtonState()); }

PressCode Controls::CancelState() { return ShiftDown() ? 0 : (Code(KEY_UP) | Devices().RightButtonState()); }

PressCode Controls::MiddleButtonOrPower1KeyState() { return Devices().MiddleButtonState() | Code(KEY_Z); }
PressCode Controls::Power1KeyState() { return Code(KEY_Z); }
PressCode Controls::Power2KeyState() { return Code(KEY_X); }
PressCode Controls::Power3KeyState() { return Code(KEY_C); }
