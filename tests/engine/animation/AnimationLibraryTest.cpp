// The animation library: animations by name, loaded on first use, frame
// numbers reduced, unloaded, and all of them given back and loaded again
// across a device reset.
#include "tests/engine/animation/AnimationFixture.h"

#include <climits>

#include "engine/animation/AnimationLibrary.h"
#include "tests/support/AnimationFiles.h"

namespace {

// Writes small animations to files, calls them by name through the library and judges the outcome
// by recorded quads, play positions and image reference counts. WriteSteps puts each frame's
// number into its x position, and DrawnFrame reads it back from the quad, so a test can tell which
// frame was shown. Recording has to be on before the first draw, and leftover quads must be taken
// with Draws. The library is destroyed before the base fixture is torn down, while the sound
// effects it may hold references to are still there.
class AnimationLibraryTest : public AnimationFixture {
protected:
    void TearDown() override
    {
        AnimationLibrary::DestroyInstance();
        AnimationFixture::TearDown();
    }
    // Frame f shows `image` at x = 10 f.
    void WriteSteps(const std::string& name, int frames, const std::string& image)
    {
        AnimationBuilder builder;
        // All frames share one table entry, so a loaded animation holds one reference to the image
        // however many frames it has.
        const int resource = builder.AddImage(image, Png(8, 8));
        for (int f = 0; f < frames; ++f) AnimationBuilder::Place(builder.AddPicture(), 0, resource, 10.0f * f, 0.0f);
        files.Write(name, builder);
    }
    // The frame the one draw since the last call showed.
    int DrawnFrame()
    {
        const auto draws = Draws();
        // No quad and several quads both give -1, which matches no frame.
        if (draws.size() != 1) return -1;
        const auto v = Vertices<ScreenVertex>(draws[0]);
        // Frame 0 has its left edge at 400 - 4 + 0.5 = 396.5. For frame 3 the edge is 426.5, and
        // 30 / 10 + 0.5 cuts to 3. This holds for an 8-pixel image drawn without offset or turn.
        return static_cast<int>((v[0].x - 396.5f) / 10.0f + 0.5f);
    }

