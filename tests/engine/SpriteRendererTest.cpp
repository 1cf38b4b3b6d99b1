// The sprite renderer and its nine draws: what they submit to the device
// (recorded by the stand-in), and a tiled image drawn for real.
#include "tests/engine/GraphicsFixture.h"

#include <cstring>
#include <cmath>
#include <functional>

#include "engine/graphics/SpriteMath.h"
#include "tests/support/ImageBytes.h"

namespace {

TEST(SpriteMath, AlphaAndAngleRules)
{
    // The product is cut, not rounded: 10 % is 25.5 and gives 25, 70 % is 178.5 and gives 178. The
    // exception is 50 %, where 127.5 must give 128. Values above 100 are capped at 255.
    const std::pair<std::int32_t, std::uint32_t> percents[] = {{10, 25}, {30, 76}, {50, 128}, {70, 178},
                                                               {90, 229}, {100, 255}, {0, 0},   {250, 255}};
    for (const auto& [p, a] : percents) EXPECT_EQ(AlphaFromPercent(p), a) << p;
    // Here the product with 255 is rounded to the nearest: 0.003 is 0.765 and gives 1, 0.001 is
    // 0.255 and gives 0. Values outside 0 to 1 are clamped.
    const std::pair<float, std::uint32_t> floats[] = {{0.5f, 128}, {1.0f, 255}, {1.7f, 255},
                                                      {-0.2f, 0},  {0.001f, 0}, {0.003f, 1}};
    for (const auto& [f, a] : floats) EXPECT_EQ(AlphaFromFloat(f), a) << f;
    // The result lies in 0 to 359 for negative input too, where a plain remainder would leave -90
    // as it is.
    const std::pair<std::int32_t, std::int32_t> angles[] = {{-90, 270}, {360, 0}, {725, 5}, {-720, 0}};
    for (const auto& [in, out] : angles) EXPECT_EQ(ReduceAngle(in), out) << in;
    // The layer rule first wraps the angle to an unsigned 16-bit number, so -10 does not become
    // 350 as it would under ReduceAngle.
    EXPECT_EQ(ReduceLayerAngle(-10), 6);  // 65526 mod 360
}

class Sprites : public GraphicsFixture {
protected:
    // Call this first in each test. The texture limit is set before the device is created, and
    // recording is switched on last, so the list holds only the test's own draws. A limit such as
    // 512 makes larger images split into tiles.
    void Start(UINT maxTexture = 0)
    {
        platform_testing::SetMaxTextureSize(maxTexture);
        ASSERT_EQ(Create(), 0);
        sprites = &graphics->sprites;
        ASSERT_EQ(TextureManager::Instance()->CreateBlank("small.png", 64, 32, 0, 0), 1);
        small = TextureManager::Instance()->Find("small.png");
        platform_testing::RecordDraws(true);
    }

    // The recorder keeps vertices as raw bytes, so they are copied into typed ones. The caller
    // must pick Screen or World to match the draw's format, since the bytes do not tell.
    static std::vector<ScreenVertex> Screen(const platform_testing::RecordedDraw& d)
    {
        std::vector<ScreenVertex> v(d.vertices.size() / sizeof(ScreenVertex));
        std::memcpy(v.data(), d.vertices.data(), v.size() * sizeof(ScreenVertex));
        return v;
    }
    static std::vector<WorldVertex> World(const platform_testing::RecordedDraw& d)
    {
        std::vector<WorldVertex> v(d.vertices.size() / sizeof(WorldVertex));
        std::memcpy(v.data(), d.vertices.data(), v.size() * sizeof(WorldVertex));
        return v;
    }
    // The vertices of the only draw recorded since the last call.
    std::vector<ScreenVertex> OnlyQuad()
    {
        // The list is copied before recording starts afresh, which clears it for the next call.
        auto draws = platform_testing::RecordedDraws();
        platform_testing::RecordDraws(true);
        EXPECT_EQ(draws.size(), 1u);
        return draws.empty() ? std::vector<ScreenVertex>{} : Screen(draws[0]);
    }

