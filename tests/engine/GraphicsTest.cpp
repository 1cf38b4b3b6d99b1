// The device manager: mode search and fallbacks, device state, device loss,
// resolution change, the window/full-screen toggle and shut-down.
#include "tests/engine/GraphicsFixture.h"

#include "engine/graphics/SpriteRenderer.h"
#include "platform/d3dx/D3DX8.h"

namespace {

using GraphicsTest = GraphicsFixture;

// The low-resolution setting picks a different list of sizes, and the first one the adapter offers
// wins. With 640 x 480 and 800 x 600 offered, the low list settles on 640 x 480. The sprite scale
// is the width over 800, so 640 gives 0.8 and 400 gives 0.5.
TEST_F(GraphicsTest, ModeSearchTakesTheFirstOfferedSizeOfTheList)
{
    struct Case {
        std::vector<std::pair<UINT, UINT>> modes;
        bool lowResolution;
        UINT width, height;
        float scale;
    };
    const Case cases[] = {
        {{}, false, 800, 600, 1.0f},
        {{{640, 480}}, false, 640, 480, 0.8f},
        {{}, true, 400, 300, 0.5f},
        {{{640, 480}, {800, 600}}, true, 640, 480, 0.8f},
    };
    for (const Case& c : cases) {
        platform_testing::SetAdapterModes(c.modes);
        SetLowResolutionMode(c.lowResolution ? 1 : 0);
        Graphics* g = Graphics::Instance();
        ASSERT_EQ(g->Create(DrawingWindow(), 1), 0);
        EXPECT_EQ(g->displayMode.Width, c.width);
        EXPECT_EQ(g->displayMode.Height, c.height);
        EXPECT_EQ(g_presentParameters.BackBufferWidth, c.width);
        EXPECT_FLOAT_EQ(g->sprites.screenScale, c.scale);
        // Each round creates the device again, so the last one is torn down here, textures before
        // device as in the fixture. TearDown repeats both calls afterwards, so they must also work
        // when nothing is left to release.
        TextureManager::DestroyInstance();
        g->Shutdown();
    }
}

// Two failures that come before any device exists. 1024 x 768 is offered but is not a size the
// search accepts; then the creation of Direct3D itself fails. The second one returns E_FAIL
// without a message box, unlike a failure to create a device.
TEST_F(GraphicsTest, CreationFailsWithoutAnOfferedModeOrADevice)
{
    platform_testing::SetAdapterModes({{1024, 768}});
    EXPECT_EQ(Create(), E_FAIL);
    EXPECT_EQ(g_device, nullptr);
    Graphics::Instance()->Shutdown();

    // Without this the 1024 x 768 list would still be in force, and the second failure could come
    // from the mode search instead of from Direct3D.
    platform_testing::ResetDrawingHooks();
    platform_testing::FailDirect3DCreate(true);
    EXPECT_EQ(Create(), E_FAIL);
    EXPECT_TRUE(platform_testing::ShownMessageBoxes().empty());
}

// The first flag fails the hardware device and the second the reference device. Creation still
// counts as a success here, but the user is told once about the switch.
TEST_F(GraphicsTest, HardwareFailureFallsBackToTheReferenceDevice)
{
    platform_testing::FailCreateDevice(true, false);
    EXPECT_EQ(Create(), 0);
    ASSERT_NE(g_device, nullptr);
    ASSERT_EQ(platform_testing::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform_testing::ShownMessageBoxes()[0].caption, "Error");
    EXPECT_EQ(platform_testing::ShownMessageBoxes()[0].text, "HALデバイスの作成に失敗しました\nRefデバイスの作成を行います");
}

TEST_F(GraphicsTest, BothDevicesFailing)
{
    platform_testing::FailCreateDevice(true, true);
    EXPECT_EQ(Create(), E_FAIL);
    EXPECT_EQ(g_device, nullptr);
    ASSERT_EQ(platform_testing::ShownMessageBoxes().size(), 2u);
    // The comparison covers the first 30 bytes, so whatever follows the opening words of the box
    // does not matter to this test.
    EXPECT_EQ(platform_testing::ShownMessageBoxes()[1].text.substr(0, 30), std::string("REFデバイスの作成に失敗しました").substr(0, 30));
}

TEST_F(GraphicsTest, CreationSetsTheDeviceStateAndObjects)
{
    ASSERT_EQ(Create(), 0);
    DWORD value = 0;
    const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
        {D3DRS_CULLMODE, D3DCULL_CCW}, {D3DRS_LIGHTING, FALSE},           {D3DRS_ZENABLE, FALSE},
        {D3DRS_ALPHABLENDENABLE, TRUE}, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}, {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL}};
    for (const auto& [state, expected] : states) {
        g_device->GetRenderState(state, &value);
        EXPECT_EQ(value, expected) << state;
    }
    g_device->GetTextureStageState(0, D3DTSS_ALPHAARG2, &value);
    EXPECT_EQ(value, D3DTA_DIFFUSE);
    // In Direct3D 8 a fixed vertex format is set through the vertex shader call, so the handle
    // read back is the format code itself.
    g_device->GetVertexShader(&value);
    EXPECT_EQ(value, SCREEN_VERTEX_FORMAT);
    D3DMATRIX view{};
    g_device->GetTransform(D3DTS_VIEW, &view);
    EXPECT_FLOAT_EQ(view._43, 100.0f);
    EXPECT_FLOAT_EQ(view._11, 1.0f);
    D3DMATRIX projection{};
    g_device->GetTransform(D3DTS_PROJECTION, &projection);
    // A left-handed perspective matrix has far / (far - near) in _33. The value fits a far plane
    // 800 times as distant as the near one: 800 / 799 = 1.0012516.
    EXPECT_NEAR(projection._33, 1.0012516f, 1e-6f);
    D3DVIEWPORT8 vp{};
    g_device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 800u);
    EXPECT_NE(graphics->mainDepthSurface, nullptr);
    EXPECT_NE(graphics->smallDepthSurface, nullptr);
    EXPECT_NE(graphics->renderTargetTexture, nullptr);
    EXPECT_NE(graphics->managedTexture, nullptr);
    EXPECT_NE(graphics->sprites.vertexBuffer, nullptr);
    const TextureEntry* message = TextureManager::Instance()->Find("MESSAGETEXTURE");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->purgeClass, 2);
    EXPECT_EQ(message->imageWidth, 1024);
    EXPECT_EQ(g_textureFormat, D3DFMT_A8R8G8B8);
    EXPECT_EQ(g_presentParameters.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(graphics->messageCanvas.width, 800);
}

