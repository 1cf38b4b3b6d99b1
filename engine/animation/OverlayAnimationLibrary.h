// The .pa8 prompt overlays by file name.
#pragma once

#include <string>

struct OverlayAnimation;

class OverlayAnimationLibrary {
public:
    static OverlayAnimationLibrary* Instance();
    static void DestroyInstance();

    // 1 loaded (or loaded already), 0 when nothing could be loaded.
    int Load(const std::string& name);
    // The record, or null for a name never played.
    OverlayAnimation* Find(const std::string& name);
    // Draws the current frame and moves on: 1 in the call that passes the
    // last frame, else 0. The first call of a name only loads it.
    int Play(const std::string& name, int skip);
    // As Play, with every destination moved by (dx, dy).
    int PlayAt(const std::string& name, int dx, int dy, int skip);
    // Rewinds: 0 for a name never played (nothing is loaded), else 1.
    int Restart(const std::string& name);

private:
    OverlayAnimationLibrary() = default;
};
