// A frame that differs little from the one before is drawn only around its
// changes, over the picture the back buffer still holds. Every presented
// frame of a sequence must read back exactly as when each is drawn whole.
#include <gtest/gtest.h>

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
constexpr int FRAMES = 16;

IDirect3DTexture8* Texture(IDirect3DDevice8* device, int size, std::uint32_t seed)
{
    IDirect3DTexture8* t = nullptr;
    EXPECT_EQ(device->CreateTexture(size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), S_OK);
    D3DLOCKED_RECT locked{};
    t->LockRect(0, &locked, nullptr, 0);
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < size; ++x) {
            const auto ux = static_cast<std::uint32_t>(x), uy = static_cast<std::uint32_t>(y);
            row[x] = ((ux * 4 + seed) & 0xFF) << 24 | ((uy * 4) & 0xFF) << 16 | (((ux ^ uy) * 4 + seed) & 0xFF) << 8 |
                     ((255 - ux * 2) & 0xFF);
        }
    }
    t->UnlockRect(0);
    return t;
}

// A scene in the shape of the game's screens, on a back buffer of any size
// (positions are given for 800x600): a background and a title over the
// whole screen, a sprite that moves and turns, one that pulses, an element
// that appears and goes, one that joins a batch, the radar's viewport with
// a render target drawn into it, world quads (one swinging behind the eye),
// an alpha-tested mask, texels that change, pixels copied in, repeats, and a
// fade's veil over it all.
class Scene {
public:
    Scene(IDirect3DDevice8* device, UINT width) : device_(device), scale_(static_cast<float>(width) / 800.0f)
    {
        background_ = Texture(device, 64, 0);
        title_ = Texture(device, 32, 90);
        sprite_ = Texture(device, 16, 170);
        device->CreateTexture(128, 128, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target_);
        device->CreateImageSurface(16, 8, D3DFMT_X8R8G8B8, &image_);
        D3DLOCKED_RECT locked{};
        image_->LockRect(&locked, nullptr, 0);
        for (int i = 0; i < 16 * 8; ++i) static_cast<std::uint32_t*>(locked.pBits)[i] = 0xFF000000u | (i * 0x030201u);
        image_->UnlockRect();
    }
    ~Scene()
    {
        device_->SetTexture(0, nullptr);
        for (IDirect3DTexture8* t : {background_, title_, sprite_, target_}) t->Release();
        image_->Release();
    }

    void Draw(int frame)
    {
        // Frame 9 repeats frame 8; frames 12 to 15 are frame 8 under a fade's
        // veil that darkens.
        const bool veiled = frame >= 12;
        const int f = frame == 9 || veiled ? 8 : frame;
        IDirect3DSurface8* back = nullptr;
        IDirect3DSurface8* depth = nullptr;
        device_->GetRenderTarget(&back);
        device_->GetDepthStencilSurface(&depth);
        SpriteState();
        if (f % 3 != 2) DrawIntoTarget(back, depth, f);  // the radar's picture, before the frame

        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
        device_->BeginScene();
        device_->SetTexture(0, background_);
        Quad(0, 0, 800, 600, 0xFFFFFFFF);
        device_->SetTexture(0, title_);
        Quad(100.5f, 60.5f, 700.5f, 190.5f, 0xC0FFFFFF);
        device_->SetTexture(0, sprite_);
        Turned(120.0f + 9.0f * static_cast<float>(f), 300.0f, 0.2f * static_cast<float>(f), 0xFFFFFFFF);
        Quad(30.5f, 430.5f, 180.5f, 515.5f, (static_cast<DWORD>(40 + 20 * f) << 24) | 0xFFFFFF);
        Quad(600.5f, 420.5f, 640.5f, 460.5f, 0xFFFFFFFF);
        if (f >= 5 && f <= 7) Quad(660.5f, 420.5f, 700.5f, 460.5f, 0xFFFFFFFF);  // joins the batch above
        if (f >= 3 && f <= 6) {
            device_->SetTexture(0, nullptr);
            Quad(200, 520, 420, 560, 0x8000FF00);  // appears, then goes
        }
        Radar();
        WorldQuads(f);
        Mask(f);
        if (veiled) {
            device_->SetTexture(0, nullptr);
            Quad(0, 0, 800, 600, static_cast<DWORD>(0x40 + 0x30 * (frame - 12)) << 24);
        }
        device_->EndScene();
        if (f == 6) {
            // Texels change after the frame used them; the next frame shows the new ones.
            D3DLOCKED_RECT locked{};
            sprite_->LockRect(0, &locked, nullptr, 0);
            static_cast<std::uint32_t*>(locked.pBits)[5] = 0xFFFF00FFu;
            sprite_->UnlockRect(0);
        }
        if (f == 11) {
            const RECT from{0, 0, 16, 8};
            const POINT to{Scaled(700), Scaled(500)};
            device_->CopyRects(image_, &from, 1, back, &to);
        }
        if (f == 10) DrawIntoTarget(back, depth, f);  // after the frame's first draws
        back->Release();
        depth->Release();
    }

private:
    float S(float v) const { return v * scale_; }
    LONG Scaled(LONG v) const { return static_cast<LONG>(static_cast<float>(v) * scale_); }

