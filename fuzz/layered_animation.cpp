// .pg8 layered animations from any bytes: the reader must stay inside the
// file, and playing and scripting what it read must stay inside the frames.
// The bytes after a whole file's worth choose the decide presses of the script.
#include <cstdint>
#include <cstring>

#include "engine/animation/LayeredAnimation.h"
#include "engine/input/Controls.h"
#include "platform/win32/Win32Testing.h"
#include "platform/winmm/Time.h"

namespace {

DWORD g_now = 0;

void Check(bool ok)
{
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool clockSet = [] {
        platform_testing::SetClock([] { return g_now; });
        return true;
    }();
    (void)clockSet;

    LayeredAnimation animation;
    animation.LoadFromMemory(data, size);
    const std::int32_t count = animation.frameCount;
    Check(count >= 0 && static_cast<std::uint64_t>(count) * sizeof(AnimationFrame) <= size);
    Check(count == 0 || animation.frames != nullptr);
    Check(animation.text[ANIMATION_TEXT_SIZE - 1] == '\0' && animation.introText[ANIMATION_TEXT_SIZE - 1] == '\0');
    for (std::int32_t f = 0; f < count; ++f) {
        Check(animation.frames[f].text[sizeof(animation.frames[f].text) - 1] == '\0');
        for (const AnimationLayer& layer : animation.frames[f].layers) {
            const auto alpha = static_cast<std::int32_t>(layer.alpha & 0x7FFFFFFFu);
            Check(alpha <= 100);
        }
    }

    // Play positions stay inside the frames.
    const AnimationFrame* first = animation.GetFrame(-5);
    const AnimationFrame* last = animation.GetFrame(0x7FFFFFFF);
    Check(first != nullptr && last != nullptr);
    animation.Start(1);
    for (int step = 0; step < 8; ++step) {
        animation.StepShown();
        Check(count == 0 || (animation.currentFrame >= 0 && animation.currentFrame < count));
    }
    animation.Advance(0x7FFFFFFF);
    Check(animation.IsAtEnd() == 1);
    Check(animation.IndexAfterPicture(0x7FFFFFFF) == count);

    // The script, ticked with presses from the bytes past the frames.
    const std::size_t keyBytes = size > 64 ? 64 : size;
    animation.Start(0);
    animation.introPending = 0;
    for (std::size_t tick = 0; tick < 2 * keyBytes + 16; ++tick) {
        const bool down = tick / 2 < keyBytes && (data[size - 1 - tick / 2] & (1u << (tick % 2 ? 0 : 4))) != 0;
        platform_testing::SetKeyDown(0x28, down);
        Controls::Instance()->Poll();
        g_now += 34;
        animation.RunScript();
        animation.DrawScript();
        animation.DrawCurrent(1.0f, nullptr);
        Controls::Instance()->EndFrame();
        Check(animation.lastPictureFrame >= 0 && (count == 0 || animation.lastPictureFrame < count));
    }
    return 0;
}
