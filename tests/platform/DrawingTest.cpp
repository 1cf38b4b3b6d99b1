// The drawing stand-in rendered for real (Mesa's llvmpipe through SDL's
// offscreen driver) and read back pixel by pixel.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/d3d8/D3D8Testing.h"
#include "platform/d3dx/D3DX8.h"
#include "tests/support/DrawingVertices.h"
#include "tests/support/DrawingWindow.h"
#include "tests/support/ImageBytes.h"

namespace {

using Screen = ScreenVertex;
using World = WorldVertex;
// SCREEN vertices carry finished pixel positions and ignore the matrices; WORLD vertices go
// through the world, view and projection transforms.
constexpr DWORD SCREEN = SCREEN_VERTEX;
constexpr DWORD WORLD = WORLD_VERTEX;
// Colours are 0xAARRGGBB. The comparisons below include the alpha byte, so an expected opaque
// pixel has to carry 0xFF there.
constexpr std::uint32_t BLUE = 0xFF0000FF;
constexpr std::uint32_t RED = 0xFFFF0000;

// Gives each test its own device in the sprite state. TearDown releases whatever device then holds
// and expects no live resources, so a test must release the textures and surfaces it made, and one
// that replaces the device must leave the new one, or null, in the member.
class Drawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests leave hooks such as KeepBackBufferOffscreen and TakeNoShortcuts switched on when
        // they end, so they are reset here, before the device is made.
        platform_testing::ResetDrawingHooks();
        device = MakeDevice();
        // A failed assertion here skips the test body but not TearDown, which is why TearDown
        // checks for null.
        ASSERT_NE(device, nullptr);
        SetSpriteState();
    }
    void TearDown() override
    {
        if (device != nullptr) device->Release();
        // Counted after the device is gone, so whatever is still alive was leaked by the test.
        EXPECT_EQ(platform_testing::LiveResourceCount(), 0);
    }

    // The state the game draws its sprites with.
    void SetSpriteState() { ::SetSpriteState(device, D3DTEXF_ANISOTROPIC); }

    // Makes a managed texture with a single level from w * h tightly packed ARGB texels. The
    // caller owns the returned reference.
    IDirect3DTexture8* Texture(int w, int h, const std::vector<std::uint32_t>& pixels)
    {
        IDirect3DTexture8* t = nullptr;
        EXPECT_EQ(device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), S_OK);
        D3DLOCKED_RECT locked{};
        t->LockRect(0, &locked, nullptr, 0);
        for (int y = 0; y < h; ++y) {
            // Pitch is in bytes and may exceed w * 4, so rows are copied one at a time. The source
            // offset y * w counts texels, because pixels.data() points to 32-bit values.
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, pixels.data() + y * w, w * 4);
        }
        t->UnlockRect(0);
        return t;
    }

    // A screen quad in the game's corner order: top-left, top-right, bottom-left, bottom-right.
    void Quad(float l, float t, float r, float b, DWORD colour, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1)
    {
        // With the default coordinates, 0 to 1 on both axes, the quad shows the whole texture
        // once.
        DrawScreenQuad(device, l, t, r, b, colour, u0, v0, u1, v1);
    }

    // Reads the back buffer and, as a side effect, stores its size in width and height, which At
    // needs. GetBackBuffer adds a reference, given back once the pixels are copied.
    std::vector<std::uint32_t> BackBuffer()
    {
        IDirect3DSurface8* back = nullptr;
        device->GetBackBuffer(0, 0, &back);
        auto pixels = platform_testing::ReadSurface(back, &width, &height);
        back->Release();
        return pixels;
    }
    // Finds a pixel in a BackBuffer result, row by row from the top. It uses the width of the
    // latest read and checks no bounds. At(BackBuffer(), x, y) works because the argument is
    // evaluated before the body reads width.
    std::uint32_t At(const std::vector<std::uint32_t>& p, int x, int y) { return p[static_cast<size_t>(y) * width + x]; }

    IDirect3DDevice8* device = nullptr;
    // Zero until the first BackBuffer call.
    UINT width = 0;
    UINT height = 0;
};

// Pixel centres lie on whole coordinates, so a quad from 10.5 to 14.5 covers columns 11 to 14.
// Column 11 samples u = (11 - 10.5) / 4 = 0.125, the exact centre of the first of four texels, so
// filtering has nothing to mix in.
TEST_F(Drawing, OneToOneSpriteIsTexelExact)
{
    std::vector<std::uint32_t> texels(16);
    // Gives 16 different opaque colours. The largest, 15 * 0x0F0B07 = 0xE1A569, has no carry
    // between channels, and full alpha means blending leaves the texel unchanged.
    for (int i = 0; i < 16; ++i) texels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x0F0B07);
    IDirect3DTexture8* t = Texture(4, 4, texels);
    device->SetTexture(0, t);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    // The game adds 0.5 to every sprite corner: destination (10, 20, 14, 24).
    Quad(10.5f, 20.5f, 14.5f, 24.5f, 0xFFFFFFFF);
    device->EndScene();
    const auto p = BackBuffer();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(p, 11 + x, 21 + y), texels[y * 4 + x]) << x << "," << y;
    }
    // Columns 10 and 15 lie just outside the edges at 10.5 and 14.5 and must keep the clear
    // colour.
    EXPECT_EQ(At(p, 10, 21), 0xFF000000u);
    EXPECT_EQ(At(p, 15, 21), 0xFF000000u);
    device->SetTexture(0, nullptr);
    t->Release();
}

