/*
 * Moves the process into a temporary folder for the object's lifetime and writes built animations,
 * overlays or plain bytes there, with the Write overloads all ending in WriteBytes.
 */
#include "tests/support/AnimationFiles.h"

#include "tests/support/Bytes.h"

AnimationFiles::AnimationFiles() : previous_(std::filesystem::current_path())
{
    std::filesystem::current_path(folder.Path());
}

// Members are destroyed after this body, so the process has left the folder before its TempFolder
// goes.
AnimationFiles::~AnimationFiles() { std::filesystem::current_path(previous_); }

void AnimationFiles::Write(const std::string& name, int frames)
{
    AnimationBuilder animation;
    for (int f = 0; f < frames; ++f) animation.AddPicture();
    Write(name, animation);
}

void AnimationFiles::Write(const std::string& name, const AnimationBuilder& animation)
{
    WriteBytes(name, animation.Bytes());
}

void AnimationFiles::Write(const std::string& name, const OverlayBuilder& overlay) { WriteBytes(name, overlay.Bytes()); }

void AnimationFiles::WriteBytes(const std::string& name, const std::vector<unsigned char>& bytes)
{
    WriteRawFile(folder.Path() / name, bytes);
}
