// Playing an animation: the play position, stepping over command frames,
// and what each layer hands the sprite renderer, flat and in 3-D.
#include "tests/engine/animation/AnimationFixture.h"

#include "engine/graphics/SpriteMath.h"

namespace {

// Builds animations in memory, loads them into one shared LayeredAnimation and checks where the
// position goes and which quads and sounds a draw produces. The position tests use LoadKinds,
// which makes frames without images and marks each with its number. The drawing tests place images
// in layers, draw, and compare the recorded vertices with positions worked out by hand. A load
// replaces what the animation held and sets the position back, so position and loop flag are set
// after it.
class AnimationPlayback : public AnimationFixture {
protected:
    // Frames of the given kinds (1 picture, else a command), each frame's
    // number in its first layer's angle, no images.
    void LoadKinds(const std::vector<std::int32_t>& kinds)
    {
        AnimationBuilder builder;
        for (std::size_t f = 0; f < kinds.size(); ++f) {
            AnimationFrame& frame = builder.AddPicture();
            frame.kind = kinds[f];
            // The angle serves as a label here: it tells which frame GetFrame returned.
            frame.layers[0].angle = static_cast<std::int32_t>(f);
        }
        LoadInto(animation, builder.Bytes());
    }
    // The diffuse colour is ARGB, with the opacity in the top byte.
    static std::uint32_t AlphaOf(const ScreenVertex& v) { return v.diffuse >> 24; }

