// Our window on a private X server: what a device presents is what the
// screen shows, and keys, mouse motion, buttons and the wheel sent through
// XTEST reach the platform layer as a player's input would.
#include <SDL2/SDL.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/d3d8/D3D8.h"
#include "platform/dinput/DirectInput.h"
#include "platform/win32/Win32.h"
#include "platform/win32/WindowInternal.h"
#include "tests/support/DrawingWindow.h"
#include "tests/support/XScreen.h"
#include "tests/support/XvfbServer.h"

namespace {

// Hands SDL's events to the platform layer for a while.
void Pump(std::chrono::milliseconds span)
{
    const auto end = std::chrono::steady_clock::now() + span;
    MSG msg{};
    while (std::chrono::steady_clock::now() < end) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

class XWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VSK_REQUIRE_XVFB(server);
        // This test process has not started SDL yet: it opens its window on the server.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("DISPLAY", server.Display().c_str(), 1);
        window = DrawingWindow();
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        screen = std::make_unique<XScreen>(server.Display());
        ASSERT_TRUE(screen->Ready()) << screen->Failure();
        id = screen->WaitForWindowOf(getpid(), std::chrono::seconds(10));
        ASSERT_NE(id, 0u);
        screen->Focus(id);
        Pump(std::chrono::milliseconds(200));
    }
    void TearDown() override
    {
        if (window != nullptr) DestroyWindow(window);
        // SDL lets go of the server before it ends, or Xlib ends the program.
        SDL_Quit();
    }

    XvfbServer server{1280, 720};  // wider than 4:3, so that full screen is letterboxed
    std::unique_ptr<XScreen> screen;
    XScreen::WindowId id = 0;
    HWND window = nullptr;
};

TEST_F(XWindowTest, TheCaptureShowsWhatWasPresented)
{
    IDirect3DDevice8* device = MakeDevice();
    ASSERT_NE(device, nullptr);
    const RECT topLeft{0, 0, 400, 300};
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF2040C0, 1.0f, 0), S_OK);
    ASSERT_EQ(device->Clear(1, &topLeft, D3DCLEAR_TARGET, 0xFFE08010, 1.0f, 0), S_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    Pump(std::chrono::milliseconds(100));

    const ScreenCapture shown = screen->Capture(id);
    ASSERT_EQ(shown.width, 800);
    ASSERT_EQ(shown.height, 600);
    EXPECT_EQ(shown.At(10, 10), 0xE08010u) << "the top left, top row first";
    EXPECT_EQ(shown.At(399, 299), 0xE08010u);
    EXPECT_EQ(shown.At(400, 299), 0x2040C0u);
    EXPECT_EQ(shown.At(399, 300), 0x2040C0u);
    EXPECT_EQ(shown.At(790, 590), 0x2040C0u);
    EXPECT_EQ(shown.Colours(), 2);
    device->Release();
}

// Full screen on a server without a window manager: the window is laid over
// the whole screen, the picture letterboxed to 4:3 with black bars over what
// the window showed before; back as a window, it is where and as large as it
// was. The driver sees a window's new size at the swap after it changed, so
// each picture is presented twice.
TEST_F(XWindowTest, FullScreenCoversTheScreenWithoutAWindowManager)
{
    IDirect3DDevice8* device = MakeDevice();
    ASSERT_NE(device, nullptr);
    SDL_Window* sdl = platform_internal::SdlWindowOf(window);
    ASSERT_NE(sdl, nullptr);
    SDL_Rect before{};
    SDL_GetWindowPosition(sdl, &before.x, &before.y);
    SDL_GetWindowSize(sdl, &before.w, &before.h);
    const auto present = [&] {
        const RECT topLeft{0, 0, 400, 300};
        for (int i = 0; i < 2; ++i) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF2040C0, 1.0f, 0);
            device->Clear(1, &topLeft, D3DCLEAR_TARGET, 0xFFE08010, 1.0f, 0);
            device->Present(nullptr, nullptr, nullptr, nullptr);
            Pump(std::chrono::milliseconds(150));
        }
    };
    present();
    D3DPRESENT_PARAMETERS pp{800, 600, D3DFMT_X8R8G8B8, 1, D3DMULTISAMPLE_NONE, D3DSWAPEFFECT_COPY, window,
                             FALSE, TRUE, D3DFMT_D16, 0, 0, 0};
    ASSERT_EQ(device->Reset(&pp), S_OK);
    present();
    const ScreenCapture full = screen->CaptureScreen();
    ASSERT_EQ(full.width, 1280);
    ASSERT_EQ(full.height, 720);
    EXPECT_EQ(full.At(165, 5), 0xE08010u) << "the picture takes columns 160 to 1119";
    EXPECT_EQ(full.At(635, 355), 0xE08010u);
    EXPECT_EQ(full.At(645, 365), 0x2040C0u);
    EXPECT_EQ(full.At(1114, 715), 0x2040C0u);
    int barsNotBlack = 0;
    for (int y = 0; y < 720; ++y) {
        for (int x = 0; x < 1280; ++x) {
            if ((x < 160 || x >= 1120) && full.At(x, y) != 0) ++barsNotBlack;
        }
    }
    EXPECT_EQ(barsNotBlack, 0);

    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_COPY_VSYNC;
    ASSERT_EQ(device->Reset(&pp), S_OK);
    present();
    SDL_Rect after{};
    SDL_GetWindowPosition(sdl, &after.x, &after.y);
    SDL_GetWindowSize(sdl, &after.w, &after.h);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.w, before.w);
    EXPECT_EQ(after.h, before.h);
    const ScreenCapture windowed = screen->Capture(id);
    EXPECT_EQ(windowed.width, 800);
    EXPECT_EQ(windowed.height, 600);
    EXPECT_EQ(windowed.At(10, 10), 0xE08010u);
    EXPECT_EQ(windowed.At(790, 590), 0x2040C0u);
    device->Release();
}

