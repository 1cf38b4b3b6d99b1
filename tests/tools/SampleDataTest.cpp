// The sample data maker, run as the build runs it, and its output read back
// through the game's own loaders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/animation/AnimationRecords.h"
#include "engine/animation/OverlayRecords.h"
#include "engine/files/PackedFile.h"
#include "engine/files/ResourceLoader.h"
#include "game/flow/Game.h"
#include "game/flow/GameConfig.h"
#include "game/play/PlayField.h"
#include "game/play/WorldMapFile.h"
#include "platform/win32/Win32Testing.h"
#include "tests/support/Bytes.h"
#include "tests/support/TempFolder.h"
#include "tools/writers/SampleData.h"

namespace {

// The arguments reach the shell as one string, so a caller joins the folder and the options with
// spaces. The maker's own output is thrown away; the result is its exit code, or -1 if it ended in
// another way, as by a signal.
int RunMaker(const std::string& arguments)
{
    const std::string command = std::string(VSK_SAMPLE_MAKER) + " " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // The status from std::system is encoded and is not the exit code itself, so it has to be
    // taken apart before a test can compare it with 0 or 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The length is checked first, so data too short to hold the magic at that place gives false and
// is not read past its end: "IHDR" at 12 needs 16 bytes.
bool StartsWith(const Bytes& bytes, const std::string& magic, std::size_t at = 0)
{
    if (bytes.size() < at + magic.size()) return false;
    for (std::size_t k = 0; k < magic.size(); ++k) {
        // Without the cast a byte such as 0x89 would be negative where char is signed, and would
        // not equal the 137 held in the data.
        if (bytes[at + k] != static_cast<unsigned char>(magic[k])) return false;
    }
    return true;
}

// The caller makes sure that four bytes exist from `at` on; no size is checked here. Bytes 0, 0,
// 0, 32 give 32.
std::uint32_t BigEndian32(const Bytes& b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// The loader hands over an array that the unique_ptr frees after the copy. A missing resource
// comes back as an empty vector, so callers test for emptiness.
Bytes LoadResource(const std::string& name)
{
    int size = 0;
    std::unique_ptr<unsigned char[]> bytes(ResourceLoader::Instance()->Load(name, &size));
    if (!bytes) return {};
    return Bytes(bytes.get(), bytes.get() + size);
}

class SampleData : public ::testing::Test {
protected:
    // Both the module folder and the working directory point at the temporary folder, so files are
    // found there whichever of the two a loader starts from.
    void SetUp() override
    {
        platform_testing::SetModuleFolder(folder.Slashed());
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.Path());
    }
    void TearDown() override
    {
        // The working directory moves back while the temporary folder still exists, as members are
        // destroyed after TearDown. The singletons go too, so that the next test starts with new
        // ones.
        std::filesystem::current_path(previous);
        Game::DestroyInstance();
        GameConfig::DestroyInstance();
        platform_testing::SetModuleFolder("");
    }
    TempFolder folder;
    std::filesystem::path previous;
};

TEST_F(SampleData, EverythingLoadsThroughTheGamesLoaders)
{
    ASSERT_EQ(RunMaker(folder.Path().string() + " --windowed-save"), 0);
    for (const char* name : {"vsk1000.pr6", "world1.tqe", "world8.tqe", "tur.tqe", "vsk1000.dat"}) {
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / name)) << name;
    }
    std::filesystem::current_path(previous);  // no loose files: everything from the archive

    for (const std::string& name : SampleResourceNames()) {
        SCOPED_TRACE(name);
        const Bytes bytes = LoadResource(name);
        ASSERT_FALSE(bytes.empty());
        // The extension keeps its dot and its case, which is why the sounds are matched as ".WAV"
        // and the tracks as ".ogg".
        const std::string extension = name.substr(name.rfind('.'));
        if (extension == ".png") {
            // A PNG has eight signature bytes and a four-byte chunk length before "IHDR" at 12;
            // the width follows at 16 and the height at 20.
            ASSERT_TRUE(StartsWith(bytes, "\x89PNG\r\n\x1a\n") && StartsWith(bytes, "IHDR", 12));
            EXPECT_GT(BigEndian32(bytes, 16), 0u);
        } else if (extension == ".WAV") {
            EXPECT_TRUE(StartsWith(bytes, "RIFF") && StartsWith(bytes, "WAVEfmt ", 8));
        } else if (extension == ".pg8") {
            EXPECT_GT(bytes.size(), ANIMATION_RESOURCE_DATA);
        } else if (extension == ".pa8") {
            EXPECT_GT(bytes.size(), OVERLAY_FRAMES);
        } else {
            EXPECT_EQ(extension, ".ogg");
            // The first Ogg page has a 27-byte header and one segment length, then the packet's
            // type byte at 28, which puts "vorbis" at 29.
            EXPECT_TRUE(StartsWith(bytes, "OggS") && StartsWith(bytes, "vorbis", 29));
        }
    }
    const Bytes cursor = LoadResource("x0041.png");
    EXPECT_EQ(BigEndian32(cursor, 16), 32u);  // the name-entry glyphs are 32 x 40
    EXPECT_EQ(BigEndian32(cursor, 20), 40u);

