/*
 * Keeps one LayeredAnimation per name and passes calls on to it. Playing, stepping, querying and
 * drawing go through Get, which loads the name when the map holds no live animation for it, so a
 * first draw may read a file. The single instance is made on demand and lasts until
 * DestroyInstance, which destroys its animations with it.
 */
#include "engine/animation/AnimationLibrary.h"

namespace {

AnimationLibrary* g_animationLibrary = nullptr;

// |frame| modulo the count, in 64 bits so that no frame number is out of reach.
std::int32_t Reduce(std::int32_t frame, std::int32_t count)
{
    // An empty animation has nothing to divide by; the number passes through and the draw finds no
    // picture for it.
    if (count <= 0) return frame;
    // The sign is dropped, not wrapped: with 5 frames, -7 becomes 7 and gives 2, not 3.
    const std::int64_t magnitude = frame < 0 ? -static_cast<std::int64_t>(frame) : frame;
    return static_cast<std::int32_t>(magnitude % count);
}

}  // namespace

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

void AnimationLibrary::Load(const std::string& name)
{
    // The new one is loaded before any old one goes, so that images both
    // hold stay in the cache.
    auto animation = std::make_unique<LayeredAnimation>();
    animation->Load(name);
    animations_[name] = std::move(animation);
}

LayeredAnimation& AnimationLibrary::Get(const std::string& name)
{
    const auto found = animations_.find(name);
    if (found == animations_.end() || !found->second) Load(name);
    return *animations_[name];
}

// Start sets loop back to 0 and makes the intro pending again, so SetLoop and SkipIntro take
// effect only when called after it.
void AnimationLibrary::Start(const std::string& name) { Get(name).Start(0); }
// RunScript treats a negative position as the end of the script, but DrawCurrent clamps it and
// still draws frame 0.
void AnimationLibrary::Stop(const std::string& name) { Get(name).currentFrame = -1; }
void AnimationLibrary::SkipIntro(const std::string& name) { Get(name).introPending = 0; }
void AnimationLibrary::SetLoop(const std::string& name, std::int32_t loop) { Get(name).loop = loop; }
std::int32_t AnimationLibrary::IsAtEnd(const std::string& name) { return Get(name).IsAtEnd(); }

const AnimationFrame* AnimationLibrary::GetFrame(const std::string& name, std::int32_t index)
{
    return Get(name).GetFrame(index);
}

void AnimationLibrary::Advance(const std::string& name, std::int32_t frames) { Get(name).Advance(frames); }
void AnimationLibrary::RunScript(const std::string& name) { Get(name).RunScript(); }
void AnimationLibrary::StepShown(const std::string& name) { Get(name).StepShown(); }
void AnimationLibrary::DrawScript(const std::string& name) { Get(name).DrawScript(); }

void AnimationLibrary::DrawCurrent(const std::string& name, const ScreenOffset* offset, float alpha)
{
    Get(name).DrawCurrent(alpha, offset);
}

void AnimationLibrary::DrawFrame(const std::string& name, std::int32_t frame, const ScreenOffset* offset, float alpha)
{
    LayeredAnimation& animation = Get(name);
    animation.DrawFrame(Reduce(frame, animation.frameCount), alpha, offset);
}

void AnimationLibrary::DrawFrameRotated(const std::string& name, std::int32_t frame, std::int32_t angle,
                                        const ScreenOffset* offset, float alpha)
{
    LayeredAnimation& animation = Get(name);
    animation.DrawFrameRotated(Reduce(frame, animation.frameCount), angle, alpha, offset);
}

std::int32_t AnimationLibrary::DrawFrame3D(const std::string& name, std::int32_t frame, const WorldOffset* offset,
                                           float alpha)
{
    LayeredAnimation& animation = Get(name);
    return animation.DrawFrame3D(Reduce(frame, animation.frameCount), alpha, offset);
}

std::int32_t AnimationLibrary::CurrentFrame(const std::string& name) { return Get(name).currentFrame; }
std::int32_t AnimationLibrary::FrameCount(const std::string& name) { return Get(name).frameCount; }

void AnimationLibrary::Unload(const std::string& name) { animations_.erase(name); }

void AnimationLibrary::ReleaseAll()
{
    // The entries stay with null pointers: ReloadAll walks their names, and Get loads a null one
    // on demand.
    for (auto& entry : animations_) entry.second.reset();
}

void AnimationLibrary::ReloadAll()
{
    // Load only assigns to a key already in the map, so the walk stays valid. Reloaded animations
    // begin again at frame 0.
    for (const auto& entry : animations_) Load(entry.first);
}