    // The mask's alpha-test settings do not carry over into the next frame.
    void SpriteState()
    {
        SetSpriteState(device_, D3DTEXF_LINEAR);
        device_->SetRenderState(D3DRS_ALPHAREF, 0);
        device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    }

    void Quad(float l, float t, float r, float b, DWORD colour) { DrawScreenQuad(device_, S(l), S(t), S(r), S(b), colour); }

    void Turned(float x, float y, float angle, DWORD colour)
    {
        const float c = std::cos(angle) * 40.0f, s = std::sin(angle) * 40.0f;
        const Screen q[4] = {{S(x - c + s), S(y - s - c), 0, 1, colour, 0, 0, 0},
                             {S(x + c + s), S(y + s - c), 0, 1, colour, 0, 1, 0},
                             {S(x - c - s), S(y - s + c), 0, 1, colour, 0, 0, 1},
                             {S(x + c - s), S(y + s + c), 0, 1, colour, 0, 1, 1}};
        device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(Screen));
    }

    void DrawIntoTarget(IDirect3DSurface8* back, IDirect3DSurface8* depth, int f)
    {
        IDirect3DSurface8* level = nullptr;
        target_->GetSurfaceLevel(0, &level);
        device_->SetRenderTarget(level, nullptr);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF404040, 0.0f, 0);
        device_->BeginScene();
        device_->SetTexture(0, nullptr);
        const float x = static_cast<float>(10 + 8 * f);
        DrawScreenQuad(device_, x, 20, x + 30, 50, 0xFFFF8000);
        device_->EndScene();
        device_->SetRenderTarget(back, depth);
        level->Release();
    }

    void Radar()
    {
        const D3DVIEWPORT8 radar{static_cast<DWORD>(Scaled(532)), static_cast<DWORD>(Scaled(332)),
                                 static_cast<DWORD>(Scaled(192)), static_cast<DWORD>(Scaled(64)), 0.0f, 1.0f};
        D3DVIEWPORT8 whole{};
        device_->GetViewport(&whole);
        device_->SetViewport(&radar);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF303030, 1.0f, 0);
        device_->SetTexture(0, target_);
        Quad(499.5f, 299.5f, 755.5f, 555.5f, 0xFFFFFFFF);  // wider than the viewport
        device_->SetViewport(&whole);
    }

    void WorldQuads(int f)
    {
        D3DXMATRIX projection, world, view;
        D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.3333334f, 1.0f, 800.0f);
        D3DXMatrixRotationX(&world, f < 6 ? 0.0f : 0.6f * static_cast<float>(f));
        const D3DXVECTOR3 eye{0, 0, -300}, at{0, 0, 0}, up{0, 1, 0};
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        device_->SetTransform(D3DTS_PROJECTION, &projection);
        device_->SetTransform(D3DTS_VIEW, &view);
        device_->SetVertexShader(WORLD_VERTEX);
        device_->SetTexture(0, background_);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // A board that turns about x from frame 6 on, its far edge behind the eye.
        device_->SetTransform(D3DTS_WORLD, &world);
        const World board[4] = {{-150, 1000, 0, 0xFFFFFFFF, 0, 0, 0},
                                {-50, 1000, 0, 0xFFFFFFFF, 0, 1, 0},
                                {-150, -100, 0, 0xFFFFFFFF, 0, 0, 1},
                                {-50, -100, 0, 0xFFFFFFFF, 0, 1, 1}};
        device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, board, sizeof(World));
        D3DXMatrixIdentity(&world);
        device_->SetTransform(D3DTS_WORLD, &world);
        const World still[4] = {{100, 50, 0, 0xFFFFFFFF, 0, 0, 0},
                                {150, 50, 0, 0xFFFFFFFF, 0, 1, 0},
                                {100, 0, 0, 0xFFFFFFFF, 0, 0, 1},
                                {150, 0, 0, 0xFFFFFFFF, 0, 1, 1}};
        device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, still, sizeof(World));
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device_->SetVertexShader(SCREEN_VERTEX);
    }

    // The gauge's mask: alpha test and both blend factors zero, over a level that rises.
    void Mask(int f)
    {
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        device_->SetRenderState(D3DRS_ALPHAREF, 128);
        device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_LESS);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        device_->SetTexture(0, background_);
        Quad(20.5f, 200.5f + static_cast<float>(f), 84.5f, 264.5f, 0xFFFFFFFF);
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }

    IDirect3DDevice8* device_;
    float scale_;
    IDirect3DTexture8* background_ = nullptr;
    IDirect3DTexture8* title_ = nullptr;
    IDirect3DTexture8* sprite_ = nullptr;
    IDirect3DTexture8* target_ = nullptr;
    IDirect3DSurface8* image_ = nullptr;
};