    PlayField* field = PlayField::Instance();
    // World -1 is the tutorial, and 0 to 7 are worlds 1 to 8.
    for (int world = -1; world <= 7; ++world) {
        SCOPED_TRACE(world);
        field->LoadWorld(world);
        EXPECT_NE(field->mapHeader.imageNames[MAP_COVER_PICTURE][0], 0);
        for (int s = 0; s < STAGES_PER_WORLD; ++s) {
            SCOPED_TRACE(s);
            EXPECT_GT(field->mapHeader.stageTime[s], 0.0f);
            EXPECT_NE(QuarterUncoveredBy(field->mapHeader, s), -1);
            const StageBlock& block = field->stageBlocks[s];
            int checkers = 0, gates = 0;
            for (int cell = 0; cell < GRID_CELLS; ++cell) {
                const std::uint32_t kind = static_cast<std::uint32_t>(block.tiles[cell]);
                // A 2x2 object fills four cells. Only its top left one has neither flag, so each
                // object is counted once and not four times.
                const bool anchor = (kind & (OBJECT_RIGHT_COLUMN | OBJECT_BOTTOM_ROW)) == 0;
                if (anchor && CellKindOf(kind) == 38) ++checkers;
                if (anchor && CellKindOf(kind) == 39) ++gates;
            }
            EXPECT_EQ(checkers, block.header.checkerCount);
            EXPECT_EQ(gates, 1);
            const int start = CellIndex(block.header.startColumn, block.header.startRow);
            EXPECT_EQ(block.tiles[start], 0);  // the ball starts on an empty cell
        }
    }

    // The map's own images are PNGs at their places.
    int fileSize = 0, decoded = 0;
    std::unique_ptr<unsigned char[]> map(PackedFile::Instance()->Read(nullptr, "world5.tqe", &fileSize, &decoded));
    ASSERT_NE(map, nullptr);
    auto header = std::make_unique<StageMapHeader>();
    std::vector<StageBlock> blocks(STAGES_PER_WORLD);
    std::vector<EmbeddedImage> images;
    // The map is bounded by its decoded length, not by the packed size in fileSize.
    ASSERT_TRUE(ReadWorldMap(map.get(), static_cast<std::size_t>(decoded), header.get(), blocks.data(), &images));
    ASSERT_EQ(images.size(), 5u);
    EXPECT_EQ(images[0].name, "world5_cover.png");
    for (const EmbeddedImage& image : images) EXPECT_TRUE(StartsWith(Bytes(image.bytes, image.bytes + 8), "\x89PNG"));

    Game* game = Game::Instance();
    EXPECT_EQ(game->LoadFromFile(), 1);
    EXPECT_EQ(game->saveData.windowed, 1u);
    EXPECT_EQ(GameConfig::Instance()->settingsWord, CONFIG_DEFAULT);
}

TEST_F(SampleData, WindowedSaveOnlyWhenThereIsNone)
{
    const std::string where = folder.Path().string();
    ASSERT_EQ(RunMaker(where), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / SAVE_FILE_NAME));

    Game* game = Game::Instance();
    game->ResetSaveData();
    // A value no fresh save would have, so that the checks below can tell this save from one
    // written over it.
    game->saveData.stageRecords[3].time = 4321;
    game->SaveToFile();  // a player's save, full screen
    ASSERT_EQ(RunMaker(where + " --windowed-save"), 0);
    // Loading again replaces the values in memory, so the two checks after it see what the second
    // run left on disk.
    EXPECT_EQ(game->LoadFromFile(), 1);
    EXPECT_EQ(game->saveData.windowed, 0u);
    EXPECT_EQ(game->saveData.stageRecords[3].time, 4321u);

    // A missing folder and an unknown option both end in the usage message, with exit code 2.
    EXPECT_EQ(RunMaker(""), 2);
    EXPECT_EQ(RunMaker(where + " --no-such-option"), 2);
}

}  // namespace
