// World maps: the decoded layout, the play field's copy of a loaded world,
// the embedded images, damaged maps, and the kind-word helpers.
#include <gtest/gtest.h>

#include <cstring>

#include "game/play/PlayField.h"
#include "game/play/WorldMapFile.h"
#include "platform/win32/Win32Testing.h"
#include "tests/support/Bytes.h"
#include "tests/engine/GraphicsFixture.h"
#include "tests/support/TempFolder.h"
#include "tools/writers/ImageWriter.h"
#include "tools/writers/MapWriter.h"

namespace {

Bytes Filled(std::size_t size, unsigned char value) { return Bytes(size, value); }

// Reads bytes with ReadWorldMap into fresh storage.
struct ReadMap {
    // make_unique and the vector value-initialise their storage, so ReadWorldMap starts from an
    // empty header and empty blocks, and a refused map can be checked for having left no names
    // behind.
    explicit ReadMap(const Bytes& bytes)
        : header(std::make_unique<StageMapHeader>()), blocks(STAGES_PER_WORLD)
    {
        ok = ReadWorldMap(bytes.data(), bytes.size(), header.get(), blocks.data(), &images);
        base = bytes.data();
    }
    // The images point into the buffer given to the constructor, so subtracting its start turns a
    // pointer into a file offset. Nothing checks k, which must be below images.size().
    std::size_t OffsetOf(std::size_t k) const { return static_cast<std::size_t>(images[k].bytes - base); }
    std::unique_ptr<StageMapHeader> header;
    std::vector<StageBlock> blocks;
    std::vector<EmbeddedImage> images;
    const unsigned char* base = nullptr;
    bool ok = false;
};

// Points the module folder at a temporary one, so that a map written with a null folder and a
// later LoadWorld meet in the same place. The setting is global, not the fixture's, and so is
// changed back after each test.
class WorldMaps : public ::testing::Test {
protected:
    void SetUp() override { platform_testing::SetModuleFolder(folder.Slashed()); }
    void TearDown() override { platform_testing::SetModuleFolder(""); }
    TempFolder folder;
};

TEST_F(WorldMaps, LoadsAllFourStagesAndTheirImages)
{
    WorldMapBuilder map;
    // Nearly every value differs by stage, so a block read from the wrong position or copied to
    // the wrong stage fails on its own numbers.
    for (int s = 0; s < STAGES_PER_WORLD; ++s) {
        map.SetStageTime(s, 60.0f + static_cast<float>(s));
        map.SetStart(s, 10 + s, 20 + s);
        StageHeader& h = map.Block(s).header;
        h.checkerCount = s;
        // 200 to 203 fit a byte but not a signed one: read as signed, 200 would come back as -56.
        // Together with bounds[3] this shows that the raw byte survives and the sign is the
        // reader's choice.
        h.bounds[0] = static_cast<std::uint8_t>(200 + s);
        h.bounds[3] = 0xF0;  // read as signed: -16
        h.holeDestinations[1] = {100 + s, 101};
        h.holeDestinations[127] = {255, 255};
        map.SetTile(s, 0, 0, 1);
        // The high bit is no part of the kind. CellKindOf has to mask it off and give back 70 to
        // 73 for the four stages.
        map.SetTile(s, 255, 255, 0x04000000u | static_cast<std::uint32_t>(70 + s));
        // A large object covers two by two cells from its top-left one. The cell checked below,
        // (31, 41), is the bottom-right, so it holds kind 39 with both the right-column and the
        // bottom-row flag.
        map.PlaceLargeObject(s, 30, 40, 39);
    }
    // Only the first entry is changed. The check that entry 3 is still 4 covers a value the
    // builder fills in by itself.
    map.Header().quadrantPieces[0] = 3;
    map.SetImage(0, "w3_cover.png", Filled(100, 0xC0));
    map.SetImage(1, "背景_ステージ1.png", Filled(11, 0xB1));
    map.SetImage(2, "w3_bg2.png", Filled(12, 0xB2));
    map.SetImage(3, "w3_bg3.png", Filled(13, 0xB3));
    map.SetImage(4, "w3_bg4.png", Filled(14, 0xB4));
    ASSERT_EQ(map.Write(nullptr, "world3.tqe"), 1);

    PlayField* field = PlayField::Instance();
    // A value other than zero, so that the check after loading shows LoadWorld resetting the time
    // and not a field that was zero anyway.
    field->timeLeft = 12345;
    // Worlds count from 0 here and from 1 in the file names, so 2 opens world3.tqe.
    field->LoadWorld(2);
    EXPECT_EQ(field->timeLeft, 0u);
    EXPECT_EQ(field->mapHeader.stageTime[3], 63.0f);
    EXPECT_EQ(field->mapHeader.quadrantPieces[0], 3);
    EXPECT_EQ(field->mapHeader.quadrantPieces[3], 4);
    EXPECT_STREQ(field->mapHeader.imageNames[1], "背景_ステージ1.png");  // UTF-8 once loaded
    for (int s = 0; s < STAGES_PER_WORLD; ++s) {
        SCOPED_TRACE(s);
        const StageBlock& block = field->stageBlocks[s];
        EXPECT_EQ(block.header.startColumn, 10 + s);
        EXPECT_EQ(block.header.startRow, 20 + s);
        EXPECT_EQ(block.header.checkerCount, s);
        EXPECT_EQ(block.header.bounds[0], 200 + s);
        EXPECT_EQ(static_cast<std::int8_t>(block.header.bounds[3]), -16);
        EXPECT_EQ(block.header.holeDestinations[1].column, 100 + s);
        EXPECT_EQ(block.header.holeDestinations[127].row, 255);
        EXPECT_EQ(block.tiles[0], 1);
        EXPECT_EQ(CellKindOf(static_cast<std::uint32_t>(block.tiles[CellIndex(255, 255)])), 70 + s);
        EXPECT_EQ(static_cast<std::uint32_t>(block.tiles[CellIndex(31, 41)]), 39u | OBJECT_RIGHT_COLUMN | OBJECT_BOTTOM_ROW);
    }

    const ReadMap read(map.Bytes());
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.images.size(), 5u);
    const std::size_t sizes[] = {100, 11, 12, 13, 14};
    // The images lie back to back in slot order, without padding: they start 0, 100, 111, 123 and
    // 136 bytes past MAP_IMAGES_OFFSET.
    std::size_t offset = MAP_IMAGES_OFFSET;
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(read.images[k].index, static_cast<int>(k));
        EXPECT_EQ(read.images[k].size, sizes[k]);
        EXPECT_EQ(read.OffsetOf(k), offset);
        offset += sizes[k];
    }
    EXPECT_EQ(read.images[1].name, "背景_ステージ1.png");
}

