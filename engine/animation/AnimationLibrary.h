// Every layered animation by name, loaded on first use.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/animation/AnimationRecords.h"

namespace animation_testing {
void SetFrameCount(const std::string& name, std::int32_t frames);
}

class AnimationLibrary {
public:
    static AnimationLibrary* Instance();
    static void DestroyInstance();

    // Every operation but Unload loads a name it has not seen first.
    void Load(const std::string& name);
    void Start(const std::string& name);
    void Stop(const std::string& name);
    void SkipIntro(const std::string& name);
    void SetLoop(const std::string& name, std::int32_t loop);
    std::int32_t IsAtEnd(const std::string& name);
    // The index is clamped to the frames there are; never null.
    const AnimationFrame* GetFrame(const std::string& name, std::int32_t index);
    void Advance(const std::string& name, std::int32_t frames);
    void RunScript(const std::string& name);
    void StepShown(const std::string& name);
    void DrawScript(const std::string& name);
    // Offsets from the screen centre; null for none. Frame numbers are taken
    // as |frame| modulo the frame count.
    void DrawCurrent(const std::string& name, const ScreenOffset* offset, float alpha);
    void DrawFrame(const std::string& name, std::int32_t frame, const ScreenOffset* offset, float alpha);
    void DrawFrameRotated(const std::string& name, std::int32_t frame, std::int32_t angle,
                          const ScreenOffset* offset, float alpha);
    // The frame after the one drawn, 0 past the last.
    std::int32_t DrawFrame3D(const std::string& name, std::int32_t frame, const WorldOffset* offset, float alpha);
    std::int32_t CurrentFrame(const std::string& name);
    std::int32_t FrameCount(const std::string& name);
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
