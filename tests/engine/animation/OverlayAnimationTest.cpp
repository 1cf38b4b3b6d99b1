// Overlay animations: loaded by the first call, each frame's layers drawn
// where they are placed, the run to the last frame and the restart, and
// files that are damaged.
#include "tests/engine/animation/AnimationFixture.h"

#include "engine/animation/OverlayAnimationLibrary.h"
#include "engine/graphics/SpriteMath.h"
#include "platform/cp932/Cp932.h"
#include "tests/support/AnimationFiles.h"
#include "tests/support/Bytes.h"

namespace {

// These tests write overlay files and their pictures to disk, play them through the
// OverlayAnimationLibrary singleton and check the returned number together with the recorded
// draws. The fixture puts the pictures in place before a test builds its overlay file, and
// destroys the library afterwards so that no loaded or failed name reaches the next test.
// Recording has to be switched on before the calls under test, and reading the draws uses them up,
// so each check sees what came since the previous one. The damaged-file test works on raw bytes
// instead, changing a good file's length or its frame count.
class OverlayAnimations : public AnimationFixture {
protected:
    void SetUp() override
    {
        AnimationFixture::SetUp();
        files.WriteBytes("prompt.png", Png(20, 10));
        files.WriteBytes("画像.png", Png(20, 10));
    }
    void TearDown() override
    {
        // The library goes before the base fixture is torn down. The next test's fixture object
        // calls Instance() again and so starts with an empty library.
        OverlayAnimationLibrary::DestroyInstance();
        AnimationFixture::TearDown();
    }
    // Frame f draws "prompt.png" into a 20 x 10 rectangle whose left edge
    // lies 100 f right of the screen's centre.
    static OverlayBuilder Steps(int frames)
    {
        OverlayBuilder overlay;
        overlay.AddImage("prompt.png");
        for (int f = 0; f < frames; ++f) {
            // Each frame uses layer 3 alone, so a played frame gives exactly one draw, which
            // DrawnFrame relies on.
            OverlayLayer& layer = overlay.AddFrame().layers[3];
            EXPECT_TRUE(OverlayBuilder::SetLayer(layer, "prompt.png", {0, 0, 20, 10}, {100 * f, 0, 100 * f + 20, 10}));
        }
        return overlay;
    }
    // The frame the one draw since the last call showed; -1 for no draw.
    int DrawnFrame()
    {
        const auto draws = Draws();
        if (draws.empty()) return -1;
        EXPECT_EQ(draws.size(), 1u);
        // Undoes the placement made by Steps: frame 2 has its left edge at 400.5 + 200 = 600.5,
        // and (600.5 - 400.5) / 100 = 2. The added 0.5 rounds to the nearest frame before the cast
        // cuts off the fraction.
        return static_cast<int>((Vertices<ScreenVertex>(draws[0])[0].x - 400.5f) / 100.0f + 0.5f);
    }

    AnimationFiles files;
    OverlayAnimationLibrary* overlays = OverlayAnimationLibrary::Instance();
};

TEST_F(OverlayAnimations, RunsToItsLastFrameThenRestarts)
{
    files.Write("three.pa8", Steps(3));
    platform_testing::RecordDraws(true);
    struct Call {
        int skip;
        int drawn;
        int result;
    };
    // Each row is skip, frame drawn, result. The first call loads and draws nothing; the result is
    // 1 on the call that draws the last frame, and the call after that draws nothing and rewinds.
    // A skip of -5 acts like 0. In the last two rows a skip of 1 draws frame 0 and then frame 2,
    // passing over frame 1.
    const Call calls[] = {{0, -1, 0}, {0, 0, 0}, {0, 1, 0}, {0, 2, 1}, {0, -1, 0}, {0, 0, 0}, {-5, 1, 0},
                          {0, 2, 1},  {0, -1, 0}, {1, 0, 0}, {1, 2, 1}};
    for (std::size_t k = 0; k < std::size(calls); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(overlays->Play("three.pa8", calls[k].skip), calls[k].result);
        EXPECT_EQ(DrawnFrame(), calls[k].drawn);
    }

    // Restart rewinds a known name only.
    EXPECT_EQ(overlays->Restart("never.pa8"), 0);
    // Asking to restart an unknown name must not create a record for it.
    EXPECT_EQ(overlays->Find("never.pa8"), nullptr);
    // The table ended on a last frame, so the first of these calls is the silent rewinding one and
    // the second draws frame 0. Without Restart the next call would draw frame 1.
    overlays->Play("three.pa8", 0);
    overlays->Play("three.pa8", 0);
    // Throws away the draws so far, since DrawnFrame expects at most one.
    Draws();
    EXPECT_EQ(overlays->Restart("three.pa8"), 1);
    overlays->Play("three.pa8", 0);
    EXPECT_EQ(DrawnFrame(), 0);
    const OverlayAnimation* record = overlays->Find("three.pa8");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->frameCount, 3u);
    EXPECT_EQ(record->imageCount, 1);
    // The image table takes up the whole space between the two offsets, however few images are
    // used; here it is one.
    EXPECT_EQ(record->imageTable.size(), OVERLAY_FRAMES - OVERLAY_IMAGE_TABLE);
}

