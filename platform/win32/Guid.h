// Class and interface identifiers for the COM-style objects of the stand-in.
#pragma once

#include "platform/win32/Win32Types.h"

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];

    // Compares field by field, which, unlike memcmp, can be evaluated in a constant expression.
    friend constexpr bool operator==(const GUID& a, const GUID& b)
    {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
        for (int i = 0; i < 8; ++i) {
            if (a.Data4[i] != b.Data4[i]) return false;
        }
        return true;
    }
};

using CLSID = GUID;
using IID = GUID;
using REFGUID = const GUID&;
using REFIID = const GUID&;

// Value-initialised, so every field is zero; inline makes it one object shared by all files that
// include it.
inline constexpr GUID GUID_NULL{};
