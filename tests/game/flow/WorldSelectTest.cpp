// The world select: the cursor round the ring, decide and cancel on the
// release, the progress taken from the save, and the thumbnails, the
// fallback picture and the cleared marks drawn for real.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/MusicManager.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "game/flow/SaveData.h"
#include "game/flow/WorldSelectMenu.h"
#include "platform/d3d8/D3D8Testing.h"
#include "tests/support/DrawingWindow.h"
#include "tests/support/FakeAudioResources.h"
#include "tests/support/ImageBytes.h"
#include "tests/support/KeyInput.h"
#include "tests/support/TempFolder.h"

namespace {

// Drives the world select menu tick by tick with chosen keys held, and checks its cursor, return
// values, sounds and music. The fixture enters the menu before a test begins, so the test starts
// from the state Enter leaves. LoadProgress turns a save into the menu's world words and flags,
// and Draw picks the cleared marks from those words. The drawing test works without the fixture:
// it renders to a real back buffer and reads the pixels back. The key numbers are the Windows
// virtual-key codes of the arrows.
constexpr int LEFT = 0x25, UP = 0x26, RIGHT = 0x27, DOWN = 0x28;

class WorldSelect : public ::testing::Test {
protected:
    // Cursor and world word are spoiled before Enter, so the first test can tell a real reset from
    // values that were zero anyway.
    void SetUp() override
    {
        menu.head.cursor = 3;
        menu.head.worldWords[2] = 0x12345678u;
        menu.Enter();
    }
    int Tick(const std::vector<int>& keys = {})
    {
        return TickWithKeys(keys, [this] { return menu.Update(); });
    }