// The script hands out one cooperative level per query: CheckDevice takes the first loss, Present
// the second, and the next CheckDevice sees that a reset is possible. A texture made by hand
// survives while the device is merely lost and goes at the reset, whereas the message texture, the
// render target and the vertex buffer are there again afterwards.
TEST_F(GraphicsTest, LostDeviceSkipsFramesUntilItCanBeReset)
{
    ASSERT_EQ(Create(), 0);
    TextureManager::Instance()->CreateBlank("still.png", 16, 16, 0, 0);
    IDirect3DVertexBuffer8* oldBuffer = graphics->sprites.vertexBuffer;
    platform_testing::ScriptCooperativeLevel({D3DERR_DEVICELOST, D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET});
    EXPECT_EQ(graphics->CheckDevice(), 0);
    EXPECT_EQ(graphics->Present(), 0);
    EXPECT_NE(TextureManager::Instance()->Find("still.png"), nullptr);
    EXPECT_EQ(graphics->CheckDevice(), 1);  // reset and restored
    EXPECT_EQ(TextureManager::Instance()->Find("still.png"), nullptr);
    EXPECT_NE(TextureManager::Instance()->Find("MESSAGETEXTURE"), nullptr);
    EXPECT_NE(graphics->renderTargetTexture, nullptr);
    EXPECT_NE(graphics->sprites.vertexBuffer, nullptr);
    (void)oldBuffer;
    // The script is used up by now, so the device reports itself as working and no second reset is
    // needed.
    EXPECT_EQ(graphics->CheckDevice(), 1);
    EXPECT_FALSE(ShutDownRequested());
}

// A reset that fails leaves no device to draw on. CheckDevice then releases it, asks for shut-down
// by message and returns 0, and later calls must cope with a null g_device, because the program
// keeps running until that message is handled.
TEST_F(GraphicsTest, FailedResetEndsTheProgramInOrderAndDrawsNothingMore)
{
    ASSERT_EQ(Create(), 0);
    platform_testing::FailResets(1);
    platform_testing::ScriptCooperativeLevel({D3DERR_DEVICENOTRESET});
    EXPECT_EQ(graphics->CheckDevice(), 0);
    EXPECT_TRUE(ShutDownRequested());
    EXPECT_EQ(g_device, nullptr);
    EXPECT_EQ(graphics->CheckDevice(), 0);
    EXPECT_EQ(graphics->sprites.FillRect(nullptr, 1.0f, 0), 0);
}

