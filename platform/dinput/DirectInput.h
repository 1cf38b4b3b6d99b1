// The system mouse as DirectInput 8 offers it: relative movement, wheel and
// eight buttons read once per tick. Our own declarations, on SDL2's relative
// mouse mode while the window has focus.
#pragma once

#include <vector>

#include "platform/win32/Guid.h"
#include "platform/win32/Win32Types.h"

extern const GUID IID_IDirectInput8A;
extern const GUID GUID_SysMouse;

constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

constexpr HRESULT DI_OK = S_OK;
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_GENERIC = E_FAIL;

constexpr DWORD DISCL_EXCLUSIVE = 0x00000001;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x00000002;
constexpr DWORD DISCL_FOREGROUND = 0x00000004;
constexpr DWORD DISCL_BACKGROUND = 0x00000008;

// 20 bytes: relative x, y, wheel, then buttons 0 left, 1 right, 2 middle,
// 3-7 extra; bit 7 set = down.
struct DIMOUSESTATE2 {
    LONG lX;
    LONG lY;
    LONG lZ;
    BYTE rgbButtons[8];
};
static_assert(sizeof(DIMOUSESTATE2) == 20);

struct DIDATAFORMAT {
    DWORD size;
};
extern const DIDATAFORMAT c_dfDIMouse2;

class IDirectInputDevice8A {
public:
    HRESULT SetDataFormat(const DIDATAFORMAT* format);
    HRESULT SetCooperativeLevel(HWND window, DWORD flags);
    HRESULT Acquire();
    HRESULT Unacquire();
    HRESULT GetDeviceState(DWORD size, void* data);
    ULONG AddRef();
    ULONG Release();

private:
    friend class IDirectInput8A;
    IDirectInputDevice8A() = default;
    ~IDirectInputDevice8A();
    ULONG refs_ = 1;
    bool formatSet_ = false;
    bool cooperationSet_ = false;
};

class IDirectInput8A {
public:
    HRESULT CreateDevice(REFGUID guid, IDirectInputDevice8A** device, void* outer);
    ULONG AddRef();
    ULONG Release();

private:
    friend HRESULT DirectInput8Create(HINSTANCE, DWORD, REFIID, void**, void*);
    IDirectInput8A() = default;
    ULONG refs_ = 1;
};

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, void** out, void* outer);

namespace platform_testing {

// Where the mouse set-up fails, for the failure paths of the game's input.
enum class DirectInputFailure { None, Create, CreateDevice, SetDataFormat, SetCooperativeLevel };
void SetDirectInputFailure(DirectInputFailure failure);

// Results that the next GetDeviceState and Acquire calls return, in order,
// before the real device is asked again.
void ScriptMouseResults(std::vector<HRESULT> deviceStateResults, std::vector<HRESULT> acquireResults);

// Mouse input as SDL events would bring it.
void InjectMouseMotion(int dx, int dy);
void InjectMouseWheel(int delta);
void InjectMouseButton(int button, bool down);  // 0 left, 1 right, 2 middle, 3, 4 extra

// Live device objects, to catch leaks and double releases.
int LiveDirectInputObjects();

}  // namespace platform_testing