    SpriteRenderer* sprites = nullptr;
    const TextureEntry* small = nullptr;
};

TEST_F(Sprites, CornersOfTheScreenDraws)
{
    Start();
    const RectF src{0, 0, 64, 32};
    const RectF dst{10, 20, 110, 70};
    // The middle of the 800 by 600 screen. Turning the square below by 180 degrees about it sends
    // (0, 0) to (800, 600) and (100, 100) to (700, 500), before the half pixel is added.
    const float screenCentre[2] = {400, 300};
    const RectF square{0, 0, 100, 100};
    // At 50 % the two percent draws shrink this size about different points. DrawImagePercent uses
    // the rectangle's own centre (100, 50), giving 50 to 150 across. DrawImageRect uses the screen
    // centre, so x = 0 becomes 400 - 400 * 0.5 = 200 and x = 200 becomes 300.
    const RectF wide{0, 0, 200, 100};
    struct Case {
        const char* name;
        std::function<int()> draw;
        float tlx, tly, brx, bry;
        std::uint32_t alpha;
    };
    // The expected corners are the first and last vertex, with 0.5 added except for the fill.
    // Turned by 90, the rectangle's centre (60, 45) stays and the top left offset (-50, -25)
    // becomes (25, -50), so (85.5, -4.5). With factor 2 the layer grows about its centre (150,
    // 125) to 200 by 100. The high bit marks the low part as a percentage; alpha word 300 has no
    // such bit, yet its low byte 44 is read as a percentage too: 44 * 255 / 100 gives 112.
    const std::vector<Case> cases = {
        {"image", [&] { return sprites->DrawImage(small, &src, &dst, 1.0f, 0, 100, 100, nullptr); }, 10.5f, 20.5f,
         110.5f, 70.5f, 255},
        {"image turned 90", [&] { return sprites->DrawImage(small, &src, &dst, 0.5f, 90, 100, 100, nullptr); }, 85.5f,
         -4.5f, 35.5f, 95.5f, 128},
        {"image turned 180 about the screen centre",
         [&] { return sprites->DrawImage(small, &src, &square, 1.0f, 180, 100, 100, screenCentre); }, 800.5f, 600.5f,
         700.5f, 500.5f, 255},
        {"layer, factor 2",
         [&] { return sprites->DrawLayer(small, 0, 0, 64, 32, 100, 100, 200, 150, 7, 50, 0, 0, 0, 2.0f); }, 50.5f,
         75.5f, 250.5f, 175.5f, 128},
        {"percent, flag, 50 %",
         [&] { return sprites->DrawImagePercent(small, &src, &wide, static_cast<std::int32_t>(0x80000000u | 50), 0, 50, 50); },
         50.5f, 25.5f, 150.5f, 75.5f, 128},
        {"rectangle, flag, 50 %",
         [&] { return sprites->DrawImageRect(small, 0, 0, 64, 32, 0, 0, 200, 100,
                                             static_cast<std::int32_t>(0x80000000u | 50), 0, 50, 50); },
         200.5f, 150.5f, 300.5f, 200.5f, 128},
        {"percent alpha word 300 keeps its low 8 bits",
         [&] { return sprites->DrawImagePercent(small, &src, &wide, 300, 0, 100, 100); }, 0.5f, 0.5f, 200.5f, 100.5f,
         112},
        {"fill", [&] { return sprites->FillRect(nullptr, 0.5f, 0); }, 0.0f, 0.0f, 800.0f, 600.0f, 128},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.draw(), 1) << c.name;
        const auto v = OnlyQuad();
        ASSERT_EQ(v.size(), 4u) << c.name;
        EXPECT_NEAR(v[0].x, c.tlx, 1e-4f) << c.name;
        EXPECT_NEAR(v[0].y, c.tly, 1e-4f) << c.name;
        // Vertex 3 is the corner opposite vertex 0, so these two fix an unturned rectangle.
        EXPECT_NEAR(v[3].x, c.brx, 1e-4f) << c.name;
        EXPECT_NEAR(v[3].y, c.bry, 1e-4f) << c.name;
        // Alpha is the top byte of the colour.
        EXPECT_EQ(v[0].diffuse >> 24, c.alpha) << c.name;
        EXPECT_EQ(v[0].rhw, 1.0f) << c.name;
    }
}

