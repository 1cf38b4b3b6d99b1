// Direct3D 8 as the game uses it. Our own declarations, on OpenGL.
#pragma once

#include "platform/win32/Win32Types.h"

class IDirect3DDevice8 {
public:
    HRESULT BeginScene();
    HRESULT EndScene();
};
