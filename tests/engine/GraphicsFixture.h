// The device manager created on a hidden window, torn down as at shut-down.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowResolution.h"
#include "engine/graphics/TextureManager.h"
#include "platform/d3d8/D3D8Testing.h"
#include "platform/win32/Win32Testing.h"
#include "tests/support/DrawingWindow.h"

class GraphicsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform_testing::ResetDrawingHooks();
        platform_testing::ResetMessageQueue();
    }
    void TearDown() override
    {
        TextureManager::DestroyInstance();
        Graphics::Instance()->Shutdown();
        EXPECT_EQ(g_device, nullptr);
        EXPECT_EQ(platform_testing::LiveResourceCount(), 0);
        SetLowResolutionMode(0);
    }

    // Creates the device in a window; the low-resolution setting first if asked.
    HRESULT Create(bool lowResolution = false, std::uint32_t windowed = 1)
    {
        SetLowResolutionMode(lowResolution ? 1 : 0);
        graphics = Graphics::Instance();
        const HRESULT hr = graphics->Create(DrawingWindow(), windowed);
        graphics->sprites.drawEnabled = 1;
        return hr;
    }

    // Whether the ordered shut-down was asked for (WM_DESTROY to the window).
    static bool ShutDownRequested()
    {
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_DESTROY && msg.hwnd == DrawingWindow()) return true;
        }
        return false;
    }

    std::vector<std::uint32_t> BackBuffer()
    {
        IDirect3DSurface8* back = nullptr;
        g_device->GetBackBuffer(0, 0, &back);
        auto pixels = platform_testing::ReadSurface(back);
        back->Release();
        return pixels;
    }

    // One frame on a black screen, read back.
    std::vector<std::uint32_t> DrawnFrame(const std::function<void()>& draw)
    {
        graphics->Clear(1);
        g_device->BeginScene();
        draw();
        g_device->EndScene();
        return BackBuffer();
    }

    Graphics* graphics = nullptr;
};
