// A drawn frame allocates nothing: once an animation's images are cached and
// a frame like it has been drawn, drawing and presenting the next one makes
// no operator new call on the drawing thread, however it is reached (the
// animation itself, the library by name, flat, turned or in 3-D), its sound
// layer included.
#include "tests/engine/animation/AnimationFixture.h"

#include <functional>
#include <string>

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/OverlayAnimationLibrary.h"
#include "tests/fixtures/counting/AllocationCount.h"
#include "tests/support/AnimationFiles.h"

namespace {

constexpr const char* ANIMATION = "TQ_割り当て検査アニメ.pg8";
constexpr const char* PROMPT = "hwt_hitanykey_d.pa8";

class FrameAllocations : public AnimationFixture {
protected:
    void SetUp() override
    {
        AnimationFixture::SetUp();
        // Names as long as the game's: past the short-string size.
        AnimationBuilder builder;
        int images[FRAME_LAYERS - 2];
        for (int k = 0; k < FRAME_LAYERS - 2; ++k) {
            const std::string name = "TQ_重ね絵" + std::to_string(k) + ".png";
            images[k] = builder.AddImage(name, Png(16, 16, 0xFF000000u | static_cast<std::uint32_t>(k * 9000)));
        }
        const int sound = builder.AddSound("A_割り当て検査の音.WAV", Beep());
        // Two frames a pixel apart: a frame repeating the one shown is not drawn again.
        for (int f = 0; f < 2; ++f) {
            AnimationFrame& frame = builder.AddPicture();
            for (int k = 0; k < FRAME_LAYERS - 2; ++k) {
                AnimationBuilder::Place(frame, k, images[k], static_cast<float>(k % 9 * 40 - 160 + f),
                                        static_cast<float>(k / 9 * 60 - 60), 90, 3 * k, 100, 110);
            }
            AnimationBuilder::Place(frame, FRAME_LAYERS - 2, sound, 0.0f, 0.0f);
            // The last layer stays empty.
        }
        bytes = builder.Bytes();
        LoadInto(animation, bytes);
        files.Write(ANIMATION, builder);

        files.WriteBytes("prompt.png", Png(20, 10));
        OverlayBuilder overlay;
        overlay.AddImage("prompt.png");
        for (int f = 0; f < 2; ++f) {
            OverlayLayer& layer = overlay.AddFrame().layers[0];
            OverlayBuilder::SetLayer(layer, "prompt.png", {0, 0, 20, 10}, {f, 0, f + 20, 10});
        }
        files.Write(PROMPT, overlay);
    }
    void TearDown() override
    {
        animation.ReleaseResources();
        OverlayAnimationLibrary::DestroyInstance();
        AnimationLibrary::DestroyInstance();
        AnimationFixture::TearDown();
    }

    void DrawAndPresent(const std::function<void(std::int32_t)>& draw, std::int32_t frame)
    {
        graphics->Clear(1);
        g_device->BeginScene();
        draw(frame);
        g_device->EndScene();
        graphics->Present();
    }

    // The operator new calls of eight frames, after eight drawn the same way.
    std::uint64_t AllocationsOfFrames(const std::function<void(std::int32_t)>& draw)
    {
        for (std::int32_t f = 0; f < 8; ++f) DrawAndPresent(draw, f % 2);
        const std::uint64_t before = allocation_count::Counted();
        {
            const allocation_count::Counting counting;
            for (std::int32_t f = 0; f < 8; ++f) DrawAndPresent(draw, f % 2);
        }
        return allocation_count::Counted() - before;
    }

    std::vector<unsigned char> bytes;
    LayeredAnimation animation;
    AnimationFiles files;
};

TEST_F(FrameAllocations, DrawingAFrameAllocatesNothing)
{
    AnimationLibrary* library = AnimationLibrary::Instance();
    OverlayAnimationLibrary* overlays = OverlayAnimationLibrary::Instance();
    const WorldOffset atOrigin{0.0f, 0.0f, 0.0f};
    struct Case {
        const char* name;
        std::function<void(std::int32_t)> draw;
    };
    const Case cases[] = {
        {"flat", [&](std::int32_t f) { animation.DrawFrame(f, 1.0f, nullptr); }},
        {"turned", [&](std::int32_t f) { animation.DrawFrameRotated(f, 30, 0.5f, nullptr); }},
        {"in 3-D", [&](std::int32_t f) { animation.DrawFrame3D(f, 1.0f, &atOrigin); }},
        // Callers name their animations with constant C strings.
        {"through the library", [&](std::int32_t f) { library->DrawFrame(ANIMATION, f, nullptr, 1.0f); }},
        {"the current frame, through the library",
         [&](std::int32_t) {
             library->SetLoop(ANIMATION, 1);
             library->StepShown(ANIMATION);
             library->DrawCurrent(ANIMATION, nullptr, 1.0f);
         }},
        {"with a prompt overlay", [&](std::int32_t f) {
             animation.DrawFrame(f, 1.0f, nullptr);
             overlays->Play(PROMPT, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AllocationsOfFrames(c.draw), 0u);
    }
    // The frames were drawn, sounds and all.
    EXPECT_GT(platform_testing::GlDrawCallCount(), 0u);
    EXPECT_GT(platform_testing::EffectVoiceCount(), 0);
}

}  // namespace