// A pixel belongs to a quad when its centre is inside, or exactly on the left or top edge. With
// edges at 10.5 and 20.5, centre 10 is out, 11 is the first in and 20 the last.
TEST_F(Drawing, UntexturedQuadsFollowTheTopLeftFillRule)
{
    struct Case {
        float l, t, r, b;
        int firstX, lastX, firstY, lastY;
    };
    const Case cases[] = {
        {10, 10, 20, 20, 10, 19, 10, 19},          // edges on pixel centres: left and top in, right and bottom out
        {10.5f, 10.5f, 20.5f, 20.5f, 11, 20, 11, 20},
        {0, 0, 800, 600, 0, 799, 0, 599},          // a whole-screen fade covers every pixel
    };
    for (const Case& c : cases) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetTexture(0, nullptr);
        device->BeginScene();
        Quad(c.l, c.t, c.r, c.b, RED);
        device->EndScene();
        const auto p = BackBuffer();
        // The first and last covered corners must be red. The neighbours checked after them catch
        // a quad that is one pixel too large.
        EXPECT_EQ(At(p, c.firstX, c.firstY), RED) << c.l;
        EXPECT_EQ(At(p, c.lastX, c.lastY), RED) << c.l;
        // The whole-screen case has no column to the left of 0 and no row below 599 to look at.
        if (c.firstX > 0) {
            EXPECT_EQ(At(p, c.firstX - 1, c.firstY), 0xFF000000u) << c.l;
        }
        if (c.lastY + 1 < 600) {
            EXPECT_EQ(At(p, c.lastX, c.lastY + 1), 0xFF000000u) << c.l;
        }
    }
}

TEST_F(Drawing, ColourKeyAlphaAndDiffuseModulateTheTexture)
{
    // Texels: keyed green, half-transparent red, opaque white, opaque grey.
    const std::vector<std::uint32_t> texels = {0xFF00FF00, 0x80FF0000, 0xFFFFFFFF, 0xFF808080};
    // The image goes through a PNG because the colour key is applied while D3DX loads a file, not
    // when a texture is filled through LockRect.
    const auto png = PngBytes(2, 2, texels);
    IDirect3DTexture8* t = nullptr;
    // Width and height of 0 take the size from the image. The key 0xFF00FF00 includes alpha, so it
    // matches opaque green.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, png.data(), static_cast<UINT>(png.size()), 0, 0, 1, 0,
                                                  D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                  D3DX_FILTER_NONE, 0xFF00FF00, nullptr, nullptr, &t),
              S_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, BLUE, 1.0f, 0);
    device->BeginScene();
    device->SetTexture(0, t);
    // Covers pixels 10 and 11 on both axes, one pixel for each of the 2 x 2 texels: keyed green at
    // (10, 10), red at (11, 10), white at (10, 11), grey at (11, 11).
    Quad(9.5f, 9.5f, 11.5f, 11.5f, 0xFFFFFFFF);
    // The same image tinted by a half-grey, half-transparent diffuse colour.
    Quad(19.5f, 9.5f, 21.5f, 11.5f, 0x80808080);
    device->SetTexture(0, nullptr);
    Quad(29.5f, 9.5f, 31.5f, 11.5f, 0xFF00FF00);  // no texture: the vertex colour
    device->EndScene();
    const auto p = BackBuffer();
    EXPECT_EQ(At(p, 10, 10), BLUE);                        // keyed away
    // Alpha 0x80 is 128 / 255, about 0.502: red becomes 255 * 0.502 = 128 and the blue behind it
    // 255 * 0.498 = 127. The tolerance allows for rounding in the blend.
    EXPECT_NEAR(static_cast<int>((At(p, 11, 10) >> 16) & 0xFF), 128, 1);  // half red over blue
    EXPECT_NEAR(static_cast<int>(At(p, 11, 10) & 0xFF), 127, 1);
    EXPECT_EQ(At(p, 10, 11), 0xFFFFFFFFu);
    EXPECT_EQ(At(p, 11, 11), 0xFF808080u);
    // White x half grey at half alpha over blue: rgb (64, 64, 64 + 127).
    const std::uint32_t tinted = At(p, 20, 11);
    EXPECT_NEAR(static_cast<int>((tinted >> 16) & 0xFF), 64, 2);
    EXPECT_NEAR(static_cast<int>(tinted & 0xFF), 64 + 127, 2);
    EXPECT_EQ(At(p, 30, 10), 0xFF00FF00u);
    t->Release();
}

// The viewport spans pixels 50 to 149. Were its origin added to the vertices, the quad would end
// at 170 and cover (130, 130), which has to stay blue.
TEST_F(Drawing, ScreenVerticesAreClippedToTheViewportNotMoved)
{
    // Comes before SetViewport so that the whole back buffer turns black; the later blue clear
    // must not reach beyond the viewport.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const D3DVIEWPORT8 vp{50, 50, 100, 100, 0.0f, 1.0f};
    device->SetViewport(&vp);
    device->BeginScene();
    device->SetTexture(0, nullptr);
    // This first quad is wiped by the clear that follows. The red expected at (60, 60) comes from
    // the second one, so a clear inside a scene has to keep its place between the draws.
    Quad(0, 0, 120, 120, RED);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, BLUE, 1.0f, 0);  // clears the viewport only
    Quad(0, 0, 120, 120, RED);
    device->EndScene();
    const auto p = BackBuffer();
    EXPECT_EQ(At(p, 60, 60), RED);
    EXPECT_EQ(At(p, 130, 130), BLUE);      // in the viewport, beyond the quad
    EXPECT_EQ(At(p, 40, 40), 0xFF000000u);  // outside the viewport
    EXPECT_EQ(At(p, 160, 160), 0xFF000000u);
}