TEST_F(GraphicsTest, ResolutionChangeResetsToTheNewList)
{
    ASSERT_EQ(Create(), 0);
    SetLowResolutionMode(1);
    graphics->ChangeResolution();
    ASSERT_NE(g_device, nullptr);
    EXPECT_EQ(graphics->displayMode.Width, 400u);
    EXPECT_FLOAT_EQ(graphics->sprites.screenScale, 0.5f);
    // GetBackBuffer adds a reference. It has to be given back before the second ChangeResolution
    // below, since Direct3D 8 cannot reset a device whose back buffer is still held.
    IDirect3DSurface8* back = nullptr;
    g_device->GetBackBuffer(0, 0, &back);
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    back->Release();
    EXPECT_EQ(desc.Width, 400u);
    EXPECT_NE(graphics->renderTargetTexture, nullptr);
    // A red top-left quarter fills the window's top-left quarter in both
    // sizes: stretched from the small back buffer, then drawn straight in.
    platform_testing::CapturePresentedFrames(true);
    const auto expectQuarter = [this](bool straight) {
        graphics->Clear(1);
        g_device->BeginScene();
        // Drawing coordinates stay 800 x 600 whatever the back buffer's size. At scale 0.5 this
        // rectangle covers 200 x 150 pixels of the 400 x 300 buffer, and stretching to the window
        // brings it back to 400 x 300. The pixels tested lie ten away from the corner at (400,
        // 300), clear of any blending there.
        const RectF quarter{0, 0, 400, 300};
        graphics->sprites.FillRect(&quarter, 1.0f, 0xFF0000);
        g_device->EndScene();
        EXPECT_EQ(graphics->Present(), 1);
        EXPECT_EQ(platform_testing::DrawsStraightIntoWindow(g_device), straight);
        const auto frame = platform_testing::LastPresentedFrame();
        ASSERT_EQ(frame.size(), 800u * 600u);
        EXPECT_EQ(frame[100 * 800 + 100], 0xFFFF0000u);
        EXPECT_EQ(frame[290 * 800 + 390], 0xFFFF0000u);
        EXPECT_EQ(frame[310 * 800 + 410], 0xFF000000u);
    };
    expectQuarter(false);
    SetLowResolutionMode(0);
    graphics->ChangeResolution();
    EXPECT_EQ(graphics->displayMode.Width, 800u);
    expectQuarter(true);
}

// The adapter offers just 400 x 300, which the normal list does not accept. The search has to fail
// before the working device is touched, so the game carries on at 400 x 300.
TEST_F(GraphicsTest, ResolutionChangeWithoutAnOfferedModeChangesNothing)
{
    platform_testing::SetAdapterModes({{400, 300}});
    ASSERT_EQ(Create(true), 0);
    SetLowResolutionMode(0);
    graphics->ChangeResolution();
    EXPECT_EQ(graphics->displayMode.Width, 400u);
    EXPECT_EQ(graphics->CheckDevice(), 1);
}

TEST_F(GraphicsTest, TwoTogglesReturnToACaptionedWindow)
{
    ASSERT_EQ(Create(), 0);
    EXPECT_EQ(graphics->ToggleFullScreen(), 1);
    EXPECT_EQ(g_windowed, 0u);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(DrawingWindow(), GWL_STYLE)), WS_POPUP);
    EXPECT_EQ(g_presentParameters.Windowed, FALSE);
    EXPECT_EQ(g_presentParameters.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(graphics->Present(), 1);
    EXPECT_EQ(graphics->ToggleFullScreen(), 1);
    EXPECT_EQ(g_windowed, 1u);
    // This is WS_POPUP | WS_CAPTION | WS_SYSMENU. The style is compared exactly, which works
    // because the window is hidden and WS_VISIBLE is therefore absent. The client area must
    // measure 800 x 600 with the caption outside it.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(DrawingWindow(), GWL_STYLE)), 0x80C80000u);
    RECT client{};
    GetClientRect(DrawingWindow(), &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    EXPECT_NE(graphics->sprites.vertexBuffer, nullptr);
    EXPECT_NE(TextureManager::Instance()->Find("MESSAGETEXTURE"), nullptr);
    EXPECT_FALSE(ShutDownRequested());
}

// When neither device can be created for full screen, the window flag and style end up as they
// were before the toggle, but the old device is gone. Clear, Present, CheckDevice and FillRect
// must then all do without one until the shut-down message is handled.
TEST_F(GraphicsTest, FailedToggleEndsTheProgramInOrder)
{
    ASSERT_EQ(Create(), 0);
    const LONG style = GetWindowLongA(DrawingWindow(), GWL_STYLE);
    platform_testing::FailCreateDevice(true, true);
    EXPECT_EQ(graphics->ToggleFullScreen(), E_FAIL);
    EXPECT_EQ(g_device, nullptr);
    EXPECT_EQ(g_windowed, 1u);
    EXPECT_EQ(GetWindowLongA(DrawingWindow(), GWL_STYLE), style);
    EXPECT_TRUE(ShutDownRequested());
    EXPECT_EQ(graphics->CheckDevice(), 0);
    RectF r{0, 0, 10, 10};
    EXPECT_EQ(graphics->sprites.FillRect(&r, 1.0f, 0), 0);
    graphics->Clear(1);
    EXPECT_EQ(graphics->Present(), 0);
}

TEST_F(GraphicsTest, ShutDownPresentsABlackFrame)
{
    ASSERT_EQ(Create(), 0);
    platform_testing::CapturePresentedFrames(true);
    graphics->Clear(1);
    g_device->BeginScene();
    graphics->sprites.FillRect(nullptr, 1.0f, 0xFFFFFF);
    g_device->EndScene();
    EXPECT_EQ(graphics->Present(), 1);
    EXPECT_EQ(platform_testing::LastPresentedFrame()[300 * 800 + 400], 0xFFFFFFFFu);
    TextureManager::DestroyInstance();
    Graphics::Instance()->Shutdown();
    // The captured frame outlives the device, so it can still be read here. The same centre pixel
    // was white after the last ordinary Present.
    EXPECT_EQ(platform_testing::LastPresentedFrame()[300 * 800 + 400], 0xFF000000u);
}

}  // namespace