TEST_F(Sprites, LowResolutionScalesTheDestination)
{
    Start();
    SetLowResolutionMode(1);
    // Scaling comes before the half-pixel offset: 10 * 0.5 + 0.5 = 5.5 and 110 * 0.5 + 0.5 = 55.5.
    // The other order would give 5.25.
    sprites->screenScale = 0.5f;
    const RectF src{0, 0, 64, 32};
    const RectF dst{10, 20, 110, 70};
    sprites->DrawImage(small, &src, &dst, 1.0f, 0, 100, 100, nullptr);
    auto v = OnlyQuad();
    EXPECT_FLOAT_EQ(v[0].x, 5.5f);
    EXPECT_FLOAT_EQ(v[0].y, 10.5f);
    EXPECT_FLOAT_EQ(v[3].x, 55.5f);
    EXPECT_FLOAT_EQ(v[3].y, 35.5f);
    EXPECT_FLOAT_EQ(v[3].u, 1.0f);  // source coordinates are not scaled
    // Without a rectangle the fill covers the scaled screen, 400 by 300.
    sprites->FillRect(nullptr, 1.0f, 0xFFFFFF);
    v = OnlyQuad();
    EXPECT_FLOAT_EQ(v[3].x, 400.0f);
    EXPECT_FLOAT_EQ(v[3].y, 300.0f);
    EXPECT_EQ(v[0].diffuse, 0xFFFFFFFFu);
}

TEST_F(Sprites, BoundTextureTurnsAboutHalfItsSize)
{
    Start();
    const float uv[4] = {0, 0, 1, 1};
    const RectF atOrigin{0, 0, 256, 256};
    const RectF moved{100, 100, 356, 356};
    sprites->DrawBoundTexture(uv, &atOrigin, 1.0f, 30, 120, 120);
    auto a = OnlyQuad();
    sprites->DrawBoundTexture(uv, &moved, 1.0f, 30, 120, 120);
    auto b = OnlyQuad();
    float ax = 0, ay = 0, bx = 0, by = 0;
    // The mean of the four corners is the centre of the quad, whatever its angle and size.
    for (int i = 0; i < 4; ++i) ax += a[i].x / 4, ay += a[i].y / 4, bx += b[i].x / 4, by += b[i].y / 4;
    EXPECT_NEAR(ax, 128.5f, 1e-3f);
    EXPECT_NEAR(ay, 128.5f, 1e-3f);
    // The moved square's centre (228, 228) turns and grows about (128, 128) too.
    const double c = std::cos(30 * 0.017453292), s = std::sin(30 * 0.017453292);
    // The centre lies 100 to the right of and below the pivot, and 120 % makes that 120. Turned by
    // 30 degrees this gives about (172.4, 292.4), where a turn about the square's own centre would
    // have left it at (228.5, 228.5).
    EXPECT_NEAR(bx, 128.0 + 120 * c - 120 * s + 0.5, 1e-3);
    EXPECT_NEAR(by, 128.0 + 120 * c + 120 * s + 0.5, 1e-3);
}

