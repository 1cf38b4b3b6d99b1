// Animations and overlays written by a test under the names the game asks
// for: loose files in a fresh working folder, which the resource loader reads
// before any archive. The folder is the working folder while this lives.
#pragma once

#include <string>

#include "tests/support/TempFolder.h"
#include "tools/writers/AnimationWriter.h"

class AnimationFiles {
public:
    AnimationFiles();
    ~AnimationFiles();
    AnimationFiles(const AnimationFiles&) = delete;
    AnimationFiles& operator=(const AnimationFiles&) = delete;

    // An animation of `frames` empty picture frames.
    void Write(const std::string& name, int frames);
    void Write(const std::string& name, const AnimationBuilder& animation);
    void Write(const std::string& name, const OverlayBuilder& overlay);
    void WriteBytes(const std::string& name, const std::vector<unsigned char>& bytes);

    TempFolder folder;

private:
    std::filesystem::path previous_;
};
