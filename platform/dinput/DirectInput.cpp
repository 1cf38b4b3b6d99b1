/*
 * Keeps one process-wide mouse state that SDL events feed and DirectInput-style device objects
 * read. The feed functions add up movement and record buttons; GetDeviceState hands both to the
 * device that holds the mouse and starts the movement count again. A device needs its data format
 * and cooperative level set before Acquire can succeed, and after losing focus it must acquire
 * again. One mutex guards the shared state, and the test functions use the same state to script
 * results and inject input.
 */
#include "platform/dinput/DirectInput.h"

#include <SDL2/SDL.h>

#include <array>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/dinput/MouseFeed.h"
#include "platform/win32/WindowInternal.h"

const GUID IID_IDirectInput8A = {0xBF798031, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// Only the size is carried, and SetDataFormat recognises the format by it.
const DIDATAFORMAT c_dfDIMouse2 = {sizeof(DIMOUSESTATE2)};

namespace {

// The one system mouse behind every device object.
struct SystemMouse {
    // Guards every field below. It is not recursive, so a function holding it must not call
    // another that locks it.
    std::mutex mutex;
    IDirectInputDevice8A* owner = nullptr;  // the device that holds it exclusively
    // Kept apart from owner: losing focus clears this flag but leaves owner set, while Unacquire
    // clears both.
    bool acquired = false;
    bool lost = false;       // focus went away while acquired
    // Movement gathered since the last successful read or Acquire, not a position.
    long dx = 0, dy = 0, dz = 0;
    std::array<BYTE, 8> buttons{};
    platform_testing::DirectInputFailure failure = platform_testing::DirectInputFailure::None;
    std::deque<HRESULT> scriptedStates;
    std::deque<HRESULT> scriptedAcquires;
    // Counts both the IDirectInput8A objects and the devices they create.
    int liveObjects = 0;
};

SystemMouse& Mouse()
{
    static SystemMouse mouse;
    return mouse;
}

void SetRelativeMode(bool on)
{
    // Without SDL's video part running there is no mouse mode to switch, so the acquired state can
    // change with no window present.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);  // unsupported drivers simply refuse
}

// SDL numbers the middle button before the right one, while the device state has right at 1 and
// middle at 2, so the numbers can't just be shifted. -1 marks a button with no slot, which
// FeedButton drops.
int ButtonIndexOfSdl(int sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

}  // namespace

namespace platform_dinput {

void FeedMotion(int dx, int dy)
{
    auto& m = Mouse();
    std::lock_guard<std::mutex> lock(m.mutex);
    // Movement while nobody holds the mouse is dropped, so it can't show up later as a jump.
    if (!m.acquired) return;
    m.dx += dx;
    m.dy += dy;
}

void FeedWheel(int delta)
{
    auto& m = Mouse();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.acquired) return;
    m.dz += delta;
}

void FeedButton(int sdlButton, bool down)
{
    const int index = ButtonIndexOfSdl(sdlButton);
    if (index < 0) return;
    auto& m = Mouse();
    std::lock_guard<std::mutex> lock(m.mutex);
    // Recorded whether or not the mouse is acquired, unlike movement. A button let go while the
    // mouse is released therefore doesn't stay down in the next state read.
    m.buttons[static_cast<std::size_t>(index)] = down ? 0x80 : 0x00;
}

void FeedFocus(bool active)
{
    auto& m = Mouse();
    std::lock_guard<std::mutex> lock(m.mutex);
    // Regaining focus does nothing here: the mouse comes back only through a new Acquire.
    if (active || !m.acquired) return;
    // Foreground cooperation: the mouse is taken away with the focus.
    m.acquired = false;
    m.lost = true;
    SetRelativeMode(false);
}

}  // namespace platform_dinput

HRESULT DirectInput8Create(HINSTANCE, DWORD version, REFIID iid, void** out, void*)
{
    if (out == nullptr) return DIERR_INVALIDPARAM;
    *out = nullptr;
    auto& m = Mouse();
    {
        // The lock ends with this block because the mutex is taken again below to count the new
        // object.
        std::lock_guard<std::mutex> lock(m.mutex);
        if (m.failure == platform_testing::DirectInputFailure::Create) return DIERR_GENERIC;
    }
    if (version != DIRECTINPUT_VERSION || iid != IID_IDirectInput8A) return DIERR_INVALIDPARAM;
    auto* di = new IDirectInput8A();
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        ++m.liveObjects;
    }
    *out = di;
    return DI_OK;
}

ULONG IDirectInput8A::AddRef() { return ++refs_; }

ULONG IDirectInput8A::Release()
{
    // The count is kept in a local because the object may be gone by the time it is returned.
    const ULONG left = --refs_;
    if (left == 0) {
        auto& m = Mouse();
        {
            std::lock_guard<std::mutex> lock(m.mutex);
            --m.liveObjects;
        }
        delete this;
    }
    return left;
}

HRESULT IDirectInput8A::CreateDevice(REFGUID guid, IDirectInputDevice8A** device, void*)
{
    if (device == nullptr) return DIERR_INVALIDPARAM;
    *device = nullptr;
    auto& m = Mouse();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.failure == platform_testing::DirectInputFailure::CreateDevice) return DIERR_GENERIC;
    if (guid != GUID_SysMouse) return DIERR_INVALIDPARAM;
    *device = new IDirectInputDevice8A();
    // Counted under the lock already held; the device's destructor takes it off again.
    ++m.liveObjects;
    return DI_OK;
}

IDirectInputDevice8A::~IDirectInputDevice8A()
{
    auto& m = Mouse();
    std::lock_guard<std::mutex> lock(m.mutex);
    // Only the holder gives the mouse back. Destroying another device leaves the current owner and
    // the relative mode alone.
    if (m.owner == this) {
        m.owner = nullptr;
        m.acquired = false;
        SetRelativeMode(false);
    }
    --m.liveObjects;
}

