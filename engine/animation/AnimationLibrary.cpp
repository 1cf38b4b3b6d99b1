/*
 * Keeps a lazily created map from names to animations and forwards calls to the entry found under
 * the name. Lookups go through Get, which loads a name that is absent or whose entry was emptied.
 * ReleaseAll and ReloadAll form a pair around that map: the first empties the entries but leaves
 * the keys, and the second walks those keys to load them again.
 */
#include "engine/animation/AnimationLibrary.h"

namespace {

AnimationLibrary* g_animationLibrary = nullptr;

// |frame| modulo the count, in 64 bits so that no frame number is out of reach.
std::int32_t Reduce(std::int32_t frame, std::int32_t count)
{
    // Without frames there is nothing to divide by, so the number passes through and the draw
    // finds no picture. Negative numbers mirror rather than wrap: with 5 frames, -7 gives 2, not
    // 3.
    if (count <= 0) return frame;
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

void AnimationLibrary::Load(std::string_view name)
{
    // The new one is loaded before any old one goes, so that images both
    // hold stay in the cache.
    const std::string key(name);
    auto animation = std::make_unique<LayeredAnimation>();
    animation->Load(key);
    // Replacing an entry destroys the old animation, so references from Get and frames from
    // GetFrame end here.
    animations_[key] = std::move(animation);
}

LayeredAnimation& AnimationLibrary::Get(std::string_view name)
{
    auto found = animations_.find(name);
    // A null pointer under a known name is what ReleaseAll leaves behind.
    if (found == animations_.end() || !found->second) {
        Load(name);
        found = animations_.find(name);
    }
    return *found->second;
}

// Starting sets the loop flag to 0, so SetLoop has to come after it.
void AnimationLibrary::Start(std::string_view name) { Get(name).Start(0); }
// From -1, Advance by 1 lands on frame 0; DrawCurrent clamps, so it still draws the first frame.
void AnimationLibrary::Stop(std::string_view name) { Get(name).currentFrame = -1; }
void AnimationLibrary::SkipIntro(std::string_view name) { Get(name).introPending = 0; }
void AnimationLibrary::SetLoop(std::string_view name, std::int32_t loop) { Get(name).loop = loop; }
std::int32_t AnimationLibrary::IsAtEnd(std::string_view name) { return Get(name).IsAtEnd(); }

const AnimationFrame* AnimationLibrary::GetFrame(std::string_view name, std::int32_t index)
{
    return Get(name).GetFrame(index);
}

void AnimationLibrary::Advance(std::string_view name, std::int32_t frames) { Get(name).Advance(frames); }
void AnimationLibrary::RunScript(std::string_view name) { Get(name).RunScript(); }
void AnimationLibrary::StepShown(std::string_view name) { Get(name).StepShown(); }
void AnimationLibrary::DrawScript(std::string_view name) { Get(name).DrawScript(); }

void AnimationLibrary::DrawCurrent(std::string_view name, const ScreenOffset* offset, float alpha)
{
    Get(name).DrawCurrent(alpha, offset);
}

void AnimationLibrary::DrawFrame(std::string_view name, std::int32_t frame, const ScreenOffset* offset, float alpha)
{
    LayeredAnimation& animation = Get(name);
    animation.DrawFrame(Reduce(frame, animation.frameCount), alpha, offset);
}

void AnimationLibrary::DrawFrameRotated(std::string_view name, std::int32_t frame, std::int32_t angle,
                                        const ScreenOffset* offset, float alpha)
{
    LayeredAnimation& animation = Get(name);
    animation.DrawFrameRotated(Reduce(frame, animation.frameCount), angle, alpha, offset);
}

std::int32_t AnimationLibrary::DrawFrame3D(std::string_view name, std::int32_t frame, const WorldOffset* offset,
                                           float alpha)
{
    LayeredAnimation& animation = Get(name);
    // With 10 frames, 12 draws frame 2 and returns 3.
    return animation.DrawFrame3D(Reduce(frame, animation.frameCount), alpha, offset);
}

std::int32_t AnimationLibrary::CurrentFrame(std::string_view name) { return Get(name).currentFrame; }
std::int32_t AnimationLibrary::FrameCount(std::string_view name) { return Get(name).frameCount; }

void AnimationLibrary::Unload(std::string_view name)
{
    const auto found = animations_.find(name);
    // The key goes too, so ReloadAll will not bring this name back.
    if (found != animations_.end()) animations_.erase(found);
}

void AnimationLibrary::ReleaseAll()
{
    for (auto& entry : animations_) entry.second.reset();
}

void AnimationLibrary::ReloadAll()
{
    // Each key already exists, so Load only replaces values and the iteration stays valid.
    for (const auto& entry : animations_) Load(entry.first);
}