TEST_F(Sprites, SubmissionPathsAndTheStateLeftBehind)
{
    Start();
    const RectF src{0, 0, 64, 32};
    const RectF dst{0, 0, 64, 32};
    const Corners3D corners{0, 0, 0, 64, 32, 0};
    // Comes first on purpose: it leaves the world vertex format set on the device, and the next
    // draw shows what it inherits.
    sprites->DrawImage3D(small, &src, &corners, static_cast<std::int32_t>(0x80000000u | 100), 0, 100, 100);
    DWORD fvf = 0;
    g_device->GetVertexShader(&fvf);
    EXPECT_EQ(fvf, WORLD_VERTEX_FORMAT);
    // The plain image draw sets no format of its own.
    sprites->DrawImage(small, &src, &dst, 1.0f, 0, 100, 100, nullptr);
    sprites->DrawImageRect(small, 0, 0, 64, 32, 0, 0, 64, 32, 100, 0, 100, 100);
    sprites->FillRect(&dst, 1.0f, 0x123456);
    const auto draws = platform_testing::RecordedDraws();
    // The records follow the order of the calls: 3D, plain image, image rectangle, fill.
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].fvf, WORLD_VERTEX_FORMAT);
    EXPECT_EQ(draws[0].stride, sizeof(WorldVertex));
    EXPECT_EQ(World(draws[0])[0].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(World(draws[0])[0].x, 0.0f);  // no half-pixel offset in the world
    EXPECT_EQ(draws[1].fvf, WORLD_VERTEX_FORMAT);
    // The plain image hands its vertices straight to the device, while the rectangle draw goes
    // through the shared vertex buffer and sets the screen format itself.
    EXPECT_FALSE(draws[1].fromBuffer);
    EXPECT_TRUE(draws[2].fromBuffer);
    EXPECT_EQ(draws[2].fvf, SCREEN_VERTEX_FORMAT);
    EXPECT_EQ(draws[3].texture, nullptr);
    EXPECT_EQ(Screen(draws[3])[0].diffuse, 0xFF123456u);
    // Starts as a non-null dummy, so the null found below must have been written by GetTexture.
    IDirect3DTexture8* bound = reinterpret_cast<IDirect3DTexture8*>(1);
    g_device->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);  // the fill leaves no texture bound
}

TEST_F(Sprites, NothingIsDrawnWhenDisabledOrWithoutAnImageOrBuffer)
{
    Start();
    const RectF r{0, 0, 10, 10};
    const Corners3D c{0, 0, 0, 10, 10, 0};
    const float uv[4] = {0, 0, 1, 1};
    const float tex[6] = {0, 0, 1, 0, 0, 1};
    const float tri[9] = {0, 0, 0, 10, 0, 0, 0, 10, 0};
    // The order matters to the loops below. Entries 0 and 1 need no image, so the null image check
    // starts at 2, and entries 1 and 3 are the ones used for the locked buffer.
    const std::vector<std::function<int(const TextureEntry*)>> draws = {
        [&](const TextureEntry*) { return sprites->DrawBoundTexture(uv, &r, 1.0f, 0, 100, 100); },
        [&](const TextureEntry*) { return sprites->FillRect(&r, 1.0f, 0); },
        [&](const TextureEntry* e) { return sprites->DrawLayer(e, 0, 0, 1, 1, 0, 0, 1, 1, 0, 100, 0, 0, 0, 1.0f); },
        [&](const TextureEntry* e) { return sprites->DrawImageRect(e, 0, 0, 1, 1, 0, 0, 1, 1, 100, 0, 100, 100); },
        [&](const TextureEntry* e) { return sprites->DrawImagePercent(e, &r, &r, 100, 0, 100, 100); },
        [&](const TextureEntry* e) { return sprites->DrawImage(e, &r, &r, 1.0f, 0, 100, 100, nullptr); },
        [&](const TextureEntry* e) { return sprites->DrawImageDepth(e, &r, &c, 1.0f, 0, 100, 100); },
        [&](const TextureEntry* e) { return sprites->DrawImage3D(e, &r, &c, 100, 0, 100, 100); },
        [&](const TextureEntry* e) {
            // This draw returns nothing, so the lambda's 0 proves nothing by itself. The check
            // that no draw was recorded covers it.
            sprites->DrawTriangle(e, tex, tri, 1.0f);
            return 0;
        },
    };
    sprites->drawEnabled = 0;
    for (size_t i = 0; i < draws.size(); ++i) EXPECT_EQ(draws[i](small), 0) << i;
    sprites->drawEnabled = 1;
    for (size_t i = 2; i < draws.size(); ++i) EXPECT_EQ(draws[i](nullptr), 0) << i;
    EXPECT_TRUE(platform_testing::RecordedDraws().empty());
    // A buffer that will not lock: the buffered draws give up.
    BYTE* held = nullptr;
    // Holding the lock here makes the renderer's own attempt to lock the buffer fail. It must be
    // released again before the test ends.
    ASSERT_EQ(sprites->vertexBuffer->Lock(0, 0, &held, 0), S_OK);
    EXPECT_EQ(draws[1](small), 0);
    EXPECT_EQ(draws[3](small), 0);
    sprites->vertexBuffer->Unlock();
    EXPECT_TRUE(platform_testing::RecordedDraws().empty());
}