TEST_F(WorldMaps, WorldNumberPicksTheFile)
{
    // 0 to 7 are the numbered worlds. The cases just outside that range, -1 and 8, and one far
    // outside, 100, share one file.
    const struct {
        int world;
        const char* file;
    } cases[] = {{0, "world1.tqe"}, {7, "world8.tqe"}, {-1, "tur.tqe"}, {8, "tur.tqe"}, {100, "tur.tqe"}};
    // Each case writes a time of its own, 10 to 14 seconds. The last three overwrite the same
    // tur.tqe, so a load that kept the previous contents would show 12 where 13 is due.
    float seconds = 10.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.world);
        EXPECT_EQ(WorldMapFileName(c.world), c.file);
        WorldMapBuilder map;
        map.SetStageTime(0, seconds);
        ASSERT_EQ(map.Write(nullptr, c.file), 1);
        PlayField::Instance()->LoadWorld(c.world);
        EXPECT_EQ(PlayField::Instance()->mapHeader.stageTime[0], seconds);
        seconds += 1.0f;
    }
}

// The map's pictures reach the texture cache under their UTF-8 names and
// stay there as kept copies; one that does not decode is simply missing.
class WorldMapImages : public GraphicsFixture {
protected:
    // The graphics come up before the module folder is set, and TearDown undoes the two in
    // reverse.
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        platform_testing::SetModuleFolder(folder.Slashed());
    }
    void TearDown() override
    {
        platform_testing::SetModuleFolder("");
        GraphicsFixture::TearDown();
    }
    TempFolder folder;
};

