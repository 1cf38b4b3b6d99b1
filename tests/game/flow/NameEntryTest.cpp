// The name entry: the cursor's moves over the grid and the two buttons, a
// full name, delete and cancel, the name handed to the records, and the
// glyphs drawn for real.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/MusicManager.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "game/flow/NameEntryScreen.h"
#include "platform/d3d8/D3D8Testing.h"
#include "tests/support/DrawingWindow.h"
#include "tests/support/FakeAudioResources.h"
#include "tests/support/ImageBytes.h"
#include "tests/support/KeyInput.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int LEFT = 0x25, UP = 0x26, RIGHT = 0x27, DOWN = 0x28, SHIFT = 0xA0, X = 0x58, Z = 0x5A;
const char* const MOVE = "A_メニュー移動.WAV";
const char* const CANCEL = "A_メニューキャンセル.WAV";

class NameEntry : public ::testing::Test {
protected:
    void SetUp() override { screen.Enter("cover.png"); }
    int Tick(const std::vector<int>& keys = {})
    {
        return TickWithKeys(keys, [this] { return screen.Update(); });
    }
    void Fill(int count)
    {
        screen.codes.clear();
        for (int k = 0; k < count; ++k) screen.codes.push_back(33 + k);
    }

    FakeAudioResources sounds;
    MenuInput input;
    NameEntryScreen screen;
};

TEST_F(NameEntry, EnterStartsEmptyOnTheFirstCodeWithItsMusic)
{
    screen.codes = {1, 2};
    screen.cursor = 40;
    screen.Enter("world3_cover.png");
    EXPECT_TRUE(screen.codes.empty());
    EXPECT_EQ(screen.cursor, 0);
    EXPECT_EQ(screen.background, "world3_cover.png");
    EXPECT_EQ(MusicManager::Instance()->started.back(), "staywhite.ogg");
}

TEST_F(NameEntry, CursorMoves)
{
    struct Case {
        int codes;
        int from;
        std::vector<std::vector<int>> ticks;
        int to;
    };
    const Case cases[] = {
        {0, 0, {{LEFT}}, 97},                // wraps to the end button
        {0, 97, {{RIGHT}}, 0},               // and back
        {0, 85, {{SHIFT, DOWN}}, 97},        // down from the last grid row
        {0, 96, {{SHIFT, DOWN}}, 97},        // down from delete
        {0, 97, {{SHIFT, DOWN}}, 0},         // down from end wraps
        {0, 5, {{SHIFT, UP}}, 97},           // up from the first row
        {0, 97, {{SHIFT, UP}}, 96},          // up from end
        {0, 96, {{SHIFT, UP}}, 95},          // up from delete
        {0, 40, {{X}}, 24},                  // X moves up a row
        {0, 5, {{Z}}, 37},                   // a press of Z moves twice on its first tick
        {0, 5, {{Z}, {Z}, {Z}}, 69},         // and once a tick while held
        {0, 5, {{Z}, {}}, 53},               // and once more on its release
        {0, 20, {{RIGHT, SHIFT, UP}}, 5},    // two moves in one tick
        {10, 97, {{LEFT}}, 96},              // a full name toggles between the buttons
        {10, 96, {{SHIFT, DOWN}}, 97},
        {10, 97, {{SHIFT, UP}}, 96},
        {10, 96, {{RIGHT, SHIFT, UP}}, 96},  // twice in one tick
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " with " << c.codes << " codes");
        Fill(c.codes);
        screen.cursor = c.from;
        for (const std::vector<int>& keys : c.ticks) EXPECT_EQ(Tick(keys), 0);
        EXPECT_EQ(screen.cursor, c.to);
        EXPECT_EQ(static_cast<int>(screen.codes.size()), c.codes) << "moves enter nothing";
        Tick();
    }
    EXPECT_GT(sounds.Requests(MOVE), 17);
}