    LayeredAnimation animation;
};

TEST_F(AnimationPlayback, PositionIsHeldInsideTheFrames)
{
    LoadKinds(std::vector<std::int32_t>(10, FRAME_PICTURE));
    animation.currentFrame = 7;
    animation.Advance(5);
    EXPECT_EQ(animation.currentFrame, 9);
    EXPECT_EQ(animation.IsAtEnd(), 1);
    // 9 + 0x7FFFFFFF does not fit in 32 signed bits; a wrapped sum would be negative and leave the
    // last frame.
    animation.Advance(0x7FFFFFFF);
    EXPECT_EQ(animation.currentFrame, 9);
    EXPECT_EQ(animation.GetFrame(-3)->layers[0].angle, 0);
    EXPECT_EQ(animation.GetFrame(13)->layers[0].angle, 9);
    animation.currentFrame = -1;  // stopped
    // Stopped is not ended, although nothing is playing.
    EXPECT_EQ(animation.IsAtEnd(), 0);
    animation.Advance(1);
    EXPECT_EQ(animation.currentFrame, 0);
    animation.loop = 1;
    animation.currentFrame = 4;
    animation.Start(0);
    EXPECT_EQ(animation.currentFrame, 0);
    EXPECT_EQ(animation.loop, 0);

    // Without frames: always at the end, one zeroed frame to read.
    LayeredAnimation empty;
    EXPECT_EQ(empty.IsAtEnd(), 1);
    empty.Advance(3);
    // With no last frame to be held to, the position stays at 0.
    EXPECT_EQ(empty.currentFrame, 0);
    EXPECT_EQ(empty.GetFrame(2)->kind, 0);
    EXPECT_EQ(empty.DrawFrame3D(0, 1.0f, nullptr), 0);
}

TEST_F(AnimationPlayback, StepShownLandsOnPictureFrames)
{
    constexpr std::int32_t P = FRAME_PICTURE;
    constexpr std::int32_t C = 2;
    struct Case {
        const char* name;
        std::vector<std::int32_t> kinds;
        std::int32_t from;
        std::int32_t loop;
        std::int32_t to;
    };
    // From frame 2 of {C, P, P} a looping step wraps to 0, finds a command there and goes on to 1.
    // Stopped counts as showing frame 0, so the step from -1 lands on 1, not 0.
    const Case cases[] = {
        {"over three command frames", {P, C, C, C, P}, 0, 0, 4},
        {"last frame, looping: the first picture", {C, P, P}, 2, 1, 1},
        {"last frame, not looping: no move", {C, P, P}, 2, 0, 2},
        {"no picture after it, not looping: back", {P, C, C}, 0, 0, 0},
        {"no picture after it, looping: to 0", {P, C, C}, 0, 1, 0},
        {"past the end (a script left it there)", {P, P, P}, 7, 0, 2},
        {"stopped", {P, P, P}, -1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the two settings below, since loading puts the position back to 0.
        LoadKinds(c.kinds);
        animation.currentFrame = c.from;
        animation.loop = c.loop;
        animation.StepShown();
        EXPECT_EQ(animation.currentFrame, c.to);
    }
}

TEST_F(AnimationPlayback, FlatLayerPlacementAndOpacity)
{
    AnimationBuilder builder;
    // The 10 and -5 belong to the image's table entry and are added to the position of every layer
    // that shows it.
    const int image = builder.AddImage("wide.png", Png(64, 32), 10, -5);
    AnimationFrame& frame = builder.AddPicture();
    AnimationBuilder::Place(frame, 0, image, 3.5f, 2.0f, 80);
    // This layer and the next differ in the pivot flag alone, so the difference between their
    // centres is the flag's doing.
    AnimationBuilder::Place(frame, 1, image, 100.0f, 0.0f, ALPHA_PIVOT | 80, 180);
    AnimationBuilder::Place(frame, 2, image, 100.0f, 0.0f, 80, 180);
    AnimationBuilder::Place(frame, 3, 300, 0.0f, 0.0f);  // outside the table
    LoadInto(animation, builder.Bytes());
    platform_testing::RecordDraws(true);

    const ScreenOffset offset{-100.0f, 50.0f};
    animation.DrawFrame(0, 0.5f, &offset);
    auto draws = Draws();
    // Four layers are placed, but the fourth names entry 300 and is left out.
    ASSERT_EQ(draws.size(), 3u);
    // 400 - 32 + 10 + 3.5 - 100 and 300 - 16 - 5 + 2 + 50, plus the renderer's 0.5.
    auto v = Vertices<ScreenVertex>(draws[0]);
    EXPECT_FLOAT_EQ(v[0].x, 282.0f);
    EXPECT_FLOAT_EQ(v[0].y, 331.5f);
    // Corner 3 is opposite corner 0: 282 + 64 = 346 across and 331.5 + 32 = 363.5 down.
    EXPECT_FLOAT_EQ(v[3].x, 346.0f);
    EXPECT_FLOAT_EQ(v[3].y, 363.5f);
    EXPECT_EQ(AlphaOf(v[0]), AlphaFromPercent(40)) << "80 % at factor 0.5";
    // The pivot flag: loaded as the flag with 64, passed as the flag with 32,
    // turned about the screen's centre.
    auto pivoted = Vertices<ScreenVertex>(draws[1]);
    EXPECT_EQ(AlphaOf(pivoted[0]), AlphaFromPercent(32));
    auto own = Vertices<ScreenVertex>(draws[2]);
    // The middle of two opposite corners is the centre of the quad at any turn.
    const float pivotedX = (pivoted[0].x + pivoted[3].x) * 0.5f;
    const float ownX = (own[0].x + own[3].x) * 0.5f;
    // The centre would lie at 410. Half a turn about the screen's centre, 400, takes it to 800 -
    // 410 = 390, plus 0.5. The other layer turns about itself and stays at 410.5.
    EXPECT_NEAR(pivotedX, 800.5f - (400.0f + 10.0f + 100.0f - 100.0f), 0.01f);
    EXPECT_NEAR(ownX, 400.5f + 10.0f + 100.0f - 100.0f, 0.01f);

    animation.DrawFrameRotated(0, 90, 1.0f, nullptr);
    draws = Draws();
    ASSERT_EQ(draws.size(), 3u);
    v = Vertices<ScreenVertex>(draws[0]);
    // A quarter turn takes the corners (-32, -16) and (32, 16) to (16, -32) and (-16, 32), so x
    // falls by the image's height.
    EXPECT_NEAR(v[3].x - v[0].x, -32.0f, 0.01f) << "turned a quarter: the wide image stands";
    EXPECT_EQ(AlphaOf(v[0]), AlphaFromPercent(80));
}

TEST_F(AnimationPlayback, WorldLayersPointUpAndKeepTheirPivotFlagOpaque)
{
    AnimationBuilder builder;
    const int image = builder.AddImage("cell.png", Png(64, 32), 0, 6);
    AnimationBuilder::Place(builder.AddPicture(), 0, image, 10.0f, 4.0f, ALPHA_PIVOT | 100);
    AnimationBuilder::Place(builder.AddPicture(), 0, image, 0.0f, 0.0f, 50);
    LoadInto(animation, builder.Bytes());
    platform_testing::RecordDraws(true);

    const WorldOffset offset{100.0f, 200.0f, 5.0f};
    // The result is the frame to show next, here 1.
    EXPECT_EQ(animation.DrawFrame3D(0, 1.0f, &offset), 1);
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].fvf, WORLD_VERTEX_FORMAT);
    const auto v = Vertices<WorldVertex>(draws[0]);
    // Top-left: -32 + 10 + 100, 16 + 6 + 4 + 200: a positive y moves up.
    EXPECT_FLOAT_EQ(v[0].x, 78.0f);
    EXPECT_FLOAT_EQ(v[0].y, 226.0f);
    // The bottom edge is the image's height below the top: 226 - 32 = 194, since y grows upwards
    // here.
    EXPECT_FLOAT_EQ(v[3].y, 194.0f);
    EXPECT_EQ(v[0].diffuse >> 24, 255u) << "the whole word scaled in double precision";