struct Sequence {
    std::vector<std::vector<std::uint32_t>> frames;  // as presented in the window
    std::vector<std::uint64_t> drawnPixels;          // back-buffer pixels each frame was drawn over
};

// Where the back buffer lives: the window itself, offscreen at the window's
// size, or a low-resolution one stretched to the window.
struct Placement {
    const char* name;
    UINT width, height;
    bool offscreen;
};

void PrintTo(const Placement& placement, std::ostream* out) { *out << placement.name; }

class FrameRedraw : public ::testing::TestWithParam<Placement> {
protected:
    void SetUp() override { platform_testing::ResetDrawingHooks(); }
    void TearDown() override { EXPECT_EQ(platform_testing::LiveResourceCount(), 0); }

    // The scene's frames presented one after another, drawn by `thread`
    // while this one makes and drops textures, or by this one.
    static Sequence Play(bool whole, bool secondThread)
    {
        const Placement& p = GetParam();
        platform_testing::DrawWholeFrames(whole);
        platform_testing::KeepBackBufferOffscreen(p.offscreen);
        platform_testing::CapturePresentedFrames(true);
        IDirect3DDevice8* device = MakeDevice(p.width, p.height);
        EXPECT_NE(device, nullptr);
        Sequence out;
        if (device == nullptr) return out;
        const auto play = [&] {
            Scene scene(device, p.width);
            for (int f = 0; f < FRAMES; ++f) {
                scene.Draw(f);
                device->Present(nullptr, nullptr, nullptr, nullptr);
                out.frames.push_back(platform_testing::LastPresentedFrame());
                out.drawnPixels.push_back(platform_testing::PixelsDrawnForLastFrame());
            }
        };
        if (secondThread) {
            const auto png = PngBytes(64, 64, Solid(64, 64, 0xFFFF0000u));
            std::thread drawer(play);
            for (int i = 0; i < 30; ++i) {
                IDirect3DTexture8* t = nullptr;
                EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, png.data(), static_cast<UINT>(png.size()), 0, 0,
                                                              1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                              D3DX_FILTER_NONE, 0, nullptr, nullptr, &t),
                          S_OK);
                t->Release();
            }
            drawer.join();
        } else {
            play();
        }
        device->Release();
        return out;
    }

    static void ExpectSameFrames(const Sequence& drawnOver, const Sequence& whole)
    {
        ASSERT_EQ(drawnOver.frames.size(), static_cast<size_t>(FRAMES));
        ASSERT_EQ(whole.frames.size(), drawnOver.frames.size());
        for (size_t f = 0; f < whole.frames.size(); ++f) {
            const auto& a = drawnOver.frames[f];
            const auto& b = whole.frames[f];
            ASSERT_EQ(a.size(), 800u * 600u);
            ASSERT_EQ(b.size(), a.size());
            size_t differing = 0;
            size_t first = 0;
            for (size_t i = a.size(); i-- > 0;) {
                if (a[i] != b[i]) ++differing, first = i;
            }
            EXPECT_EQ(differing, 0u) << "frame " << f << ", first at " << first % 800 << "," << first / 800;
        }
    }

    // Frames 1 to 5 change in a few places and are drawn there only; from
    // frame 6 a corner behind the eye could reach any pixel; frame 9
    // repeats frame 8 and draws nothing; a render target drawn mid-frame
    // (frame 10) and pixels copied in (frame 11) have frames drawn whole.
    // A fade's veil changes every pixel: frames 12 to 15 are drawn whole.
    static void ExpectDrawnOverInPlaces(const Sequence& drawnOver)
    {
        const Placement& p = GetParam();
        const std::uint64_t whole = std::uint64_t{p.width} * p.height;
        const std::uint64_t expected[FRAMES] = {whole, 1, 1, 1, 1, 1, whole, whole,
                                                whole, 0, whole, whole, whole, whole, whole, whole};
        ASSERT_EQ(drawnOver.drawnPixels.size(), static_cast<size_t>(FRAMES));
        for (int f = 0; f < FRAMES; ++f) {
            if (expected[f] == 1) {
                EXPECT_GT(drawnOver.drawnPixels[f], 0u) << f;
                EXPECT_LT(drawnOver.drawnPixels[f], whole / 2) << f;
            } else {
                EXPECT_EQ(drawnOver.drawnPixels[f], expected[f]) << f;
            }
        }
    }
};