// Top-left, top-right, bottom-left runs clockwise on the screen, which D3DCULL_CCW keeps. Swapping
// the two middle vertices of the strip turns both triangles round without changing the area
// covered.
TEST_F(Drawing, CounterClockwiseTrianglesAreCulled)
{
    struct Case {
        DWORD cull;
        bool reversed;  // top-left, bottom-left, top-right, bottom-right
        bool drawn;
    };
    // The third case draws the reversed quad with culling off, which shows that the second one
    // vanishes because of its winding and not because of its vertices.
    const Case cases[] = {{D3DCULL_CCW, false, true}, {D3DCULL_CCW, true, false}, {D3DCULL_NONE, true, true}};
    for (const Case& c : cases) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetRenderState(D3DRS_CULLMODE, c.cull);
        device->SetTexture(0, nullptr);
        device->BeginScene();
        if (c.reversed) {
            const Screen q[4] = {{10, 10, 0, 1, RED, 0, 0, 0},
                                 {10, 50, 0, 1, RED, 0, 0, 0},
                                 {50, 10, 0, 1, RED, 0, 0, 0},
                                 {50, 50, 0, 1, RED, 0, 0, 0}};
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(Screen));
        } else {
            Quad(10, 10, 50, 50, RED);
        }
        device->EndScene();
        // (30, 30) lies on the diagonal the two triangles share, so it also shows that the seam
        // between them has no hole.
        EXPECT_EQ(At(BackBuffer(), 30, 30) == RED, c.drawn) << c.cull << c.reversed;
    }
}

// The quad lies at z = 0, so the eye's distance is its depth in view space. At 800 it sits exactly
// on the far plane, where a small rounding error in the depth would clip it; at 801 it is beyond
// the plane and must disappear.
TEST_F(Drawing, WorldQuadOnTheFarPlaneStaysVisible)
{
    D3DXMATRIX projection;
    // The field of view is a quarter of pi, 45 degrees, with a 4:3 aspect, a near plane at 1 and a
    // far plane at 800.
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.3333334f, 1.0f, 800.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    device->SetTransform(D3DTS_WORLD, &world);
    struct Case {
        float eyeDistance;
        bool drawn;
    };
    for (const Case c : {Case{800.0f, true}, Case{700.0f, true}, Case{801.0f, false}}) {
        const D3DXVECTOR3 eye{0, 0, -c.eyeDistance}, at{0, 0, 0}, up{0, 1, 0};
        D3DXMATRIX view;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        device->SetTransform(D3DTS_VIEW, &view);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetTexture(0, nullptr);
        // This format makes the vertices pass through the three matrices; in the screen format
        // they would be taken as pixel positions.
        device->SetVertexShader(WORLD);
        device->BeginScene();
        // y up in the world: top-left (-50, 50), top-right (50, 50), ...
        const World q[4] = {{-50, 50, 0, RED, 0, 0, 0},
                            {50, 50, 0, RED, 0, 0, 0},
                            {-50, -50, 0, RED, 0, 0, 0},
                            {50, -50, 0, RED, 0, 0, 0}};
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(World));
        device->EndScene();
        // The camera looks at the origin, so the quad's middle lands on the screen's centre. At
        // depth 800 the quad reaches about 45 pixels either way: 50 / (800 * tan 22.5 degrees) *
        // 300.
        EXPECT_EQ(At(BackBuffer(), 400, 300) == RED, c.drawn) << c.eyeDistance;
    }
}

TEST_F(Drawing, RenderTargetTextureIsDrawnIntoAndCopiedWithTheBlackKey)
{
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(device->CreateTexture(256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target), S_OK);
    IDirect3DTexture8* managed = nullptr;
    ASSERT_EQ(device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed), S_OK);
    IDirect3DSurface8* depth = nullptr;
    ASSERT_EQ(device->CreateDepthStencilSurface(256, 256, D3DFMT_D16, D3DMULTISAMPLE_NONE, &depth), S_OK);
    IDirect3DSurface8* back = nullptr;
    IDirect3DSurface8* mainDepth = nullptr;
    // These two calls add references to the device's own surfaces. They are kept to switch back to
    // after the texture has been drawn into, and released near the end.
    device->GetRenderTarget(&back);
    device->GetDepthStencilSurface(&mainDepth);
    IDirect3DSurface8* level = nullptr;
    target->GetSurfaceLevel(0, &level);

    device->SetRenderTarget(level, depth);
    D3DVIEWPORT8 vp{};
    // Setting a render target resets the viewport to the full size of that target, here 256
    // instead of the back buffer's 800.
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 256u);
    // The clear colour has alpha 0, but an X8R8G8B8 surface stores no alpha and is read as opaque.
    // That is why the black key 0xFF000000 matches these pixels in the copy below.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 0.0f, 0);
    device->BeginScene();
    device->SetTexture(0, nullptr);
    Quad(10, 10, 20, 20, RED);
    device->EndScene();
    device->SetRenderTarget(back, mainDepth);

    IDirect3DSurface8* copy = nullptr;
    managed->GetSurfaceLevel(0, &copy);
    // The key acts on the way from the opaque target to the A8R8G8B8 texture: black texels become
    // 0, while the red square keeps its colour and full alpha.
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(copy, nullptr, nullptr, level, nullptr, nullptr, D3DX_FILTER_NONE, 0xFF000000),
              S_OK);
    const auto copied = platform_testing::ReadSurface(copy);
    EXPECT_EQ(copied[15 * 256 + 15], RED);
    EXPECT_EQ(copied[0], 0u);  // opaque black became transparent

    device->Clear(0, nullptr, D3DCLEAR_TARGET, BLUE, 1.0f, 0);
    device->BeginScene();
    device->SetTexture(0, managed);
    // Half a pixel up and left makes the quad cover pixels 0 to 255, one texel each, so texture
    // and screen coordinates agree: red at (15, 15), and a keyed texel at (100, 100) that lets the
    // blue through.
    Quad(-0.5f, -0.5f, 255.5f, 255.5f, 0xFFFFFFFF);
    device->EndScene();
    const auto p = BackBuffer();
    EXPECT_EQ(At(p, 15, 15), RED);
    EXPECT_EQ(At(p, 100, 100), BLUE);

    device->SetTexture(0, nullptr);
    // The level surface goes too, which leaves the target texture as the one default-pool resource
    // made here that is still alive for the Reset check.
    for (auto* s : {level, copy, back, mainDepth, depth}) s->Release();
    managed->Release();
    // The render target is in video memory: a reset is refused while it lives.
    D3DPRESENT_PARAMETERS pp{800, 600, D3DFMT_X8R8G8B8, 1, D3DMULTISAMPLE_NONE, D3DSWAPEFFECT_COPY_VSYNC, nullptr,
                             TRUE, TRUE, D3DFMT_D16, 0, 0, 0};
    EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
    target->Release();
    // The same parameters succeed once the target is gone, so the refusal above was due to the
    // texture and not to the parameters.
    EXPECT_EQ(device->Reset(&pp), S_OK);
}

