// The frame draw clears and presents real frames, black while the credit
// logo and title images are missing.
#include <gtest/gtest.h>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "game/flow/Game.h"
#include "platform/d3d8/D3D8Testing.h"
#include "tests/support/DrawingWindow.h"

namespace {

TEST(FrameDraw, CreditLogoAndTitlePresentBlackFrames)
{
    ASSERT_EQ(Graphics::Instance()->Create(DrawingWindow(), 1), 0);
    platform_testing::CapturePresentedFrames(true);
    Game* game = Game::Instance();
    game->Begin();
    for (GameState state : {CreditLogo, TitleMenu}) {
        // A white frame first, so that the black one shows it was drawn anew.
        g_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
        g_device->Present(nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(platform_testing::LastPresentedFrame()[0], 0xFFFFFFFFu);
        game->state = state;
        Graphics::Instance()->sprites.drawEnabled = 1;
        EXPECT_EQ(game->Draw(), 1) << state;
        const auto frame = platform_testing::LastPresentedFrame();
        ASSERT_EQ(frame.size(), 800u * 600u);
        EXPECT_EQ(frame[0], 0xFF000000u) << state;
        EXPECT_EQ(frame[300 * 800 + 400], 0xFF000000u) << state;
    }
    Game::DestroyInstance();
    TextureManager::DestroyInstance();
    Graphics::Instance()->Shutdown();
}

}  // namespace
