#include "engine/animation/AnimationLibrary.h"

#include <algorithm>

namespace {
AnimationLibrary* g_animationLibrary = nullptr;
}  // namespace

std::int32_t AnimationLibrary::FramesOf(const std::string& name) const
{
    const auto it = testFrameCounts_.find(name);
    return it == testFrameCounts_.end() ? 0 : it->second;
}

AnimationLibrary* AnimationLibrary::Instance()
{
    if (g_animationLibrary == nullptr) g_animationLibrary = new AnimationLibrary();
    return g_animationLibrary;
}

void AnimationLibrary::DestroyInstance()
{
    delete g_animationLibrary;
    g_animationLibrary = nullptr;
}

AnimationLibrary::Animation& AnimationLibrary::Get(const std::string& name)
{
    const auto [it, loaded] = animations_.try_emplace(name);
    if (loaded) it->second.frameCount = FramesOf(name);
    return it->second;
}

void AnimationLibrary::Load(const std::string& name) { animations_[name] = Animation{0, FramesOf(name), 0}; }

void AnimationLibrary::Start(const std::string& name)
{
    Animation& a = Get(name);
    a.currentFrame = 0;
    a.loop = 0;
}

void AnimationLibrary::Stop(const std::string& name) { Get(name).currentFrame = -1; }
void AnimationLibrary::SkipIntro(const std::string& name) { Get(name); }
void AnimationLibrary::SetLoop(const std::string& name, std::int32_t loop) { Get(name).loop = loop; }

std::int32_t AnimationLibrary::IsAtEnd(const std::string& name)
{
    const Animation& a = Get(name);
    return a.currentFrame + 1 >= a.frameCount ? 1 : 0;
}

void AnimationLibrary::Advance(const std::string& name, std::int32_t frames)
{
    Animation& a = Get(name);
    a.currentFrame = std::min(a.currentFrame + frames, std::max(a.frameCount - 1, 0));
}

const AnimationFrame* AnimationLibrary::GetFrame(const std::string& name, std::int32_t)
{
    static const AnimationFrame empty = {};
    Get(name);
    return &empty;
}

void AnimationLibrary::RunScript(const std::string& name) { Get(name); }
void AnimationLibrary::StepShown(const std::string& name) { Get(name); }
void AnimationLibrary::DrawScript(const std::string& name) { Get(name); }

std::int32_t AnimationLibrary::CurrentFrame(const std::string& name) { return Get(name).currentFrame; }
std::int32_t AnimationLibrary::FrameCount(const std::string& name) { return Get(name).frameCount; }
void AnimationLibrary::DrawCurrent(const std::string& name, const ScreenOffset*, float) { Get(name); }
void AnimationLibrary::DrawFrame(const std::string& name, std::int32_t, const ScreenOffset*, float) { Get(name); }
void AnimationLibrary::DrawFrameRotated(const std::string& name, std::int32_t, std::int32_t, const ScreenOffset*, float)
{
    Get(name);
}

std::int32_t AnimationLibrary::DrawFrame3D(const std::string& name, std::int32_t frame, const WorldOffset*, float)
{
    const std::int32_t count = Get(name).frameCount;
    return frame + 1 >= count ? 0 : frame + 1;
}
void AnimationLibrary::Unload(const std::string& name) { animations_.erase(name); }

void AnimationLibrary::ReleaseAll()
{
    for (auto& [name, animation] : animations_) animation = Animation{0, FramesOf(name), 0};
}

void AnimationLibrary::ReloadAll() { ReleaseAll(); }

namespace animation_testing {

void SetFrameCount(const std::string& name, std::int32_t frames)
{
    AnimationLibrary* library = AnimationLibrary::Instance();
    library->testFrameCounts_[name] = frames;
    const auto it = library->animations_.find(name);
    if (it != library->animations_.end()) it->second.frameCount = frames;
}

}  // namespace animation_testing