TEST_F(NameEntry, DecideEntersDeletesAndEnds)
{
    screen.cursor = 33;  // 'A'
    Tick({DOWN});
    EXPECT_EQ(screen.codes, std::deque<std::int32_t>{33});
    Tick({DOWN});
    EXPECT_EQ(screen.codes.size(), 1u) << "decide answers on the press";
    Tick();
    screen.cursor = 0;  // the space
    Tick({DOWN});
    Tick();
    EXPECT_EQ(screen.codes, (std::deque<std::int32_t>{33, 0}));

    screen.cursor = NAME_DELETE_BUTTON;
    Tick({DOWN});
    Tick();
    EXPECT_EQ(screen.codes, std::deque<std::int32_t>{33});
    Tick({DOWN});
    Tick();
    Tick({DOWN});
    Tick();
    EXPECT_TRUE(screen.codes.empty()) << "delete with nothing left changes nothing";

    MusicManager::Instance()->Play("staywhite.ogg");
    screen.cursor = NAME_END_BUTTON;
    EXPECT_EQ(Tick({DOWN}), 1);
    EXPECT_TRUE(MusicManager::Instance()->started.empty());
}

TEST_F(NameEntry, TenthCharacterGoesToTheEndButton)
{
    Fill(9);
    screen.cursor = 40;
    Tick({DOWN});
    EXPECT_EQ(screen.codes.size(), 10u);
    EXPECT_EQ(screen.codes.back(), 40);
    EXPECT_EQ(screen.cursor, NAME_END_BUTTON);
    Tick();
    // A grid code decided with a full name only moves the cursor to end.
    screen.cursor = 7;
    Tick({DOWN});
    EXPECT_EQ(screen.codes.size(), 10u);
    EXPECT_EQ(screen.cursor, NAME_END_BUTTON);
}

TEST_F(NameEntry, CancelRemovesTheLastCodeAndAlwaysSounds)
{
    Fill(2);
    Tick({UP});
    EXPECT_EQ(screen.codes, std::deque<std::int32_t>{33});
    Tick();
    Tick({UP});
    Tick();
    Tick({UP});
    EXPECT_TRUE(screen.codes.empty());
    EXPECT_EQ(sounds.Requests(CANCEL), 3);
    // Shift blocks decide and cancel.
    Fill(1);
    Tick({SHIFT, UP});
    EXPECT_EQ(screen.codes.size(), 1u);
}

TEST_F(NameEntry, CopyNamePadsWithBlanks)
{
    screen.codes = {40, 0, 41};
    std::uint32_t name[10];
    std::fill(std::begin(name), std::end(name), 0xEEEEEEEEu);
    screen.CopyName(name);
    const std::uint32_t expected[10] = {40, 0, 41, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(name[k], expected[k]) << k;
}

// Glyph k is the image of ASCII 0x20 + k, 32 x 40; the space, the buttons
// and codes from outside draw nothing.
TEST(NameGlyph, DrawsTheCharactersImage)
{
    TempFolder work;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(work.Path());
    const std::vector<unsigned char> red = PngBytes(32, 40, Solid(32, 40, 0xFFFF0000u));
    for (const char* name : {"x0041.png", "x007f.png"}) {
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(red.data()),
                                                    static_cast<std::streamsize>(red.size()));
    }
    ASSERT_EQ(Graphics::Instance()->Create(DrawingWindow(), 1), 0);
    Graphics::Instance()->sprites.drawEnabled = 1;

    struct Case {
        std::uint32_t code;
        bool drawn;
    };
    const Case cases[] = {{33, true}, {95, true}, {0, false}, {96, false}, {97, false}, {0xFFFFFFFFu, false}};
    for (const Case& c : cases) {
        g_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        g_device->BeginScene();
        DrawNameGlyph(c.code, 100.0f, 200.0f, 1.0f);
        g_device->EndScene();
        IDirect3DSurface8* back = nullptr;
        g_device->GetBackBuffer(0, 0, &back);
        const auto pixels = platform_testing::ReadSurface(back);
        back->Release();
        const std::uint32_t inside = pixels[220 * 800 + 116];
        const std::uint32_t outside = pixels[220 * 800 + 134];
        EXPECT_EQ(inside, c.drawn ? 0xFFFF0000u : 0xFF000000u) << c.code;
        EXPECT_EQ(outside, 0xFF000000u) << c.code;
    }
    TextureManager::DestroyInstance();
    Graphics::Instance()->Shutdown();
    std::filesystem::current_path(previous);
}

}  // namespace
