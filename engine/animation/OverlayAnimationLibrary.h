// The .pa8 prompt overlays by name.
#pragma once

class OverlayAnimationLibrary {
public:
    static OverlayAnimationLibrary* Instance();
    static void DestroyInstance();

private:
    OverlayAnimationLibrary() = default;
};
