// Every layered animation by name, loaded on first use.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/AnimationRecords.h"
#include "engine/animation/LayeredAnimation.h"

class AnimationLibrary {
public:
    static AnimationLibrary* Instance();
    static void DestroyInstance();

    // Every operation but Unload loads a name it has not seen first. A name
    // whose file is missing or damaged stays, empty, and is not read again.
    void Load(std::string_view name);
    void Start(std::string_view name);
    void Stop(std::string_view name);
    void SkipIntro(std::string_view name);
    void SetLoop(std::string_view name, std::int32_t loop);
    std::int32_t IsAtEnd(std::string_view name);
    // The index is clamped to the frames there are; never null.
    const AnimationFrame* GetFrame(std::string_view name, std::int32_t index);
    void Advance(std::string_view name, std::int32_t frames);
    void RunScript(std::string_view name);
    void StepShown(std::string_view name);
    void DrawScript(std::string_view name);
    // Offsets from the screen centre; null for none. Frame numbers are taken
    // as |frame| modulo the frame count.
    void DrawCurrent(std::string_view name, const ScreenOffset* offset, float alpha);
    void DrawFrame(std::string_view name, std::int32_t frame, const ScreenOffset* offset, float alpha);
    void DrawFrameRotated(std::string_view name, std::int32_t frame, std::int32_t angle,
                          const ScreenOffset* offset, float alpha);
    // The frame after the one drawn, 0 past the last.
    std::int32_t DrawFrame3D(std::string_view name, std::int32_t frame, const WorldOffset* offset, float alpha);
    std::int32_t CurrentFrame(std::string_view name);
    std::int32_t FrameCount(std::string_view name);
    void Unload(std::string_view name);
    // Before a device reset: every animation goes, its name stays.
    void ReleaseAll();
    // After it: every name is loaded again, in name order.
    void ReloadAll();

private:
    AnimationLibrary() = default;
    LayeredAnimation& Get(std::string_view name);

    // Looked up without a string of their own: callers name their
    // animations on every drawn frame.
    std::map<std::string, std::unique_ptr<LayeredAnimation>, std::less<>> animations_;
};
