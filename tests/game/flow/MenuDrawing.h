// The menu screens drawn for real on a hidden window: images of one colour
// each, a frame drawn into the back buffer and its pixels read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/AnimationLibrary.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "game/flow/Game.h"
#include "game/flow/GameConfig.h"
#include "platform/d3d8/D3D8Testing.h"
#include "platform/win32/Win32Testing.h"
#include "tests/support/AnimationFiles.h"
#include "tests/support/DrawingWindow.h"
#include "tests/support/ImageBytes.h"

class MenuDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform_testing::ResetDrawingHooks();
        ASSERT_EQ(Graphics::Instance()->Create(DrawingWindow(), 1), 0);
        Graphics::Instance()->sprites.drawEnabled = 1;
    }
    void TearDown() override
    {
        Game::DestroyInstance();
        AnimationLibrary::DestroyInstance();
        TextureManager::DestroyInstance();
        Graphics::Instance()->Shutdown();
        GameConfig::DestroyInstance();
    }

    // An opaque image of one colour (0xRRGGBB) under that name.
    static void Image(const std::string& name, int width, int height, std::uint32_t colour)
    {
        const auto png = PngBytes(width, height, Solid(width, height, 0xFF000000u | colour));
        ASSERT_EQ(TextureManager::Instance()->LoadFromMemory(name.c_str(), NewCopy(png), static_cast<int>(png.size()), 0), 1)
            << name;
    }

    // An animation of `frames` frames showing one square of `side` pixels in
    // one colour, centred where the animation is drawn.
    void Marker(const std::string& name, std::uint32_t colour, int side = 8, int frames = 4)
    {
        AnimationBuilder animation;
        const int image = animation.AddImage(name + ".png", PngBytes(side, side, Solid(side, side, 0xFF000000u | colour)));
        for (int f = 0; f < frames; ++f) AnimationBuilder::Place(animation.AddPicture(), 0, image, 0.0f, 0.0f);
        animationFiles.Write(name, animation);
    }

    // One frame on black; its pixels, top row first.
    void Frame(const std::function<void()>& draw)
    {
        g_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        g_device->BeginScene();
        draw();
        g_device->EndScene();
        IDirect3DSurface8* back = nullptr;
        g_device->GetBackBuffer(0, 0, &back);
        pixels = platform_testing::ReadSurface(back, &width, &height);
        back->Release();
    }
    // One frame on black, presented; the window's pixels.
    void PresentedFrame(const std::function<void()>& draw)
    {
        platform_testing::CapturePresentedFrames(true);
        g_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        g_device->BeginScene();
        draw();
        g_device->EndScene();
        g_device->Present(nullptr, nullptr, nullptr, nullptr);
        pixels = platform_testing::LastPresentedFrame(&width, &height);
    }
    std::uint32_t Pixel(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] & 0xFFFFFFu;
    }
    // Each channel within `tolerance` of the colour's.
    static bool Near(std::uint32_t got, std::uint32_t want, int tolerance = 3)
    {
        for (int shift = 0; shift <= 16; shift += 8) {
            const int a = static_cast<int>((got >> shift) & 0xFF);
            const int b = static_cast<int>((want >> shift) & 0xFF);
            if (std::abs(a - b) > tolerance) return false;
        }
        return true;
    }
    // The colour blended over black at alpha.
    static std::uint32_t Dimmed(std::uint32_t colour, float alpha)
    {
        std::uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const auto c = static_cast<float>((colour >> shift) & 0xFF);
            out |= static_cast<std::uint32_t>(c * alpha + 0.5f) << shift;
        }
        return out;
    }

    AnimationFiles animationFiles;  // the working folder while the test runs
    std::vector<std::uint32_t> pixels;
    UINT width = 0;
    UINT height = 0;
};

#define EXPECT_PIXEL(x, y, colour)                                                                        \
    EXPECT_TRUE(Near(Pixel(x, y), colour)) << "at (" << (x) << ", " << (y) << ") " << std::hex << Pixel(x, y) \
                                           << " wanted " << (colour) << std::dec