    EXPECT_EQ(animation.DrawFrame3D(1, 0.5f, nullptr), 0) << "the last frame is followed by frame 0";
    draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // 50 % at factor 0.5 gives 25 %.
    EXPECT_EQ(Vertices<WorldVertex>(draws[0])[0].diffuse >> 24, AlphaFromPercent(25));
}

TEST_F(AnimationPlayback, CommandFramesAndMissingImagesDrawNothing)
{
    AnimationBuilder builder;
    const int image = builder.AddImage("red.png", Png(8, 8));
    // Five bytes that are no image, so the entry is refused while the rest of the file loads.
    const int broken = builder.AddImage("broken.png", {1, 2, 3, 4, 5});
    AnimationBuilder::Place(builder.AddPicture(), 0, broken, 0.0f, 0.0f);
    builder.AddCommand(10, 0, 5);
    AnimationBuilder::Place(builder.Frames()[1], 0, image, 0.0f, 0.0f);  // filled, but a command frame
    LoadInto(animation, builder.Bytes());
    EXPECT_EQ(cache->Find("broken.png"), nullptr);
    platform_testing::RecordDraws(true);

    animation.DrawFrame(0, 1.0f, nullptr);
    animation.DrawFrame(1, 1.0f, nullptr);
    // Index 2 is past the two frames and -1 before them; neither may draw.
    animation.DrawFrame(2, 1.0f, nullptr);
    animation.DrawFrame(-1, 1.0f, nullptr);
    // A command frame draws nothing but still reports the next frame, 0 after the last.
    EXPECT_EQ(animation.DrawFrame3D(1, 1.0f, nullptr), 0);
    animation.currentFrame = 1;
    animation.DrawCurrent(1.0f, nullptr);
    animation.currentFrame = 9;  // past the end: the last frame, a command
    animation.DrawCurrent(1.0f, nullptr);
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(cache->Find("broken.png"), nullptr) << "a refused image is not looked for again";

    // Current frame -1 (stopped) draws frame 0.
    AnimationBuilder shown;
    AnimationBuilder::Place(shown.AddPicture(), 0, shown.AddImage("red.png", Png(8, 8)), 0.0f, 0.0f);
    LoadInto(animation, shown.Bytes());
    animation.currentFrame = -1;
    animation.DrawCurrent(1.0f, nullptr);
    // Draws turned recording on again when it was called above, so this quad is caught.
    EXPECT_EQ(Draws().size(), 1u);
}

TEST_F(AnimationPlayback, SoundLayersSoundOnEveryDraw)
{
    AnimationBuilder builder;
    AnimationBuilder::Place(builder.AddPicture(), 4, builder.AddSound("beep.wav", Beep()), 0.0f, 0.0f);
    LoadInto(animation, builder.Bytes());
    // Drawing does not move the position, so the same sound layer is met three times. Each draw
    // starts a voice of its own, and the mix is not pulled in between, so none has ended.
    for (int tick = 0; tick < 3; ++tick) animation.DrawCurrent(1.0f, nullptr);
    EXPECT_EQ(platform_testing::EffectVoiceCount(), 3);
}

TEST_F(AnimationPlayback, LaterLayersLieOnTop)
{
    AnimationBuilder builder;
    const int red = builder.AddImage("red.png", Png(64, 64, 0xFFFF0000));
    const int blue = builder.AddImage("blue.png", Png(64, 64, 0xFF0000FF));
    AnimationFrame& frame = builder.AddPicture();
    // Red covers x 348 to 412 and blue 388 to 452, both y 268 to 332. They overlap from 388 to
    // 412, so the pixel at 400 tells which one lies on top.
    AnimationBuilder::Place(frame, 0, red, -20.0f, 0.0f);
    AnimationBuilder::Place(frame, 1, blue, 20.0f, 0.0f);
    LoadInto(animation, builder.Bytes());

    graphics->Clear(1);
    // The colours are read from the back buffer, so this draw needs a real scene around it.
    g_device->BeginScene();
    animation.DrawCurrent(1.0f, nullptr);
    g_device->EndScene();
    const auto back = BackBuffer();
    auto at = [&](int x, int y) { return back[static_cast<std::size_t>(y) * 800 + x] & 0xFFFFFFu; };
    EXPECT_EQ(at(360, 300), 0xFF0000u);
    EXPECT_EQ(at(400, 300), 0x0000FFu);
    EXPECT_EQ(at(440, 300), 0x0000FFu);
    // The last two points lie outside both squares, one to the left and one above, and must keep
    // the cleared black.
    EXPECT_EQ(at(300, 300), 0x000000u);
    EXPECT_EQ(at(400, 250), 0x000000u);
}

}  // namespace
