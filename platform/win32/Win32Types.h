// Basic Windows types, our own declarations for the Linux build.
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using INT = std::int32_t;
using BOOL = std::int32_t;
using HRESULT = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ATOM = std::uint16_t;
using ULONG = std::uint32_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Failure codes have the top bit set, so as signed values they are negative. S_FALSE is 1 and
// therefore counts as success.
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

struct POINT {
    LONG x;
    LONG y;
};

// Right and bottom lie just outside the area, so the width is right minus left.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// Kernel handles (semaphores, threads, folder searches).
using HANDLE = void*;
// Differs from null, which CreateSemaphoreA returns on failure, so the two failure values must not
// be mixed up.
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
constexpr DWORD MAX_PATH = 260;

// Handles. A window is our own record (platform/win32/Window.cpp); instances,
// icons, cursors and brushes carry no meaning here and stay opaque.
struct HWND__;
using HWND = HWND__*;
// Separate incomplete types keep the handles apart: passing an icon where a cursor is wanted does
// not compile.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
struct HICON__;
using HICON = HICON__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HMENU__;
using HMENU = HMENU__*;

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// The cast to short restores the sign, so a low word of 0xFFFF reads as -1 and not 65535.
constexpr short GET_X_LPARAM(LPARAM lp) { return static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lp))); }
constexpr short GET_Y_LPARAM(LPARAM lp) { return static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lp))); }
// The sign matters here too: a high word of 0xFF88 is -120, the opposite direction to 120.
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM wp) { return static_cast<short>(HIWORD(wp)); }
// Masking keeps a negative low half from spilling into the high one: lo -1 and hi 2 give
// 0x0002FFFF. GET_X_LPARAM and GET_Y_LPARAM recover both with their signs.
constexpr LPARAM MAKELPARAM(int lo, int hi)
{
    return static_cast<LPARAM>(static_cast<std::uint32_t>((static_cast<std::uint32_t>(lo) & 0xFFFF) |
                                                          ((static_cast<std::uint32_t>(hi) & 0xFFFF) << 16)));
}
