#include "engine/animation/AnimationLibrary.h"

#include <algorithm>

namespace {
AnimationLibrary* g_animationLibrary = nullptr;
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

AnimationLibrary::Animation& AnimationLibrary::Get(const std::string& name) { return animations_[name]; }

void AnimationLibrary::Start(const std::string& name)
{
    Animation& a = Get(name);
    a.currentFrame = 0;
    a.loop = 0;
}

void AnimationLibrary::Stop(const std::string& name) { Get(name).currentFrame = -1; }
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

std::int32_t AnimationLibrary::CurrentFrame(const std::string& name) { return Get(name).currentFrame; }
std::int32_t AnimationLibrary::FrameCount(const std::string& name) { return Get(name).frameCount; }
void AnimationLibrary::DrawCurrent(const std::string& name, const POINT*, float) { Get(name); }
void AnimationLibrary::DrawFrame(const std::string& name, std::int32_t, const POINT*, float) { Get(name); }
void AnimationLibrary::Unload(const std::string& name) { animations_.erase(name); }

void AnimationLibrary::ReleaseAll()
{
    for (auto& [name, animation] : animations_) animation = Animation{};
}

void AnimationLibrary::ReloadAll() { ReleaseAll(); }