TEST_F(Sprites, TrianglesTakeTheFirstDepthOrBecomeTiledRectangles)
{
    Start(512);
    const float tex[6] = {0, 0, 1, 0, 0, 1};
    // Three vertices of x, y and depth. The depths 0.5, 0.9 and 0.1 differ so that the check can
    // tell the first from the others: all three must come out as 0.5.
    const float tri[9] = {10.25f, 20, 0.5f, 50, 20, 0.9f, 10.25f, 60, 0.1f};
    sprites->DrawTriangle(small, tex, tri, 1.0f);
    auto draws = platform_testing::RecordedDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].type, D3DPT_TRIANGLELIST);
    const auto v = Screen(draws[0]);
    for (const auto& p : v) EXPECT_EQ(p.z, 0.5f);
    // Triangles get no half-pixel offset, so 10.25 stays exact.
    EXPECT_EQ(v[0].x, 10.25f);
    EXPECT_EQ(v[2].y, 60.0f);

    ASSERT_EQ(TextureManager::Instance()->CreateBlank("shard.png", 1000, 300, 0, 0), 1);
    const TextureEntry* big = TextureManager::Instance()->Find("shard.png");
    platform_testing::RecordDraws(true);
    // For a tiled image the first four numbers act as a source rectangle in pixels, 200 by 150.
    // The target below takes its right edge from the second vertex (300) and its bottom from the
    // third (250).
    const float rect[6] = {0, 0, 200, 150, 0, 0};
    const float upright[9] = {100, 100, 0, 300, 100, 0, 100, 250, 0};
    sprites->DrawTriangle(big, rect, upright, 1.0f);
    draws = platform_testing::RecordedDraws();
    ASSERT_EQ(draws.size(), 1u);  // the source lies in the first tile only
    const auto q = Screen(draws[0]);
    EXPECT_EQ(q[0].x, 100.0f);
    EXPECT_EQ(q[0].y, 100.0f);
    EXPECT_EQ(q[3].x, 300.0f);
    EXPECT_EQ(q[3].y, 250.0f);
}

TEST_F(Sprites, TiledImagesFollowTheRunningAndGridLayouts)
{
    Start(512);
    ASSERT_EQ(TextureManager::Instance()->CreateBlank("wide.png", 1000, 300, 0, 0), 1);
    const TextureEntry* wide = TextureManager::Instance()->Find("wide.png");
    // 1000 pixels at a limit of 512 need two tiles, the second holding the remaining 488.
    ASSERT_EQ(wide->tilesAcross, 2);
    platform_testing::RecordDraws(true);
    const RectF whole{0, 0, 1000, 300};
    sprites->DrawImage(wide, &whole, &whole, 1.0f, 0, 100, 100, nullptr);
    auto draws = platform_testing::RecordedDraws();
    ASSERT_EQ(draws.size(), 2u);
    auto a = Screen(draws[0]);
    auto b = Screen(draws[1]);
    EXPECT_FLOAT_EQ(a[0].x, 0.5f);
    EXPECT_FLOAT_EQ(a[3].x, 512.5f);
    EXPECT_FLOAT_EQ(a[3].y, 300.5f);
    EXPECT_FLOAT_EQ(a[3].u, 1.0f);
    // The second piece starts exactly where the first ends, without a gap or an overlap.
    EXPECT_FLOAT_EQ(b[0].x, 512.5f);
    EXPECT_FLOAT_EQ(b[3].x, 1000.5f);
    // 488 / 512: the second tile is only partly filled with image.
    EXPECT_FLOAT_EQ(b[3].u, 0.953125f);
    EXPECT_EQ(draws[1].texture, wide->tiles[1].texture);

    platform_testing::RecordDraws(true);
    // Lies wholly in the second tile, from pixel 600 - 512 = 88 to 288 of it. The coordinates are
    // therefore 88 / 512 = 0.171875 and 288 / 512 = 0.5625.
    const RectF part{600, 0, 800, 300};
    const RectF to{100, 0, 300, 300};
    sprites->DrawImage(wide, &part, &to, 1.0f, 0, 100, 100, nullptr);
    draws = platform_testing::RecordedDraws();
    ASSERT_EQ(draws.size(), 1u);
    a = Screen(draws[0]);
    // The skipped first tile takes up no room: the piece begins at the left edge of the
    // destination.
    EXPECT_FLOAT_EQ(a[0].x, 100.5f);
    EXPECT_FLOAT_EQ(a[3].x, 300.5f);
    EXPECT_FLOAT_EQ(a[0].u, 0.171875f);
    EXPECT_FLOAT_EQ(a[3].u, 0.5625f);

    // Grid step: each tile keeps its own cell, the last one cut at the destination.
    platform_testing::RecordDraws(true);
    sprites->DrawImageRect(wide, 0, 0, 1000, 300, 10, 20, 1010, 320, 100, 0, 100, 100);
    draws = platform_testing::RecordedDraws();
    ASSERT_EQ(draws.size(), 2u);
    b = Screen(draws[1]);
    // 10 + 512 + 0.5: the second cell begins one full tile after the destination's left edge.
    EXPECT_FLOAT_EQ(b[0].x, 522.5f);
    EXPECT_FLOAT_EQ(b[3].x, 1010.5f);
    EXPECT_FLOAT_EQ(b[3].y, 320.5f);
    IDirect3DTexture8* bound = nullptr;
    g_device->GetTexture(0, &bound);
    EXPECT_EQ(bound, wide->tiles[1].texture);  // the last piece's tile stays bound
    // GetTexture adds a reference, which has to be given back.
    bound->Release();
}