    AnimationFiles files;
    // Fetched when the fixture is constructed, once per test, so each test gets the instance made
    // after the last one was destroyed.
    AnimationLibrary* library = AnimationLibrary::Instance();
};

TEST_F(AnimationLibraryTest, FrameNumbersAreReducedModuloTheCount)
{
    WriteSteps("five.pg8", 5, "step.png");
    platform_testing::RecordDraws(true);
    // The sign is dropped before the division: -7 gives 7 % 5 = 2, not the 3 of a floored modulo.
    // INT_MIN gives 2147483648 % 5 = 3, a magnitude that does not fit in 32 signed bits.
    const std::pair<std::int32_t, int> cases[] = {{-7, 2}, {12, 2}, {0, 0}, {4, 4}, {INT_MIN, 3}, {INT_MAX, 2}};
    for (const auto& [frame, shown] : cases) {
        SCOPED_TRACE(frame);
        library->DrawFrame("five.pg8", frame, nullptr, 1.0f);
        EXPECT_EQ(DrawnFrame(), shown);
        library->DrawFrameRotated("five.pg8", frame, 0, nullptr, 1.0f);
        EXPECT_EQ(DrawnFrame(), shown);
        // The 3-D draw returns the number of the frame after the one shown, with 0 after the last.
        EXPECT_EQ(library->DrawFrame3D("five.pg8", frame, nullptr, 1.0f), shown == 4 ? 0 : shown + 1);
        // Takes the 3-D quad away, or the next DrawnFrame would count two and return -1.
        Draws();
    }
    // GetFrame clamps instead.
    EXPECT_FLOAT_EQ(library->GetFrame("five.pg8", 12)->layers[0].x, 40.0f);
    EXPECT_FLOAT_EQ(library->GetFrame("five.pg8", -7)->layers[0].x, 0.0f);
}

TEST_F(AnimationLibraryTest, NamesLoadOnFirstUseAndMissingOnesStayEmpty)
{
    WriteSteps("one.pg8", 1, "a.png");
    WriteSteps("three.pg8", 3, "b.png");
    // This question is the first use and loads the file. A single frame is already the last one at
    // position 0.
    EXPECT_EQ(library->IsAtEnd("one.pg8"), 1);
    EXPECT_EQ(library->IsAtEnd("three.pg8"), 0);
    EXPECT_EQ(library->FrameCount("three.pg8"), 3);
    library->Advance("three.pg8", 1);
    EXPECT_EQ(library->CurrentFrame("three.pg8"), 1);
    library->Stop("three.pg8");
    EXPECT_EQ(library->CurrentFrame("three.pg8"), -1);
    // Stopped is position -1, so one step leads to frame 0.
    library->Advance("three.pg8", 1);
    EXPECT_EQ(library->CurrentFrame("three.pg8"), 0);
    library->SetLoop("three.pg8", 1);
    // Moves from 0 to the last frame, 2, from where the looping step has to wrap.
    library->Advance("three.pg8", 2);
    library->StepShown("three.pg8");
    EXPECT_EQ(library->CurrentFrame("three.pg8"), 0) << "looping wraps";

    // A missing file counts as loaded: it is not looked for again.
    EXPECT_EQ(library->FrameCount("late.pg8"), 0);
    EXPECT_EQ(library->IsAtEnd("late.pg8"), 1);
    WriteSteps("late.pg8", 4, "c.png");
    // The file exists by now, but the name is already held as empty, and a start does not read it
    // again. Unload forgets the name, so the next use finds the four frames.
    library->Start("late.pg8");
    EXPECT_EQ(library->FrameCount("late.pg8"), 0);
    library->Unload("late.pg8");
    EXPECT_EQ(library->FrameCount("late.pg8"), 4);

    // Unloading a name never used loads nothing.
    WriteSteps("unused.pg8", 2, "unused.png");
    library->Unload("unused.pg8");
    EXPECT_EQ(cache->Find("unused.png"), nullptr);
}

TEST_F(AnimationLibraryTest, UnloadGivesBackOnlyItsOwnReferences)
{
    WriteSteps("logo.pg8", 2, "shared.png");
    WriteSteps("title.pg8", 2, "shared.png");
    library->Start("logo.pg8");
    library->Start("title.pg8");
    EXPECT_EQ(References("shared.png"), 2);
    // Kept to compare later: the title's reference must hold the entry, with the same texture,
    // while the logo is unloaded and loaded again.
    IDirect3DTexture8* texture = cache->Find("shared.png")->tiles[0].texture;

    library->Unload("logo.pg8");
    EXPECT_EQ(References("shared.png"), 1);
    library->Start("logo.pg8");  // loaded afresh
    EXPECT_EQ(library->FrameCount("logo.pg8"), 2);
    EXPECT_EQ(References("shared.png"), 2);
    EXPECT_EQ(cache->Find("shared.png")->tiles[0].texture, texture) << "never dropped on the way";

    library->Unload("logo.pg8");
    library->Unload("title.pg8");
    EXPECT_EQ(cache->Find("shared.png"), nullptr);
}

TEST_F(AnimationLibraryTest, DeviceResetReloadsEveryAnimationAtItsStart)
{
    AnimationBuilder scripted;
    // The intro would hold the script at a start, so it is skipped below before the position is
    // moved.
    scripted.SetIntro("intro");
    AnimationBuilder::Place(scripted.AddPicture(), 0, scripted.AddImage("page.png", Png(8, 8)), 0.0f, 0.0f);
    scripted.AddPicture();
    files.Write("page.pg8", scripted);
    WriteSteps("steps.pg8", 4, "step.png");
    library->Start("page.pg8");
    library->SkipIntro("page.pg8");
    library->Advance("page.pg8", 1);
    library->Start("steps.pg8");
    library->SetLoop("steps.pg8", 1);
    library->Advance("steps.pg8", 2);

    // Makes the next check find a device that is ready to be reset, which starts the release and
    // reload.
    platform_testing::ScriptCooperativeLevel({D3DERR_DEVICENOTRESET});
    EXPECT_EQ(graphics->CheckDevice(), 1);
    for (const char* name : {"page.png", "step.png"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(cache->Find(name), nullptr) << "in the cache again";
        EXPECT_EQ(References(name), 1);
    }
    // They stood at 1 and 2 before the reset.
    EXPECT_EQ(library->CurrentFrame("page.pg8"), 0);
    EXPECT_EQ(library->CurrentFrame("steps.pg8"), 0);
    // Goes to the last frame, where a loop flag that had survived would send the step back to 0.
    library->Advance("steps.pg8", 3);
    library->StepShown("steps.pg8");
    EXPECT_EQ(library->CurrentFrame("steps.pg8"), 3) << "no longer looping";

    // Released alone, a name stands without an animation; using it loads it.
    library->ReleaseAll();
    EXPECT_EQ(cache->Find("step.png"), nullptr);
    EXPECT_EQ(cache->Find("page.png"), nullptr);
    // Loads this name alone. ReloadAll then meets one name already loaded and one not, and both
    // must end with one reference.
    EXPECT_EQ(library->FrameCount("steps.pg8"), 4);
    EXPECT_EQ(References("step.png"), 1);
    library->ReloadAll();
    EXPECT_EQ(References("step.png"), 1) << "each name holds its images once";
    EXPECT_EQ(References("page.png"), 1);

    AnimationLibrary::DestroyInstance();
    EXPECT_EQ(cache->Find("step.png"), nullptr);
    EXPECT_EQ(cache->Find("page.png"), nullptr);
}

}  // namespace