TEST_F(XWindowTest, KeysReachTheKeyboardState)
{
    BYTE keys[256] = {};
    screen->PressKey(XK_Return);
    screen->PressKey(XK_z);
    Pump(std::chrono::milliseconds(200));
    ASSERT_TRUE(GetKeyboardState(keys));
    EXPECT_EQ(keys[VK_RETURN] & 0x80, 0x80);
    EXPECT_EQ(keys['Z'] & 0x80, 0x80);
    screen->ReleaseKey(XK_Return);
    screen->ReleaseKey(XK_z);
    Pump(std::chrono::milliseconds(200));
    ASSERT_TRUE(GetKeyboardState(keys));
    EXPECT_EQ(keys[VK_RETURN], 0);
    EXPECT_EQ(keys['Z'], 0);
}

// The game reads the mouse as DirectInput's relative device; under X that is
// SDL's relative mode, fed by the server's raw motion.
TEST_F(XWindowTest, RelativeMotionButtonsAndWheelReachTheMouseDevice)
{
    void* created = nullptr;
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &created, nullptr), DI_OK);
    auto* di = static_cast<IDirectInput8A*>(created);
    IDirectInputDevice8A* mouse = nullptr;
    ASSERT_EQ(di->CreateDevice(GUID_SysMouse, &mouse, nullptr), DI_OK);
    ASSERT_EQ(mouse->SetDataFormat(&c_dfDIMouse2), DI_OK);
    ASSERT_EQ(mouse->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    Pump(std::chrono::milliseconds(100));

    // Sums the reads until the wanted movement has come or a second has passed.
    DIMOUSESTATE2 state{};
    long x = 0;
    long y = 0;
    long z = 0;
    auto readFor = [&](long wantX, long wantY, long wantZ) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        do {
            Pump(std::chrono::milliseconds(50));
            ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
            x += state.lX;
            y += state.lY;
            z += state.lZ;
        } while ((x != wantX || y != wantY || z != wantZ) && std::chrono::steady_clock::now() < end);
    };
    // Motion near the screen's edge still counts in full: the mouse has no edge.
    for (int k = 0; k < 10; ++k) screen->MoveMouseBy(-100, 7);
    readFor(-1000, 70, 0);
    EXPECT_EQ(x, -1000);
    EXPECT_EQ(y, 70);

    screen->PressButton(1);
    screen->PressButton(3);
    readFor(-1000, 70, 0);
    EXPECT_EQ(state.rgbButtons[0], 0x80);
    EXPECT_EQ(state.rgbButtons[1], 0x80);
    screen->ReleaseButton(1);
    screen->ReleaseButton(3);
    screen->ClickButton(4, std::chrono::milliseconds(0));  // one wheel step up
    readFor(-1000, 70, 120);
    EXPECT_EQ(z, 120);
    EXPECT_EQ(state.rgbButtons[0], 0);
    EXPECT_EQ(state.rgbButtons[1], 0);

    mouse->Release();
    di->Release();
}

}  // namespace