TEST_F(Drawing, LowResolutionBackBufferIsStretchedToTheWindow)
{
    // The new device takes the place of the one from SetUp, and TearDown releases it. It starts
    // with default render states, so the sprite state has to be set again.
    device->Release();
    device = MakeDevice(400, 300);
    ASSERT_NE(device, nullptr);
    SetSpriteState();
    platform_testing::CapturePresentedFrames(true);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, BLUE, 1.0f, 0);
    device->BeginScene();
    device->SetTexture(0, nullptr);
    // Covers columns 0 to 199 and rows 0 to 149; doubled in the window, that is 0 to 399 and 0 to
    // 299.
    Quad(0, 0, 200, 150, RED);  // the top-left quarter
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    UINT w = 0;
    UINT h = 0;
    const auto frame = platform_testing::LastPresentedFrame(&w, &h);
    ASSERT_EQ(w, 800u);
    ASSERT_EQ(h, 600u);
    // Indexed by the window's 800 columns, not through At, whose width belongs to the back buffer.
    // The samples at (390, 290) and (410, 310) stay 10 pixels away from the corner at (400, 300),
    // clear of any smoothing there.
    EXPECT_EQ(frame[100 * 800 + 100], RED);
    EXPECT_EQ(frame[290 * 800 + 390], RED);
    EXPECT_EQ(frame[310 * 800 + 410], BLUE);
    EXPECT_EQ(frame[500 * 800 + 700], BLUE);
}