ULONG IDirectInputDevice8A::AddRef() { return ++refs_; }

ULONG IDirectInputDevice8A::Release()
{
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT IDirectInputDevice8A::SetDataFormat(const DIDATAFORMAT* format)
{
    auto& m = Mouse();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.failure == platform_testing::DirectInputFailure::SetDataFormat) return DIERR_GENERIC;
    if (format == nullptr || format->size != sizeof(DIMOUSESTATE2)) return DIERR_INVALIDPARAM;
    formatSet_ = true;
    return DI_OK;
}

HRESULT IDirectInputDevice8A::SetCooperativeLevel(HWND, DWORD flags)
{
    auto& m = Mouse();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.failure == platform_testing::DirectInputFailure::SetCooperativeLevel) return DIERR_GENERIC;
    // One flag from each pair is required, so exclusive alone is refused and exclusive with
    // foreground passes. The choice itself isn't stored.
    if ((flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE)) == 0 || (flags & (DISCL_FOREGROUND | DISCL_BACKGROUND)) == 0) {
        return DIERR_INVALIDPARAM;
    }
    cooperationSet_ = true;
    return DI_OK;
}

HRESULT IDirectInputDevice8A::Acquire()
{
    auto& m = Mouse();
    std::lock_guard<std::mutex> lock(m.mutex);
    // A scripted result is returned before any check and changes no state: even a scripted DI_OK
    // doesn't acquire the mouse.
    if (!m.scriptedAcquires.empty()) {
        const HRESULT scripted = m.scriptedAcquires.front();
        m.scriptedAcquires.pop_front();
        return scripted;
    }
    if (!formatSet_ || !cooperationSet_) return DIERR_INVALIDPARAM;
    // Repeating Acquire is harmless: it returns before the reset below, so movement not yet read
    // is kept.
    if (m.owner == this && m.acquired) return S_FALSE;
    // Refused while the application is inactive, so the pointer is not captured from another
    // window. The caller can try again later.
    if (!platform_internal::IsApplicationActive()) return DIERR_OTHERAPPHASPRIO;
    m.owner = this;
    m.acquired = true;
    m.lost = false;
    // Starts from zero movement but leaves the buttons, so one already held reads as down at once.
    m.dx = m.dy = m.dz = 0;
    SetRelativeMode(true);
    return DI_OK;
}

HRESULT IDirectInputDevice8A::Unacquire()
{
    auto& m = Mouse();
    std::lock_guard<std::mutex> lock(m.mutex);
    // After a loss of focus acquired is already false, so this returns S_FALSE and the lost mark
    // stays until the next Acquire.
    if (m.owner != this || !m.acquired) return S_FALSE;
    m.acquired = false;
    m.owner = nullptr;
    SetRelativeMode(false);
    return DI_OK;
}

HRESULT IDirectInputDevice8A::GetDeviceState(DWORD size, void* data)
{
    if (data == nullptr || size != sizeof(DIMOUSESTATE2)) return DIERR_INVALIDPARAM;
    auto& m = Mouse();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.scriptedStates.empty()) {
        const HRESULT scripted = m.scriptedStates.front();
        m.scriptedStates.pop_front();
        // Only a scripted failure ends the call. A scripted success uses up its entry and goes on
        // to the real state, which may still report a lost or unacquired mouse.
        if (FAILED(scripted)) return scripted;
    }
    if (m.owner != this || !m.acquired) {
        // Tells a mouse taken away by a focus change from one that was never acquired or was given
        // up.
        if (m.lost) return DIERR_INPUTLOST;
        return DIERR_NOTACQUIRED;
    }
    DIMOUSESTATE2 state{};
    state.lX = static_cast<LONG>(m.dx);
    state.lY = static_cast<LONG>(m.dy);
    state.lZ = static_cast<LONG>(m.dz);
    std::copy(m.buttons.begin(), m.buttons.end(), state.rgbButtons);
    // Movement is handed out once: motions of 3 and 5 read as 8, and the next read gives 0.
    // Buttons are levels and stay as they are.
    m.dx = m.dy = m.dz = 0;
    std::memcpy(data, &state, sizeof state);
    return DI_OK;
}

namespace platform_testing {

void SetDirectInputFailure(DirectInputFailure failure)
{
    auto& m = Mouse();
    std::lock_guard<std::mutex> lock(m.mutex);
    m.failure = failure;
}

void ScriptMouseResults(std::vector<HRESULT> deviceStateResults, std::vector<HRESULT> acquireResults)
{
    auto& m = Mouse();
    std::lock_guard<std::mutex> lock(m.mutex);
    // Replaces whatever was left of an earlier script, so empty lists switch scripting off.
    m.scriptedStates.assign(deviceStateResults.begin(), deviceStateResults.end());
    m.scriptedAcquires.assign(acquireResults.begin(), acquireResults.end());
}

void InjectMouseMotion(int dx, int dy) { platform_dinput::FeedMotion(dx, dy); }
void InjectMouseWheel(int delta) { platform_dinput::FeedWheel(delta); }

void InjectMouseButton(int button, bool down)
{
    // Indexed by the device's button numbers, the reverse of ButtonIndexOfSdl, so injected buttons
    // take the same path as SDL's.
    static constexpr int kSdlButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1, SDL_BUTTON_X2};
    if (button >= 0 && button < 5) platform_dinput::FeedButton(kSdlButtons[button], down);
}

int LiveDirectInputObjects()
{
    auto& m = Mouse();
    std::lock_guard<std::mutex> lock(m.mutex);
    return m.liveObjects;
}

}  // namespace platform_testing
