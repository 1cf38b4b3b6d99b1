// Every layered animation by name, loaded on first use.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/animation/AnimationRecords.h"
#include "engine/animation/LayeredAnimation.h"

class AnimationLibrary {
public:
    static AnimationLibrary* Instance();
    static void DestroyInstance();

    // Every operation but Unload loads a name it has not seen first. A name
    // whose file is missing or damaged stays, empty, and is not read again.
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
    // Before a device reset: every animation goes, its name stays.
    void ReleaseAll();
    // After it: every name is loaded again, in name order.
    void ReloadAll();

private:
    AnimationLibrary() = default;
    LayeredAnimation& Get(const std::string& name);

    std::map<std::string, std::unique_ptr<LayeredAnimation>> animations_;
};