TEST_F(Sprites, TiledImageDrawsSeamlessly)
{
    Start(256);
    const int w = 600;
    const int h = 300;
    std::vector<std::uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Red and green repeat every 256 pixels, so blue also carries the tile's column and
            // row. Pixels (0, 0) and (256, 0) differ only there, 0 against 80. The largest value
            // is 2 * 80 + 40 = 200, which still fits the byte, and no two pixels of the image are
            // equal.
            pixels[static_cast<size_t>(y) * w + x] =
                0xFF000000u | static_cast<std::uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x >> 8) * 80 + (y >> 8) * 40));
        }
    }
    const auto png = PngBytes(w, h, pixels);
    ASSERT_EQ(TextureManager::Instance()->LoadFromMemory("picture.png", NewCopy(png), static_cast<std::int32_t>(png.size()), 0), 1);
    // Recording is switched off so that the draws reach the back buffer, which is read below.
    platform_testing::RecordDraws(false);
    // Layout 0 goes through DrawImage, layout 1 through the grid of DrawImageRect. Both must give
    // the same picture.
    for (int layout = 0; layout < 2; ++layout) {
        graphics->Clear(1);
        g_device->BeginScene();
        const TextureEntry* e = TextureManager::Instance()->Get("picture.png");
        // 600 by 300 at a limit of 256 makes three columns and two rows.
        ASSERT_EQ(e->tiles.size(), 6u);
        const RectF whole{0, 0, static_cast<float>(w), static_cast<float>(h)};
        if (layout == 0) {
            sprites->DrawImage(e, &whole, &whole, 1.0f, 0, 100, 100, nullptr);
        } else {
            sprites->DrawImageRect(e, 0, 0, w, h, 0, 0, w, h, 100, 0, 100, 100);
        }
        g_device->EndScene();
        const auto back = BackBuffer();
        // The +0.5 of every sprite puts image pixel (x, y) on screen pixel (x + 1, y + 1).
        int wrong = 0;
        // The last row and column of the image are left out of the comparison.
        for (int y = 0; y < h - 1; ++y) {
            for (int x = 0; x < w - 1; ++x) {
                // Rows of the back buffer are 800 pixels wide, those of the image only 600. The
                // comparison is exact, so a blended or shifted pixel at a tile edge counts as
                // wrong.
                if (back[static_cast<size_t>(y + 1) * 800 + x + 1] != pixels[static_cast<size_t>(y) * w + x]) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << "layout " << layout;
    }
}

}  // namespace