TEST_P(FrameRedraw, FramesDrawnOverTheLastReadBackAsFramesDrawnWhole)
{
    const Sequence whole = Play(true, false);
    const Sequence drawnOver = Play(false, false);
    ExpectSameFrames(drawnOver, whole);
    ExpectDrawnOverInPlaces(drawnOver);
    EXPECT_NE(whole.frames[3], whole.frames[2]);  // the scene does change
    EXPECT_NE(whole.frames[13], whole.frames[12]);
}

// The loading screen draws from a thread of its own while the main thread
// makes textures.
TEST_P(FrameRedraw, FramesDrawnByASecondThreadReadBackAsFramesDrawnWhole)
{
    const Sequence whole = Play(true, true);
    const Sequence drawnOver = Play(false, true);
    ExpectSameFrames(drawnOver, whole);
    // Where the other thread cut a batch in two, a frame may be drawn whole.
    int inPlaces = 0;
    for (const std::uint64_t pixels : drawnOver.drawnPixels) inPlaces += pixels < GetParam().width * GetParam().height;
    EXPECT_GT(inPlaces, 0);
}

INSTANTIATE_TEST_SUITE_P(Placements, FrameRedraw,
                         ::testing::Values(Placement{"Window", 800, 600, false}, Placement{"Offscreen", 800, 600, true},
                                           Placement{"LowResolution", 400, 300, false}),
                         [](const ::testing::TestParamInfo<Placement>& placement) { return std::string(placement.param.name); });

}  // namespace
