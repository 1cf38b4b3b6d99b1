// The .pa8 prompt overlays by file name.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/OverlayRecords.h"

// One overlay file as loaded. A file that could not be read, or is damaged,
// stays as a record that is not usable, so that it is not read again.
struct OverlayAnimation {
    std::int32_t playing = 0;
    std::int32_t loop = 0;          // nothing sets it
    std::int32_t releaseAtEnd = 0;  // nothing sets it
    std::string name;
    std::uint32_t frameCount = 0;
    std::int32_t currentFrame = 0;
    std::int32_t imageCount = 0;
    std::unique_ptr<OverlayFrame[]> frames;
    // Each layer's image name as UTF-8, frame by frame; empty: nothing drawn.
    std::vector<std::string> layerImages;
    // The image table as read (kept, never drawn from).
    std::vector<unsigned char> imageTable;
    bool usable = false;
};

class OverlayAnimationLibrary {
public:
    static OverlayAnimationLibrary* Instance();
    static void DestroyInstance();

    // 1 loaded (or loaded already), 0 when nothing could be loaded.
    int Load(const std::string& name);
    // The record, or null for a name never played.
    OverlayAnimation* Find(std::string_view name);
    // Draws the current frame and moves on: 1 in the call that passes the
    // last frame, else 0. The first call of a name only loads it.
    int Play(std::string_view name, int skip);
    // As Play, with every destination moved by (dx, dy).
    int PlayAt(std::string_view name, int dx, int dy, int skip);
    // Rewinds: 0 for a name never played (nothing is loaded), else 1.
    int Restart(std::string_view name);

private:
    OverlayAnimationLibrary() = default;

    // Looked up without a string of their own: a prompt plays on every drawn frame.
    std::map<std::string, OverlayAnimation, std::less<>> overlays_;
};

// Parses .pa8 file bytes into the record; false (the record unusable) when
// the file is too short for its header, image table and frames, or has no frames.
bool ReadOverlay(const unsigned char* bytes, std::size_t size, OverlayAnimation* overlay);