// A frame with every kind of draw the game makes: sprites on and off pixel
// centres, fills with edges on pixel centres, a turned sprite, world quads,
// a culled quad, an alpha-tested mask, a viewport, a render target drawn
// into and then drawn with, wholly transparent quads, and pixels copied into
// the back buffer.
void DrawEveryKindOfDraw(IDirect3DDevice8* device, IDirect3DTexture8* picture)
{
    // The texture coordinates are left at their defaults, so a textured quad shows the whole
    // picture.
    const auto quad = [device](float l, float t, float r, float b, DWORD colour) {
        DrawScreenQuad(device, l, t, r, b, colour);
    };
    IDirect3DSurface8* back = nullptr;
    IDirect3DSurface8* mainDepth = nullptr;
    device->GetRenderTarget(&back);
    device->GetDepthStencilSurface(&mainDepth);
    IDirect3DTexture8* target = nullptr;
    device->CreateTexture(256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target);
    IDirect3DSurface8* level = nullptr;
    target->GetSurfaceLevel(0, &level);

    // The target is drawn into without a depth buffer, so the clear that follows names the colour
    // target alone.
    device->SetRenderTarget(level, nullptr);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 0.0f, 0);
    device->BeginScene();
    device->SetTexture(0, picture);
    // Stretches the 64 x 64 picture over 128 x 80 pixels, tinted to three quarters alpha. The
    // result is used later as the radar's texture.
    quad(9.5f, 19.5f, 137.5f, 99.5f, 0xC0FFFFFF);
    device->EndScene();
    device->SetRenderTarget(back, mainDepth);

    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
    device->BeginScene();
    device->SetTexture(0, picture);
    quad(100.5f, 50.5f, 164.5f, 114.5f, 0xFFFFFFFF);       // texel for pixel
    quad(170.3f, 50.7f, 300.3f, 170.7f, 0x80FF8040);       // stretched, tinted, half transparent
    // A square with half side 40, turned by 0.5 radians about (400, 100). Its top-left corner
    // (-40, -40) goes to (400 - c + s, 100 - s - c), about (384.1, 45.7). Turning keeps the
    // winding, so the quad is not culled.
    const float c = std::cos(0.5f) * 40.0f, s = std::sin(0.5f) * 40.0f;
    const Screen turned[4] = {{400 - c + s, 100 - s - c, 0, 1, 0xFFFFFFFF, 0, 0, 0},
                              {400 + c + s, 100 + s - c, 0, 1, 0xFFFFFFFF, 0, 1, 0},
                              {400 - c - s, 100 - s + c, 0, 1, 0xFFFFFFFF, 0, 0, 1},
                              {400 + c - s, 100 + s + c, 0, 1, 0xFFFFFFFF, 0, 1, 1}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, turned, sizeof(Screen));
    device->SetTexture(0, nullptr);
    quad(10, 10, 90, 40, 0x80FF0000);                        // edges on pixel centres
    quad(0, 590, 800, 600, 0xFF00FF00);
    // The three corners differ in colour, so the inside depends on how the diffuse colour is
    // interpolated. They run clockwise on the screen.
    const Screen triangle[3] = {{500, 20, 0, 1, RED, 0, 0, 0}, {560, 60, 0, 1, BLUE, 0, 0, 0}, {470, 90, 0, 1, 0xFFFFFF00, 0, 0, 0}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(Screen));
    const Screen reversed[4] = {{600, 10, 0, 1, RED, 0, 0, 0},
                                {600, 50, 0, 1, RED, 0, 0, 0},
                                {640, 10, 0, 1, RED, 0, 0, 0},
                                {640, 50, 0, 1, RED, 0, 0, 0}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, reversed, sizeof(Screen));  // culled

    D3DXMATRIX projection, world, view;
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.3333334f, 1.0f, 800.0f);
    // A turn about z leaves the corners at z = 0, so with the eye 800 away these quads lie exactly
    // on the far plane.
    D3DXMatrixRotationZ(&world, 0.3f);
    const D3DXVECTOR3 eye{0, 0, -800}, at{0, 0, 0}, up{0, 1, 0};
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetVertexShader(WORLD);
    device->SetTexture(0, picture);
    for (int i = 0; i < 4; ++i) {
        // Left edges at -300, -240, -180 and -120; with a width of 50, that leaves gaps of 10
        // between the quads.
        const float x = static_cast<float>(i * 60 - 300);
        const World q[4] = {{x, -100, 0, 0xFFFFFFFF, 0, 0, 0},
                            {x + 50, -100, 0, 0xFFFFFFFF, 0, 1, 0},
                            {x, -150, 0, 0xFFFFFFFF, 0, 0, 1},
                            {x + 50, -150, 0, 0xFFFFFFFF, 0, 1, 1}};
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(World));
    }
    // The quads that follow give pixel positions again, so the format must change back before
    // them.
    device->SetVertexShader(SCREEN);

    // The radar: a viewport, cleared, and a render target drawn into it.
    const D3DVIEWPORT8 radar{532, 332, 192, 192, 0.0f, 1.0f};
    // Covers columns 532 to 723 and rows 332 to 523. The clear below stays within it.
    device->SetViewport(&radar);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF404040, 1.0f, 0);
    device->SetTexture(0, target);
    // The 256 x 256 target is shown texel for pixel from column 500 and row 300, and the viewport
    // cuts 32 pixels off each side.
    quad(499.5f, 299.5f, 755.5f, 555.5f, 0xFFFFFFFF);
    device->SetTexture(0, nullptr);
    const D3DVIEWPORT8 whole{0, 0, 800, 600, 0.0f, 1.0f};
    // Without this, the remaining draws would be clipped to the radar.
    device->SetViewport(&whole);

    // The gauge's mask: alpha test, both blend factors zero.
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // LESS with a reference of 128 passes texels whose alpha is below 128. In the picture
    // SamePicture makes, alpha is four times the column, so columns 0 to 31 pass and column 32, at
    // exactly 128, does not.
    device->SetRenderState(D3DRS_ALPHAREF, 128);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_LESS);
    // With both factors zero, a passing pixel becomes 0 whatever the source and the background; a
    // failing one keeps what was there.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    device->SetTexture(0, picture);
    quad(20.5f, 300.5f, 148.5f, 428.5f, 0xFFFFFFFF);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    // The transparent quads below leave the frame unchanged only with these factors: source times
    // 0 plus background times 1.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);

    // Fades at their ends: wholly transparent quads, blended (no change) and not (they write).
    quad(300.5f, 300.5f, 364.5f, 364.5f, 0x00FFFFFF);
    device->SetTexture(0, nullptr);
    quad(0, 0, 800, 600, 0x00000000);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    quad(700, 20, 780, 60, 0x00FF8000);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->EndScene();

    IDirect3DSurface8* image = nullptr;
    // Pixels that reach the back buffer by a copy and not by a draw, so both ways of writing are
    // part of the frame.
    device->CreateImageSurface(16, 8, D3DFMT_X8R8G8B8, &image);
    D3DLOCKED_RECT locked{};
    image->LockRect(&locked, nullptr, 0);
    // The low byte is i itself, so the 128 pixels all differ. The largest sum, 127 * 0x020301 =
    // 0xFF7D7F, does not spill into the alpha byte.
    for (int i = 0; i < 16 * 8; ++i) static_cast<std::uint32_t*>(locked.pBits)[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x020301);
    image->UnlockRect();
    const RECT from{0, 0, 16, 8};
    const POINT to{700, 500};
    // Lands on columns 700 to 715 and rows 500 to 507, inside the radar, so it must come after the
    // draws there to stay visible.
    device->CopyRects(image, &from, 1, back, &to);

    for (auto* surface : {image, level, back, mainDepth}) surface->Release();
    // Released before the caller reads or presents the frame, so the radar drawn from it must not
    // depend on the texture still being alive.
    target->Release();
}

