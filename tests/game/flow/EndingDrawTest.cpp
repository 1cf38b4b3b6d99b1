// The endings drawn for real: the first picture at half opacity, the second
// from tick 75 with the frame deadline moved to now, and no medal when the
// clear animation that carries its track is missing.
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
#include "tests/support/DrawingWindow.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ImageBytes.h"
#include "tests/support/TempFolder.h"

namespace {

void WritePng(const std::string& name, int w, int h, std::uint32_t colour)
{
    const std::vector<unsigned char> png = PngBytes(w, h, Solid(w, h, colour));
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
}

TEST(EndingDraw, PicturesByTickAndNoMedalWithoutItsTrack)
{
    TempFolder work;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(work.Path());
    WritePng("tq_cg1001.png", 800, 600, 0xFFFF0000u);
    WritePng("tq_cg1002.png", 800, 600, 0xFF00FF00u);
    WritePng("tq_cg1101.png", 800, 600, 0xFF0000FFu);
    WritePng("tq_cg1102.png", 800, 600, 0xFFFFFF00u);
    WritePng("tq1042.png", 64, 64, 0xFFFFFFFFu);
    animation_testing::SetFrameCount("クリアー時演出.pg8", 0);

    FakeClock clock(5000);
    ASSERT_EQ(Graphics::Instance()->Create(DrawingWindow(), 1), 0);
    Graphics::Instance()->sprites.drawEnabled = 1;
    Game* game = Game::Instance();

    struct Case {
        bool marathon;
        std::uint32_t tick;
        std::uint32_t colour;  // at the screen's centre and where the medal would be
        bool deadlineMoved;
    };
    const Case cases[] = {{false, 59, 0xFF7F0000u, false}, {false, 75, 0xFF00FF00u, true},
                          {true, 74, 0xFF00007Fu, false},  {true, 311, 0xFFFFFF00u, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.marathon ? "marathon " : "world mode ") << c.tick);
        game->nextFrameTime = 1000;
        game->endingTick = c.tick;
        g_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        g_device->BeginScene();
        if (c.marathon) game->DrawMarathonModeEnding();
        else game->DrawWorldModeEnding();
        g_device->EndScene();
        IDirect3DSurface8* back = nullptr;
        g_device->GetBackBuffer(0, 0, &back);
        const auto pixels = platform_testing::ReadSurface(back);
        back->Release();
        const std::uint32_t centre = pixels[300 * 800 + 400];
        EXPECT_NEAR(static_cast<int>((centre >> 16) & 0xFF), static_cast<int>((c.colour >> 16) & 0xFF), 1);
        EXPECT_NEAR(static_cast<int>((centre >> 8) & 0xFF), static_cast<int>((c.colour >> 8) & 0xFF), 1);
        EXPECT_NEAR(static_cast<int>(centre & 0xFF), static_cast<int>(c.colour & 0xFF), 1);
        EXPECT_EQ(pixels[450 * 800 + 600], centre) << "a medal without its track";
        EXPECT_EQ(game->nextFrameTime, c.deadlineMoved ? 5000u : 1000u);
    }
    Game::DestroyInstance();
    AnimationLibrary::DestroyInstance();
    TextureManager::DestroyInstance();
    Graphics::Instance()->Shutdown();
    GameConfig::DestroyInstance();
    std::filesystem::current_path(previous);
}

}  // namespace
