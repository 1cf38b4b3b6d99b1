// The endings drawn for real: the first picture at half opacity, the second
// from tick 75 with the frame deadline moved to now, and no medal when the
// clear animation that carries its track is missing or has no frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/animation/AnimationLibrary.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "game/flow/Game.h"
#include "game/flow/GameConfig.h"
#include "platform/d3d8/D3D8Testing.h"
#include "tests/support/AnimationFiles.h"
#include "tests/support/DrawingWindow.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ImageBytes.h"

namespace {

void WritePng(const std::filesystem::path& path, int w, int h, std::uint32_t colour)
{
    const std::vector<unsigned char> png = PngBytes(w, h, Solid(w, h, colour));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
}

// Layer 7 of the clear animation carries the medal's track: here resource 1
// on frames 0..79 at 20 pixels right of its place, resource 0 (which counts
// as none) from frame 80.
void WriteMedalTrack(AnimationFiles& files)
{
    AnimationBuilder track;
    track.AddImage("medal_none.png", PngBytes(1, 1, Solid(1, 1, 0)));
    const int marker = track.AddImage("medal_marker.png", PngBytes(1, 1, Solid(1, 1, 0)));
    for (int f = 0; f < 100; ++f) {
        AnimationFrame& frame = track.AddPicture();
        AnimationBuilder::Place(frame, 7, f < 80 ? marker : 0, 20.0f, 0.0f);
    }
    files.Write("クリアー時演出.pg8", track);
}

class EndingDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        WritePng(files.folder.Path() / "tq_cg1001.png", 800, 600, 0xFFFF0000u);
        WritePng(files.folder.Path() / "tq_cg1002.png", 800, 600, 0xFF00FF00u);
        WritePng(files.folder.Path() / "tq_cg1101.png", 800, 600, 0xFF0000FFu);
        WritePng(files.folder.Path() / "tq_cg1102.png", 800, 600, 0xFFFFFF00u);
        WritePng(files.folder.Path() / "tq1042.png", 64, 64, 0xFFFFFFFFu);
        ASSERT_EQ(Graphics::Instance()->Create(DrawingWindow(), 1), 0);
        Graphics::Instance()->sprites.drawEnabled = 1;
        game = Game::Instance();
    }
    void TearDown() override
    {
        Game::DestroyInstance();
        AnimationLibrary::DestroyInstance();
        TextureManager::DestroyInstance();
        Graphics::Instance()->Shutdown();
        GameConfig::DestroyInstance();
    }
    std::vector<std::uint32_t> Draw(bool marathon, std::uint32_t tick)
    {
        game->endingTick = tick;
        g_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        g_device->BeginScene();
        if (marathon) game->DrawMarathonModeEnding();
        else game->DrawWorldModeEnding();
        g_device->EndScene();
        IDirect3DSurface8* back = nullptr;
        g_device->GetBackBuffer(0, 0, &back);
        auto pixels = platform_testing::ReadSurface(back);
        back->Release();
        return pixels;
    }

    AnimationFiles files;
    FakeClock clock{5000};
    Game* game = nullptr;
};

void ExpectColour(std::uint32_t shown, std::uint32_t expected)
{
    for (int shift : {16, 8, 0}) {
        EXPECT_NEAR(static_cast<int>((shown >> shift) & 0xFF), static_cast<int>((expected >> shift) & 0xFF), 1)
            << std::hex << shown << " for " << expected;
    }
}

// Without the clear animation there is no track: no medal, whatever the tick.
TEST_F(EndingDraw, PicturesByTickWithoutAMedal)
{
    struct Case {
        bool marathon;
        std::uint32_t tick;
        std::uint32_t colour;  // over black: the first picture at half opacity
        bool deadlineMoved;
    };
    const Case cases[] = {{false, 59, 0xFF7F0000u, false}, {false, 75, 0xFF00FF00u, true},
                          {true, 74, 0xFF00007Fu, false},  {true, 311, 0xFFFFFF00u, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.marathon ? "marathon " : "world mode ") << c.tick);
        game->nextFrameTime = 1000;
        const auto pixels = Draw(c.marathon, c.tick);
        ExpectColour(pixels[300 * 800 + 400], c.colour);
        EXPECT_EQ(pixels[450 * 800 + 620], pixels[300 * 800 + 400]) << "a medal without its track";
        EXPECT_EQ(game->nextFrameTime, c.deadlineMoved ? 5000u : 1000u);
    }
}

// A clear animation that is there but holds no frames has no track either.
TEST_F(EndingDraw, ClearAnimationWithoutFramesShowsNoMedal)
{
    files.Write("クリアー時演出.pg8", 0);
    for (const std::uint32_t tick : {59u, 76u, 311u}) {
        SCOPED_TRACE(tick);
        const auto pixels = Draw(false, tick);
        EXPECT_EQ(pixels[450 * 800 + 620], pixels[300 * 800 + 400]) << "a medal without its track";
    }
}

// The medal follows layer 7 of the track at the ending's tick, while the
// layer shows a resource.
TEST_F(EndingDraw, MedalFollowsItsTrack)
{
    WriteMedalTrack(files);
    const auto withMedal = Draw(false, 76);
    ExpectColour(withMedal[450 * 800 + 620], 0xFFFFFFFFu);
    ExpectColour(withMedal[450 * 800 + 580], 0xFF00FF00u);  // the medal stands 20 pixels right of its place
    const auto without = Draw(true, 80);
    ExpectColour(without[450 * 800 + 620], 0xFFFFFF00u);
}

}  // namespace