// Draws one and the same frame by two different paths and compares the results pixel by pixel.
class SamePicture : public Drawing {
protected:
    // The frame above as the back buffer holds it and as it was presented.
    void DrawAndPresent(std::vector<std::uint32_t>* drawn, std::vector<std::uint32_t>* presented)
    {
        std::vector<std::uint32_t> texels(64 * 64);
        for (int i = 0; i < 64 * 64; ++i) {
            const auto x = static_cast<std::uint32_t>(i % 64), y = static_cast<std::uint32_t>(i / 64);
            // Alpha grows with the column, red with the row, green follows an exclusive-or pattern
            // and blue falls with the column, so a shifted, flipped or wrongly filtered picture
            // shows. Texel (10, 3) has alpha 40, red 12, green (10 ^ 3) * 4 = 36 and blue 235.
            texels[static_cast<size_t>(i)] = ((x * 4) << 24) | ((y * 4) << 16) | ((x ^ y) * 4 << 8) | (255 - x * 2);
        }
        platform_testing::CapturePresentedFrames(true);
        IDirect3DTexture8* picture = Texture(64, 64, texels);
        DrawEveryKindOfDraw(device, picture);
        *drawn = BackBuffer();
        // The back buffer was read before this call, so drawn and presented describe the same
        // frame.
        device->Present(nullptr, nullptr, nullptr, nullptr);
        *presented = platform_testing::LastPresentedFrame();
        picture->Release();
    }
    // Replaces the device as SetUp does, but without resetting the hooks, so a hook set just
    // before applies to the new device.
    void Recreate()
    {
        device->Release();
        device = MakeDevice();
        ASSERT_NE(device, nullptr);
        SetSpriteState();
    }
    // Reports one count and one position for the whole frame, not a failure for each of up to
    // 480,000 pixels. The sizes are asserted first because the loop indexes both vectors by the
    // length of a.
    static void ExpectSame(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
    {
        ASSERT_EQ(a.size(), 800u * 600u);
        ASSERT_EQ(b.size(), a.size());
        size_t differing = 0;
        size_t first = 0;
        // Runs from the end, so the last difference recorded in first is the one nearest the
        // top-left. Index 48120, for example, is reported as 120,60.
        for (size_t i = a.size(); i-- > 0;) {
            if (a[i] != b[i]) ++differing, first = i;
        }
        EXPECT_EQ(differing, 0u) << "first at " << first % 800 << "," << first / 800;
    }
};

TEST_F(SamePicture, AFrameDrawnStraightIntoTheWindowMatchesOneDrawnOffscreen)
{
    std::vector<std::uint32_t> drawn[2];
    std::vector<std::uint32_t> presented[2];
    // Without this check and its opposite below, the test could compare one path with itself and
    // still pass.
    EXPECT_TRUE(platform_testing::DrawsStraightIntoWindow(device));
    DrawAndPresent(&drawn[0], &presented[0]);
    platform_testing::KeepBackBufferOffscreen(true);
    Recreate();
    EXPECT_FALSE(platform_testing::DrawsStraightIntoWindow(device));
    DrawAndPresent(&drawn[1], &presented[1]);
    // Two empty frames would also be equal. (120, 60) lies in the texel-for-pixel sprite, so it
    // must differ from the clear colour.
    EXPECT_NE(At(drawn[0], 120, 60), 0xFF102030u);  // the frame shows something
    ExpectSame(drawn[0], drawn[1]);
    ExpectSame(presented[0], presented[1]);
    // The window is as large as the back buffer, so presenting must not alter a pixel. With the
    // two comparisons above, this makes all four images equal.
    ExpectSame(presented[0], drawn[0]);
}

// The lean shaders and the draws left out for changing nothing.
TEST_F(SamePicture, TheShortcutsDrawWhatTheGeneralPathDraws)
{
    std::vector<std::uint32_t> drawn[2];
    std::vector<std::uint32_t> presented[2];
    const auto before = platform_testing::GlDrawCallCount();
    DrawAndPresent(&drawn[0], &presented[0]);
    // The counter keeps running, so each frame's share is a difference. It is read after the
    // Present, when the frame's draws have reached GL.
    const auto withShortcuts = platform_testing::GlDrawCallCount() - before;
    platform_testing::TakeNoShortcuts(true);
    DrawAndPresent(&drawn[1], &presented[1]);
    // Takes off both the starting value and the first frame's share. With 100 before, 110 after
    // the first frame and 122 after the second, the shares are 10 and 12.
    const auto without = platform_testing::GlDrawCallCount() - before - withShortcuts;
    ExpectSame(drawn[0], drawn[1]);
    EXPECT_EQ(withShortcuts + 2, without);  // the two blended transparent quads
    EXPECT_EQ(At(drawn[0], 740, 40), 0x00FF8000u | 0xFF000000u);  // unblended, it writes
}

// Frames that repeat the one shown are presented without being drawn
// again; a change of a vertex or of a texture's texels draws again only the
// draws that reach the changed pixels, one of the back buffer itself the
// whole frame.
TEST_F(Drawing, AnUnchangedFrameIsPresentedWithoutBeingDrawnAgain)
{
    std::vector<std::uint32_t> texels(16 * 16, 0xFF40C080u);
    IDirect3DTexture8* picture = Texture(16, 16, texels);
    platform_testing::CapturePresentedFrames(true);
    struct Presented {
        std::uint64_t glDraws;
        std::vector<std::uint32_t> frame;
    };
    // Draws and presents a frame with the sprite at x and a half-transparent red quad well away
    // from it, and returns the GL draws this took along with the pixels shown. Calls with the same
    // x repeat the same frame unless the texture changed in between.
    const auto present = [&](float x, bool readBack = false) {
        const auto before = platform_testing::GlDrawCallCount();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, BLUE, 1.0f, 0);
        device->BeginScene();
        device->SetTexture(0, picture);
        Quad(x + 0.5f, 10.5f, x + 16.5f, 26.5f, 0xFFFFFFFF);
        device->SetTexture(0, nullptr);
        Quad(100, 100, 200, 150, 0x80FF0000);
        device->EndScene();
        if (readBack) {
            // Half red over blue gives red 0x80. The mask leaves green and blue out of the
            // comparison.
            EXPECT_EQ(At(BackBuffer(), 150, 120) & 0xFFFF0000u, 0xFF800000u);
        }
        device->Present(nullptr, nullptr, nullptr, nullptr);
        return Presented{platform_testing::GlDrawCallCount() - before, platform_testing::LastPresentedFrame()};
    };
    const Presented first = present(10);
    // The sprite and the red quad differ in texture, so they cannot share one GL draw.
    EXPECT_EQ(first.glDraws, 2u);
    const Presented again = present(10);
    EXPECT_EQ(again.glDraws, 0u);
    EXPECT_TRUE(again.frame == first.frame);