    // Members are built in this order and destroyed in reverse, so the fake sounds and the input
    // exist before the menu and outlive it.
    FakeAudioResources sounds;
    MenuInput input;
    WorldSelectMenu menu;
};

TEST_F(WorldSelect, EnterPutsTheCursorOnTheTutorialWithTheMenusMusic)
{
    EXPECT_EQ(menu.head.cursor, TUTORIAL_ENTRY);
    EXPECT_EQ(menu.head.worldWords[2], 0u);
    EXPECT_EQ(MusicManager::Instance()->started.back(), "whitedelta.ogg");
}

TEST_F(WorldSelect, CursorWalksTheRing)
{
    Tick({RIGHT});
    EXPECT_EQ(menu.head.cursor, 0) << "forward from the centre: world 1, top left";
    // A tick without keys releases the last one, so that the next LEFT counts as a new press. The
    // walk is centre, 0, centre, 7.
    Tick();
    Tick({LEFT});
    Tick();
    Tick({LEFT});
    EXPECT_EQ(menu.head.cursor, 7) << "back from the centre: world 8, left";
    EXPECT_EQ(sounds.Requests("A_メニュー移動.WAV"), 3);
}

TEST_F(WorldSelect, DecideAndCancelAnswerOnTheRelease)
{
    for (int key : {DOWN, UP}) {
        SCOPED_TRACE(key);
        menu.Enter();
        MusicManager::Instance()->Play("whitedelta.ogg");
        EXPECT_EQ(Tick({key}), 0);
        // The second tick with the key still down must also return 0; the answer comes on the
        // first tick without it.
        EXPECT_EQ(Tick({key}), 0);
        EXPECT_EQ(Tick(), key == DOWN ? 1 : -1);
        EXPECT_TRUE(MusicManager::Instance()->started.empty());
    }
    EXPECT_EQ(sounds.Requests("A_メニュー決定.WAV"), 1);
    EXPECT_EQ(sounds.Requests("A_メニューキャンセル.WAV"), 1);
}

TEST_F(WorldSelect, ProgressFromTheLastStagesAndTheCompletionWords)
{
    SaveData save{};
    // Index 3 is a world's last stage, and only the top two bits of its flags reach the world
    // word: 0x3FFFFFFF has neither, so world 3 stays 0.
    save.stageFlags[0][3] = 0x80000000u;
    save.stageFlags[1][3] = 0x40000000u;
    save.stageFlags[2][3] = 0x3FFFFFFFu;  // other bits are not progress
    save.stageFlags[3][2] = 0xC0000000u;  // not the last stage
    save.stageFlags[8][3] = 0x80000000u;
    save.marathonCompleted = COMPLETED;
    menu.head.cursor = 5;
    menu.head.tick = 77;
    menu.LoadProgress(save);
    const std::uint32_t words[9] = {0x80000000u, 0x40000000u, 0, 0, 0, 0, 0, 0, 0x80000000u};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(menu.head.worldWords[i], words[i]) << i;
    EXPECT_EQ(menu.head.flags, FLAG_MARATHON_COMPLETED | FLAG_TUTORIAL_CLEARED);
    EXPECT_EQ(menu.head.cursor, 5);
    EXPECT_EQ(menu.head.tick, 77);

    // The second load starts from a blank save, so the marathon flag must vanish: the flags are
    // rebuilt, not added to. A tutorial value of 1 has no progress bit but still counts as
    // cleared.
    save = {};
    save.worldModeCompleted = COMPLETED;
    save.stageFlags[8][3] = 1;  // any flag of the tutorial's last stage
    menu.LoadProgress(save);
    EXPECT_EQ(menu.head.flags, FLAG_WORLD_MODE_COMPLETED | FLAG_TUTORIAL_CLEARED);
}

// World 1 has its thumbnail, world 2 falls back to the placeholder picture,
// world 1 is cleared and wears the mark over its thumbnail.
TEST(WorldSelectDrawing, ThumbnailsFallbackAndMarks)
{
    TempFolder work;
    const auto previous = std::filesystem::current_path();
    // The pictures are written under relative names, so the working directory has to be the
    // temporary folder before the first write.
    std::filesystem::current_path(work.Path());
    const auto write = [](const char* name, int w, int h, std::uint32_t colour) {
        const std::vector<unsigned char> png = PngBytes(w, h, Solid(w, h, colour));
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                    static_cast<std::streamsize>(png.size()));
    };
    write("tq_cg0203.png", 100, 75, 0xFF0000FFu);  // world 1: drawn whole, stretched
    write("tq2045.png", 200, 150, 0xFF00FF00u);
    std::vector<std::uint32_t> mark = Solid(200, 150, 0x00000000u);
    for (int x = 0; x < 20; ++x) mark[x] = 0xFFFFFFFFu;  // a white top-left edge
    const std::vector<unsigned char> markPng = PngBytes(200, 150, mark);
    std::ofstream("tq2087.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(markPng.data()), static_cast<std::streamsize>(markPng.size()));

    ASSERT_EQ(Graphics::Instance()->Create(DrawingWindow(), 1), 0);
    Graphics::Instance()->sprites.drawEnabled = 1;
    WorldSelectMenu menu;
    // Set directly, without Enter, which clears world words.
    menu.head.worldWords[0] = WORLD_CLEARED_IN_WORLD_MODE;
    menu.head.worldWords[1] = WORLD_CLEARED_IN_MARATHON;  // no mark: not world mode's
    g_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    g_device->BeginScene();
    menu.Draw();
    g_device->EndScene();
    IDirect3DSurface8* back = nullptr;
    // GetBackBuffer adds a reference to the surface, so it is released here once the pixels have
    // been copied out.
    g_device->GetBackBuffer(0, 0, &back);
    const auto pixels = platform_testing::ReadSurface(back);
    back->Release();
    const auto at = [&pixels](int x, int y) { return pixels[static_cast<std::size_t>(y) * 800 + x]; };

    EXPECT_EQ(at(160, 120), 0xFF0000FFu) << "world 1's thumbnail";
    EXPECT_EQ(at(255, 190), 0xFF0000FFu) << "stretched over its place";
    // Sprites sit half a pixel right of and below their rectangles.
    EXPECT_EQ(at(62, 46), 0xFFFFFFFFu) << "world 1's cleared mark";
    EXPECT_EQ(at(62, 47), 0xFF0000FFu) << "the mark is see-through below its edge";
    EXPECT_EQ(at(400, 120), 0xFF00FF00u) << "world 2 falls back";
    // World 2's place lies 240 pixels right of world 1's (160 to 400), so x = 302 is the spot
    // where world 1 shows its mark at 62.
    EXPECT_EQ(at(302, 46), 0xFF00FF00u) << "no mark for a marathon clear";
    EXPECT_EQ(at(400, 300), 0xFF00FF00u) << "the tutorial falls back too";
    EXPECT_EQ(at(280, 120), 0xFF000000u) << "between the places";

    // Textures belong to the device, so they go before it is shut down. Windows will not delete a
    // current directory, so the old one is restored before the folder object is destroyed.
    TextureManager::DestroyInstance();
    Graphics::Instance()->Shutdown();
    std::filesystem::current_path(previous);
}

}  // namespace