TEST_F(WorldMapImages, PicturesAreKeptByTheCache)
{
    ASSERT_EQ(Create(), S_OK);
    WorldMapBuilder map;
    map.SetImage(0, "表紙_w4.png", Canvas(96, 64, {10, 20, 30, 255}).Png());
    // Fifty bytes of 'A' are no picture. It sits between two good ones to show that a failed
    // decode does not stop those after it, which leaves two kept images out of three.
    map.SetImage(1, "broken_w4.png", Bytes(50, 0x41));
    map.SetImage(2, "bg_w4.png", Canvas(32, 16, {200, 20, 30, 255}).Png());
    ASSERT_EQ(map.Write(nullptr, "world4.tqe"), 1);
    PlayField::Instance()->LoadWorld(3);

    TextureManager* cache = TextureManager::Instance();
    EXPECT_EQ(cache->KeptImages().size(), 2u);
    // Looks the cover up by the name in the loaded header, so the header and the cache must agree
    // on the converted, non-ASCII spelling.
    const TextureEntry* cover = cache->Get(PlayField::Instance()->mapHeader.imageNames[MAP_COVER_PICTURE]);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->imageWidth, 96);
    EXPECT_EQ(cache->Get("broken_w4.png"), nullptr);
    const TextureEntry* background = cache->Get("bg_w4.png");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->imageHeight, 16);
}

TEST(WorldMapLayout, ImagesFollowOnlyTheNamedOnes)
{
    WorldMapBuilder map;
    map.SetImage(0, "one.png", Filled(7, 1));
    map.SetImage(2, "three.png", Filled(9, 3));
    map.SetImage(4, "five.png", Filled(5, 5));
    Bytes bytes = map.Bytes();
    // The size table has four bytes for each slot, so +4 is slot 1 and +12 is slot 3. Were the
    // first one counted, the images behind it would land far past the end of the file.
    PutU32(bytes, MAP_IMAGE_SIZES_OFFSET + 4, 0xFFFFFFFFu);  // sizes of the unnamed 2 and 4: ignored
    PutU32(bytes, MAP_IMAGE_SIZES_OFFSET + 12, 1000);
    const ReadMap read(bytes);
    ASSERT_TRUE(read.ok);
    // The result is packed: images[1] is slot 2 and images[2] is slot 4. Their offsets add up the
    // named sizes alone, 7 and then 7 + 9 = 16.
    ASSERT_EQ(read.images.size(), 3u);
    EXPECT_EQ(read.OffsetOf(0), MAP_IMAGES_OFFSET);
    EXPECT_EQ(read.OffsetOf(1), MAP_IMAGES_OFFSET + 7);
    EXPECT_EQ(read.OffsetOf(2), MAP_IMAGES_OFFSET + 16);
    EXPECT_EQ(read.images[2].bytes[0], 5);

    Bytes bare = WorldMapBuilder().Bytes();
    ASSERT_EQ(bare.size(), MAP_IMAGES_OFFSET);
    bare.insert(bare.end(), 50, 0xEE);  // trailing bytes are ignored
    const ReadMap plain(bare);
    EXPECT_TRUE(plain.ok);
    EXPECT_TRUE(plain.images.empty());
}