    const Presented moved = present(11);  // one vertex moved; the red quad is away from it
    EXPECT_EQ(moved.glDraws, 1u);
    // The sprite's left edge is now at 11.5: column 11 shows the background again and column 12
    // the first texel.
    EXPECT_EQ(moved.frame[11 * 800 + 11], BLUE);
    EXPECT_EQ(moved.frame[11 * 800 + 12], 0xFF40C080u);

    D3DLOCKED_RECT locked{};
    picture->LockRect(0, &locked, nullptr, 0);
    // Changes the top-left texel alone, which the sprite shows at column 12, row 11.
    static_cast<std::uint32_t*>(locked.pBits)[0] = RED;
    picture->UnlockRect(0);
    // Same vertices as the frame before, so the single draw is caused by the texture change.
    const Presented retextured = present(11);
    EXPECT_EQ(retextured.glDraws, 1u);
    EXPECT_EQ(retextured.frame[11 * 800 + 12], RED);

    const Presented read = present(11, true);  // a read of the back buffer draws what came before it
    EXPECT_EQ(read.glDraws, 2u);
    EXPECT_TRUE(read.frame == retextured.frame);

    // Texels changed between two draws of one frame: each draw shows what it
    // was given. Then the texture is released before the frame is presented.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, BLUE, 1.0f, 0);
    device->BeginScene();
    device->SetTexture(0, picture);
    Quad(11.5f, 10.5f, 27.5f, 26.5f, 0xFFFFFFFF);
    // The texture is still bound and the first quad may not have reached GL yet. That quad must
    // keep the red texel, while the one after the unlock shows the green.
    picture->LockRect(0, &locked, nullptr, 0);
    static_cast<std::uint32_t*>(locked.pBits)[0] = 0xFF00FF00u;
    picture->UnlockRect(0);
    Quad(41.5f, 10.5f, 57.5f, 26.5f, 0xFFFFFFFF);
    device->SetTexture(0, nullptr);
    device->EndScene();
    picture->Release();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    const auto last = platform_testing::LastPresentedFrame();
    EXPECT_EQ(last[11 * 800 + 12], RED);
    // The second quad starts at column 42, so this is the same top-left texel as the one at column
    // 12, with its later colour.
    EXPECT_EQ(last[11 * 800 + 42], 0xFF00FF00u);
}

TEST_F(Drawing, TheBackBufferKeepsItsPixelsWhenItMovesBetweenWindowAndOffscreen)
{
    platform_testing::CapturePresentedFrames(true);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, BLUE, 1.0f, 0);
    device->BeginScene();
    device->SetTexture(0, nullptr);
    Quad(10, 20, 30, 50, RED);
    device->EndScene();
    const auto before = BackBuffer();
    // Moves the back buffer offscreen first and then back to the window. Nothing is drawn in the
    // loop, so the pixels can match only if they are carried over on each move.
    for (const bool offscreen : {true, false}) {
        platform_testing::KeepBackBufferOffscreen(offscreen);
        device->Present(nullptr, nullptr, nullptr, nullptr);
        // Asked after the Present, because that is where the changed hook takes effect.
        EXPECT_EQ(platform_testing::DrawsStraightIntoWindow(device), !offscreen);
        EXPECT_TRUE(platform_testing::LastPresentedFrame() == before) << offscreen;
        EXPECT_TRUE(BackBuffer() == before) << offscreen;
    }
}