TEST_F(OverlayAnimations, LayersAreDrawnWhereTheyArePlaced)
{
    std::string japanese;
    ASSERT_TRUE(Utf8ToCp932("画像.png", &japanese));
    OverlayBuilder overlay;
    OverlayFrame& frame = overlay.AddFrame();
    // The target rectangle is measured from the screen's centre and is larger than the 20 x 10
    // source, so the picture is stretched to 100 x 40. The 50 is opacity in percent.
    ASSERT_TRUE(OverlayBuilder::SetLayer(frame.layers[0], "prompt.png", {0, 0, 20, 10}, {-50, -20, 50, 20}, 50));
    ASSERT_TRUE(OverlayBuilder::SetLayer(frame.layers[5], "prompt.png", {0, 0, 20, 10}, {0, 0, 20, 10}, 100, 0, 2.0f));
    ASSERT_TRUE(OverlayBuilder::SetLayer(frame.layers[7], "画像.png", {0, 0, 20, 10}, {0, 0, 20, 10}));
    std::memset(frame.layers[9].image, 'n', sizeof(frame.layers[9].image));  // no end: a name of 259 bytes
    overlay.AddFrame();  // eleven empty layers: nothing drawn, but it counts
    files.Write("hwt_hitanykey_u.pa8", overlay);
    platform_testing::RecordDraws(true);

    EXPECT_EQ(overlays->PlayAt("hwt_hitanykey_u.pa8", 0, -470, 0), 0);
    EXPECT_TRUE(Draws().empty()) << "the first call only loads";
    EXPECT_EQ(overlays->PlayAt("hwt_hitanykey_u.pa8", 0, -470, 0), 0);
    auto draws = Draws();
    // Layers 0, 5 and 7 draw, in that order. Layer 9 names a picture that does not exist and is
    // passed over without stopping the frame.
    ASSERT_EQ(draws.size(), 3u);
    auto v = Vertices<ScreenVertex>(draws[0]);
    EXPECT_FLOAT_EQ(v[0].x, 350.5f);
    // The top edge is 300 - 20 + 0.5 = 280.5, and the -470 given to PlayAt is added on top of the
    // layer's own place.
    EXPECT_FLOAT_EQ(v[0].y, 280.5f - 470.0f);
    EXPECT_FLOAT_EQ(v[3].x, 450.5f);
    EXPECT_EQ(v[0].diffuse >> 24, AlphaFromPercent(50));
    v = Vertices<ScreenVertex>(draws[1]);
    EXPECT_FLOAT_EQ(v[3].x - v[0].x, 40.0f) << "twice as large about its centre";
    EXPECT_EQ(overlays->Find("hwt_hitanykey_u.pa8")->layerImages[9], std::string(259, 'n'));

    EXPECT_EQ(overlays->PlayAt("hwt_hitanykey_u.pa8", 0, -470, 0), 1);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(OverlayAnimations, DamagedFilesLoadNothingAndAreNotReadAgain)
{
    const Bytes good = Steps(2).Bytes();
    Bytes none = Steps(0).Bytes();
    Bytes claimsMore = good;
    PutU32(claimsMore, OVERLAY_FRAME_COUNT_FIELD, 3);
    Bytes claimsAll = good;
    // As a 32-bit number this count acts like -1, so a length check that multiplied it by the
    // frame size in 32 bits would wrap round.
    PutU32(claimsAll, OVERLAY_FRAME_COUNT_FIELD, 0xFFFFFFFFu);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"no frames", none},
        {"more frames claimed than there are", claimsMore},
        {"a frame count that wraps in 32 bits", claimsAll},
        {"shorter than its image table", Bytes(good.begin(), good.begin() + OVERLAY_FRAMES - 1)},
        {"shorter than its header", Bytes(10, 0)},
    };
    platform_testing::RecordDraws(true);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "damaged" + std::to_string(n++) + ".pa8";
        files.WriteBytes(name, c.bytes);
        EXPECT_EQ(overlays->Load(name), 0);
        // With a good file now under the same name, a second read would succeed, so a 0 shows that
        // the failure is kept by name.
        files.WriteBytes(name, good);
        EXPECT_EQ(overlays->Load(name), 0) << "remembered as damaged";
        // One call is not enough here: a first call draws nothing even for a good file, while the
        // second and third would draw.
        for (int call = 0; call < 3; ++call) EXPECT_EQ(overlays->Play(name, 0), 0);
        EXPECT_EQ(overlays->Find(name), nullptr);
        EXPECT_EQ(overlays->Restart(name), 0);
    }
    EXPECT_EQ(overlays->Play("missing.pa8", 0), 0);
    files.WriteBytes("missing.pa8", good);
    EXPECT_EQ(overlays->Play("missing.pa8", 0), 0);
    // Nothing has collected draws since recording began, so this covers every Play call above.
    EXPECT_TRUE(Draws().empty());

    EXPECT_EQ(overlays->Load("good.pa8"), 0);
    files.WriteBytes("fine.pa8", good);
    // Earlier failures do not affect another name, and loading a name that is already loaded
    // reports 1 again.
    EXPECT_EQ(overlays->Load("fine.pa8"), 1);
    EXPECT_EQ(overlays->Load("fine.pa8"), 1);
}

}  // namespace