TEST(WorldMapLayout, DamagedMapsAreReadOnlyAsFarAsTheyGo)
{
    WorldMapBuilder good;
    good.SetImage(0, "a.png", Filled(10, 1));
    good.SetImage(1, "b.png", Filled(10, 2));
    good.SetImage(2, "c.png", Filled(10, 3));
    const Bytes whole = good.Bytes();

    // The fixed part must be there in full. With one byte less the whole map is refused, not read
    // in part.
    Bytes tooShort(whole.begin(), whole.begin() + MAP_IMAGES_OFFSET - 1);
    Bytes sizePastEnd = whole;
    // The images take 30 bytes. With b at 11, a covers 0 to 10, b 10 to 21, and c would need 21 to
    // 31, so c alone is dropped.
    PutU32(sizePastEnd, MAP_IMAGE_SIZES_OFFSET + 4, 11);  // b runs one byte into c; c one past the end
    Bytes hugeSize = whole;
    // Added to an offset in 32 bits this acts as -16 and would seem to fit. The read still
    // succeeds but gives no images: b and c have sound sizes, yet their places depend on a's.
    PutU32(hugeSize, MAP_IMAGE_SIZES_OFFSET, 0xFFFFFFF0u);
    Bytes noNul = whole;
    // The name fields start at 276 and take 260 bytes each, so 276 + 260 is slot 1. A bad name
    // drops just that image; its size still counts, which keeps c at its place 20 bytes in.
    std::memset(noNul.data() + 276 + 260, 'x', 260);  // b's name fills its field
    Bytes badCode = whole;
    badCode[276 + 260] = static_cast<unsigned char>(0x81);  // a lead byte followed by '.', not a character
    // In code page 932 the byte after a lead byte is 0x40 to 0x7E or 0x80 to 0xFC, so 0x81 0x7F is
    // no character and the name cannot be converted.
    badCode[276 + 260 + 1] = 0x7F;
    Bytes tooLong = whole;
    // One byte less than the field, so the last one is left to end the name. What rules it out is
    // its length after conversion, where each character grows from one byte to three.
    std::memset(tooLong.data() + 276 + 260, 0xB1, 259);  // 259 half-width katakana: 777 bytes as UTF-8

    const struct {
        const char* what;
        const Bytes* bytes;
        bool ok;
        std::vector<std::string> names;
    } cases[] = {
        {"one byte short of the layout", &tooShort, false, {}},
        {"a size past the end", &sizePastEnd, true, {"a.png", "b.png"}},
        {"a size that wraps 32 bits", &hugeSize, true, {}},
        {"a name without NUL", &noNul, true, {"a.png", "c.png"}},
        {"a name not in code page 932", &badCode, true, {"a.png", "c.png"}},
        {"a name too long as UTF-8", &tooLong, true, {"a.png", "c.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadMap read(*c.bytes);
        EXPECT_EQ(read.ok, c.ok);
        std::vector<std::string> names;
        for (const EmbeddedImage& image : read.images) names.push_back(image.name);
        EXPECT_EQ(names, c.names);
        for (const EmbeddedImage& image : read.images) {
            // The pointer difference gives the image's index, which OffsetOf wants. Whatever the
            // damage, an accepted image ends within the file.
            EXPECT_LE(read.OffsetOf(&image - read.images.data()) + image.size, c.bytes->size());
            // The fill bytes are 1, 2 and 3 for a, b and c, so c.png must begin with 'c' - 'a' + 1
            // = 3. An image shifted onto its neighbour's bytes would show the wrong number.
            EXPECT_EQ(image.bytes[0], image.name[0] - 'a' + 1);  // each at its own place
        }
        if (!c.ok) {
            EXPECT_EQ(read.header->imageNames[0][0], 0);
        }
    }
}

TEST_F(WorldMaps, MissingOrDamagedMapLeavesAnEmptyWorld)
{
    WorldMapBuilder map;
    map.SetStageTime(0, 90.0f);
    map.SetStart(0, 12, 13);
    map.SetTile(0, 5, 5, 7);
    map.SetImage(0, "cover.png", Filled(4, 1));
    ASSERT_EQ(map.Write(nullptr, "world1.tqe"), 1);
    Bytes truncated = ReadRawFile(folder.Path() / "world1.tqe");
    // Half the file is well short of the fixed layout, so the reader refuses it whole.
    truncated.resize(truncated.size() / 2);
    WriteRawFile(folder.Path() / "world2.tqe", truncated);

    PlayField* field = PlayField::Instance();
    // World 1 opens the truncated world2.tqe. World 5 asks for world6.tqe, which this test does
    // not write.
    for (int world : {1, 5}) {  // damaged, then missing, each after a good load
        SCOPED_TRACE(world);
        // PlayField is a single shared instance. Filling it first makes the zeros below prove that
        // a failed load clears the old world, and the assertion makes sure there was something to
        // clear.
        field->LoadWorld(0);
        ASSERT_EQ(field->stageBlocks[0].header.startColumn, 12);
        field->LoadWorld(world);
        EXPECT_EQ(field->mapHeader.stageTime[0], 0.0f);
        EXPECT_EQ(field->mapHeader.imageNames[0][0], 0);
        EXPECT_EQ(field->stageBlocks[0].header.startColumn, 0);
        EXPECT_EQ(field->stageBlocks[0].tiles[CellIndex(5, 5)], 0);
    }
}

TEST(StageGrid, ObjectAnchorsHoleLinksAndQuarters)
{
    // Each flag moves the anchor one cell, left for the right column and up for the bottom row.
    // The axes are limited separately: at (0, 9) with both flags the column stays 0 while the row
    // still goes to 8.
    const struct {
        int column, row;
        std::uint32_t kind;
        int anchorColumn, anchorRow;
    } anchors[] = {
        {5, 5, 21, 5, 5},
        {5, 5, 21 | OBJECT_RIGHT_COLUMN, 4, 5},
        {5, 5, 21 | OBJECT_BOTTOM_ROW, 5, 4},
        {5, 5, 21 | OBJECT_RIGHT_COLUMN | OBJECT_BOTTOM_ROW, 4, 4},
        {0, 0, 21 | OBJECT_RIGHT_COLUMN | OBJECT_BOTTOM_ROW, 0, 0},  // off the grid: its own anchor
        {0, 9, 21 | OBJECT_RIGHT_COLUMN | OBJECT_BOTTOM_ROW, 0, 8},
    };
    for (const auto& a : anchors) {
        const CellPosition anchor = ObjectAnchor(a.column, a.row, a.kind);
        EXPECT_EQ(anchor.column, a.anchorColumn);
        EXPECT_EQ(anchor.row, a.anchorRow);
    }

    StageHeader stage{};
    stage.startColumn = 3;
    stage.startRow = 4;
    stage.holeDestinations[0] = {77, 88};  // never looked up
    stage.holeDestinations[5] = {50, 60};
    stage.holeDestinations[127] = {1, 2};
    // Shifting binds tighter than |, so the link goes above the kind: hole(5, 90) is link 5 on a
    // cell of kind 90.
    const auto hole = [](int link, int kind) { return static_cast<std::uint32_t>(link << HOLE_LINK_SHIFT | kind); };
    // Link 0 means no link and leads to the stage's start, (3, 4), although entry 0 of the table
    // is filled.
    EXPECT_EQ(HoleDestination(stage, hole(0, 90)).column, 3);
    EXPECT_EQ(HoleDestination(stage, hole(0, 90)).row, 4);
    EXPECT_EQ(HoleDestination(stage, hole(5, 90)).column, 50);
    // 127 is the last entry used here. The object flag in the same word must not be taken for part
    // of the link.
    EXPECT_EQ(HoleDestination(stage, hole(127, 90) | OBJECT_RIGHT_COLUMN).row, 2);
    // The overlay is read from bit 16 up, so 0x000F0000 gives 15, and the record flag beside it
    // must not change that.
    EXPECT_EQ(OverlayOf(0x000F0000u | OVERLAY_ONLY_RECORD), 15);

    StageMapHeader map{};
    const std::int32_t pieces[] = {3, 1, 4, 2};
    std::memcpy(map.quadrantPieces, pieces, sizeof(pieces));
    const int uncovered[] = {1, 3, 0, 2};  // top-right, bottom-right, top-left, bottom-left
    // Stage s uncovers the quarter that holds piece s + 1. With 3, 1, 4, 2, stage 0 looks for
    // piece 1 and finds it at index 1, and stage 2 looks for piece 3 and finds it at index 0.
    for (int s = 0; s < 4; ++s) EXPECT_EQ(QuarterUncoveredBy(map, s), uncovered[s]);
    // Overwrites the only 1 in the table, so no quarter is left for stage 0 and the answer is -1.
    map.quadrantPieces[1] = 9;
    EXPECT_EQ(QuarterUncoveredBy(map, 0), -1);
    // A table naming a piece twice: the last quarter that names it.
    const std::int32_t twice[] = {1, 1, 2, 2};
    std::memcpy(map.quadrantPieces, twice, sizeof(twice));
    EXPECT_EQ(QuarterUncoveredBy(map, 0), 1);
    EXPECT_EQ(QuarterUncoveredBy(map, 1), 3);
    EXPECT_EQ(QuarterOfPiece(twice, 3), -1);
}

}  // namespace