// A window wider than 4:3: full screen shows the back buffer letterboxed
// with black bars (over what a window showed before), a window stretches it
// over its whole client area.
TEST_F(Drawing, BackBufferOfAnotherSizeThanTheWindowIsCopiedToIt)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "VSK_WIDE_WINDOW";
    RegisterClassA(&wc);
    HWND wide = CreateWindowExA(0, wc.lpszClassName, "wide", WS_POPUPWINDOW, 0, 0, 1000, 600, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(wide, nullptr);
    device->Release();
    // The device is created by hand here, since it must present to the 1000 x 600 window made
    // above.
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{800, 600, D3DFMT_X8R8G8B8, 1, D3DMULTISAMPLE_NONE, D3DSWAPEFFECT_COPY, wide,
                             FALSE, TRUE, D3DFMT_D16, 0, 0, 0};
    // The old device is already released. If creation fails, TearDown must find null here and not
    // the old pointer.
    device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, wide, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device), S_OK);
    // The device keeps its own reference to the Direct3D object, so this one can go at once.
    d3d->Release();
    platform_testing::CapturePresentedFrames(true);
    std::vector<std::uint32_t> frame;
    const auto at = [&frame](int x, int y) { return frame[static_cast<size_t>(y) * 1000 + static_cast<size_t>(x)]; };
    // Windowed comes first, so its stretched picture fills the columns where full screen must then
    // put black bars.
    for (const BOOL windowed : {TRUE, FALSE}) {
        pp.Windowed = windowed;
        pp.SwapEffect = windowed ? D3DSWAPEFFECT_COPY_VSYNC : D3DSWAPEFFECT_COPY;
        ASSERT_EQ(device->Reset(&pp), S_OK);
        // Reset returns the render states to their defaults, so the sprite state is set again on
        // each pass.
        SetSpriteState();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, BLUE, 1.0f, 0);
        device->BeginScene();
        device->SetTexture(0, nullptr);
        Quad(0, 0, 400, 300, RED);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        EXPECT_FALSE(platform_testing::DrawsStraightIntoWindow(device));
        UINT w = 0;
        UINT h = 0;
        frame = platform_testing::LastPresentedFrame(&w, &h);
        ASSERT_EQ(w, 1000u);
        ASSERT_EQ(h, 600u);
        if (windowed) {
            EXPECT_EQ(at(0, 0), RED);  // stretched over the whole window
            // Columns are stretched by 1000 / 800 = 1.25, so the red quarter ends at column 500
            // and, with rows unscaled, at row 300. The samples keep 10 pixels away from that
            // corner.
            EXPECT_EQ(at(490, 290), RED);
            EXPECT_EQ(at(510, 310), BLUE);
            EXPECT_EQ(at(999, 599), BLUE);
            continue;
        }
        // The bars are (1000 - 800) / 2 = 100 columns wide. The picture is not scaled here, so the
        // corner of the red quarter can be checked to the pixel, at (499, 299) and (500, 300).
        EXPECT_EQ(at(100, 0), RED);  // the picture takes columns 100 to 899
        EXPECT_EQ(at(499, 299), RED);
        EXPECT_EQ(at(500, 300), BLUE);
        EXPECT_EQ(at(899, 599), BLUE);
        size_t barsNotBlack = 0;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 1000; ++x) {
                if ((x < 100 || x >= 900) && at(x, y) != 0xFF000000u) ++barsNotBlack;
            }
        }
        EXPECT_EQ(barsNotBlack, 0u);
    }
    // The device presents to this window, so it goes first. Setting the member to null keeps
    // TearDown from releasing it twice.
    device->Release();
    device = nullptr;
    DestroyWindow(wide);
}

TEST_F(Drawing, ConsecutiveDrawsWithTheSameStateAreOneGlDraw)
{
    device->SetTexture(0, nullptr);
    device->BeginScene();
    const auto before = platform_testing::GlDrawCallCount();
    // The quads overlap, which does not keep them from sharing a GL draw: 50 of them count as one.
    // The state change after the loop must start a second.
    for (int i = 0; i < 50; ++i) Quad(static_cast<float>(i), 0, static_cast<float>(i + 10), 10, RED);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    for (int i = 0; i < 50; ++i) Quad(static_cast<float>(i), 20, static_cast<float>(i + 10), 30, RED);
    device->EndScene();
    // A frame reaches GL by its Present at the latest.
    device->Present(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(platform_testing::GlDrawCallCount() - before, 2u);
}

// One thread clears, draws and presents while the other creates and releases textures on the same
// device.
TEST_F(Drawing, ASecondThreadDrawsWhileTheFirstMakesTextures)
{
    const auto png = PngBytes(64, 64, Solid(64, 64, RED));
    // The thread uses the device and Quad but not BackBuffer, which writes the fixture's width and
    // height.
    std::thread drawer([this] {
        for (int frame = 0; frame < 20; ++frame) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET, BLUE, 1.0f, 0);
            device->BeginScene();
            device->SetTexture(0, nullptr);
            Quad(0, 0, 10, 10, RED);
            device->EndScene();
            device->Present(nullptr, nullptr, nullptr, nullptr);
        }
    });
    for (int i = 0; i < 20; ++i) {
        IDirect3DTexture8* t = nullptr;
        EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, png.data(), static_cast<UINT>(png.size()), 0, 0, 1, 0,
                                                      D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                      D3DX_FILTER_NONE, 0, nullptr, nullptr, &t),
                  S_OK);
        t->Release();
    }
    // The back buffer is read after the join, when no other thread is drawing and the last frame
    // is complete.
    drawer.join();
    const auto p = BackBuffer();
    EXPECT_EQ(At(p, 5, 5), RED);
    EXPECT_EQ(At(p, 50, 50), BLUE);
}

// SDL's offscreen video has no vertical sync: its swap returns at once. The
// presents wait for the refresh instead, so that what advances once per
// presented frame (the ending) runs at the display's speed there too.
TEST_F(Drawing, PresentsComeNoFasterThanTheDisplayRefreshes)
{
    platform_testing::PacePresents(true);
    const auto present = [&](DWORD colour) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
        device->Present(nullptr, nullptr, nullptr, nullptr);
    };
    // Not timed: it gives the measured presents an earlier one to wait after.
    present(BLUE);
    const auto start = std::chrono::steady_clock::now();
    // The colours alternate so that no frame repeats the one before it.
    for (int i = 0; i < 6; ++i) present(i % 2 == 0 ? RED : BLUE);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    platform_testing::PacePresents(false);
    // Six refreshes at 60 per second take 100 ms, and 1 ms is allowed for rounding, so the limit
    // is 99 ms. There is no upper limit, because a busy machine may take longer.
    EXPECT_GE(elapsed, std::chrono::milliseconds(6 * 1000 / 60 - 1));
}

}  // namespace
