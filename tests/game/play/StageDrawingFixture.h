// Scenes of stage play drawn for real on a hidden window and read back.
#pragma once

#include "tests/engine/GraphicsFixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/AnimationLibrary.h"
#include "game/play/PlayField.h"
#include "tests/support/ImageBytes.h"
#include "tests/support/StageOnGrid.h"

// Lets a test load small painted pictures, run drawing code on a real device and check the result
// in one of two ways: as pixels, through Frame and EXPECT_PIXEL, or as submitted quads, through
// Draws. Pixel checks read the frame kept last, so Frame has to run before them. Cells set in
// `map` reach `field` only once a test hands both to PutStageOnGrid.
inline constexpr std::uint32_t BLACK = 0xFF000000u;
inline constexpr std::uint32_t RED = 0xFFFF0000u;
inline constexpr std::uint32_t GREEN = 0xFF00FF00u;
inline constexpr std::uint32_t BLUE = 0xFF0000FFu;
inline constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
inline constexpr std::uint32_t GREY = 0xFF808080u;

// Each channel within `tolerance`.
inline bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 2)
{
    // Shifts 0, 8 and 16 compare blue, green and red; the alpha byte is left out, so 0x00FF0000
    // counts as near RED.
    for (int shift = 0; shift < 24; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tolerance) return false;
    }
    return true;
}

inline std::string Hex(std::uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

class StageDrawing : public GraphicsFixture {
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        // On failure this returns with `field` still null; gtest then skips the test body but
        // still runs TearDown.
        ASSERT_EQ(Create(), 0);
        field = PlayField::Instance();
    }
    void TearDown() override
    {
        PlayField::DestroyInstance();
        AnimationLibrary::DestroyInstance();
        GraphicsFixture::TearDown();
    }

    static void Image(const char* name, int w, int h, const std::vector<std::uint32_t>& pixels)
    {
        const std::vector<unsigned char> png = PngBytes(w, h, pixels);
        ASSERT_EQ(TextureManager::Instance()->LoadFromMemory(name, NewCopy(png), static_cast<std::int32_t>(png.size()), 0),
                  1)
            << name;
    }
    static void Image(const char* name, int w, int h, std::uint32_t colour) { Image(name, w, h, Solid(w, h, colour)); }

    // One frame on a black screen, read back and kept for At.
    std::vector<std::uint32_t> Frame(const std::function<void()>& draw)
    {
        frame = DrawnFrame(draw);
        return frame;
    }
    // Rows are 800 pixels wide, so At(10, 2) reads element 1610; x must stay within 0..799.
    std::uint32_t At(int x, int y) const { return frame[static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)]; }

    struct Quad {
        float x;  // centre, screen pixels
        float y;
        std::uint32_t alpha;
        IDirect3DTexture8* texture;
        float u0, v0, u1, v1;  // at the first and last corner
    };
    // The quads submitted while `draw` runs.
    std::vector<Quad> Draws(const std::function<void()>& draw)
    {
        platform_testing::RecordDraws(true);
        g_device->BeginScene();
        draw();
        g_device->EndScene();
        std::vector<Quad> quads;
        for (const auto& d : platform_testing::RecordedDraws()) {
            std::vector<ScreenVertex> v(d.vertices.size() / sizeof(ScreenVertex));
            std::memcpy(v.data(), d.vertices.data(), v.size() * sizeof(ScreenVertex));
            // Anything but a four-vertex draw is left out, such as a shard's triangle.
            if (v.size() != 4) continue;
            // Vertices 0 and 3 are opposite corners, so their mean is the centre. The half pixel
            // in screen vertices is taken off again: a mean of 400.5 gives 400.
            quads.push_back({(v[0].x + v[3].x) / 2 - 0.5f, (v[0].y + v[3].y) / 2 - 0.5f, v[0].diffuse >> 24, d.texture,
                             v[0].u, v[0].v, v[3].u, v[3].v});
        }
        platform_testing::RecordDraws(false);
        return quads;
    }
    // The picture must already be loaded under this name; only its first tile is compared.
    static IDirect3DTexture8* TextureOf(const char* name) { return TextureManager::Instance()->Find(name)->tiles[0].texture; }

    PlayField* field = nullptr;
    WorldMapBuilder map;
    std::vector<std::uint32_t> frame;
};

#define EXPECT_PIXEL(x, y, colour) EXPECT_TRUE(Near(At(x, y), colour)) << "(" << (x) << ", " << (y) << ") " << Hex(At(x, y))

