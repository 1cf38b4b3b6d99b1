// Every layered animation by name, loaded on first use.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/win32/Win32Types.h"

namespace animation_testing {
void SetFrameCount(const std::string& name, std::int32_t frames);
}

class AnimationLibrary {
public:
    static AnimationLibrary* Instance();
    static void DestroyInstance();

    void Start(const std::string& name);
    void Stop(const std::string& name);
    void SetLoop(const std::string& name, std::int32_t loop);
    std::int32_t IsAtEnd(const std::string& name);
    void Advance(const std::string& name, std::int32_t frames);
    std::int32_t CurrentFrame(const std::string& name);
    std::int32_t FrameCount(const std::string& name);
    void DrawCurrent(const std::string& name, const POINT* offset, float alpha);
    void DrawFrame(const std::string& name, std::int32_t frame, const POINT* offset, float alpha);
    void Unload(const std::string& name);
    void ReleaseAll();
    void ReloadAll();

private:
    // Until the .pg8 reader is in, an animation has no frames: it draws
    // nothing and always stands at its end.
    struct Animation {
        std::int32_t currentFrame = 0;
        std::int32_t frameCount = 0;
        std::int32_t loop = 0;
    };
    AnimationLibrary() = default;
    Animation& Get(const std::string& name);
    std::int32_t FramesOf(const std::string& name) const;
    std::map<std::string, Animation> animations_;
    std::map<std::string, std::int32_t> testFrameCounts_;
    friend void animation_testing::SetFrameCount(const std::string& name, std::int32_t frames);
};

namespace animation_testing {
// Until the .pg8 reader is in, every animation is empty; a test can give a
// name frames, as if its file held that many. Applies to the name from now
// on, loaded already or not, until the library is destroyed.
void SetFrameCount(const std::string& name, std::int32_t frames);
}  // namespace animation_testing
