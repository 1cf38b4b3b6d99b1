// The picture gallery: its piece tables read from the maps' headers, the
// state table, the centre pairs, the covers by progress bits, and the
// pictures drawn with their covered quarters.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/files/PackedFile.h"
#include "game/flow/CgGallery.h"
#include "game/play/StageMap.h"
#include "game/play/WorldMapFile.h"
#include "tests/game/flow/MenuDrawing.h"
#include "tests/game/flow/MenuTicks.h"
#include "tests/support/TempFolder.h"

namespace {

// A packed map of `length` decoded bytes whose quarters hold these pieces;
// the other bytes do not compress, so the stream is about as long.
void WriteMap(const TempFolder& folder, const std::string& name, std::size_t length, const std::int32_t (&pieces)[4])
{
    std::vector<unsigned char> bytes(length);
    // A fixed seed gives the same bytes on every run, so the packed length does not change between
    // runs.
    std::uint32_t state = 12345;
    for (unsigned char& b : bytes) {
        state = state * 214013u + 2531011u;
        // The byte is taken from bits 16 to 23 because the lowest bits of such a generator repeat
        // after a few steps and would compress well.
        b = static_cast<unsigned char>(state >> 16);
    }
    // A map too short for the header gets no pieces. The cases that write one expect nothing to be
    // read, so this does not matter to them.
    if (length >= sizeof(StageMapHeader)) {
        std::memcpy(bytes.data() + offsetof(StageMapHeader, quadrantPieces), pieces, sizeof pieces);
    }
    ASSERT_EQ(PackedFile::Instance()->Write(folder.Slashed().c_str(), name, bytes.data(), static_cast<int>(length)), 1);
}

std::vector<unsigned char> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void SetHeaderWord(const std::filesystem::path& path, std::size_t offset, std::uint32_t value)
{
    // Opening for both reading and writing keeps the existing contents, so just four bytes change.
    // With out alone the file would be emptied first. The file must already exist.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(reinterpret_cast<const char*>(&value), sizeof value);
}

TEST(GalleryPieces, ReadFromTheMapHeaderOnly)
{
    TempFolder folder;
    platform_testing::SetModuleFolder(folder.Slashed());
    const std::int32_t pieces[4] = {3, 1, 4, 2};
    const std::filesystem::path dir = folder.Path();
    struct Case {
        const char* name;
        std::function<void()> make;
        bool read;
    };
    const std::vector<Case> cases = {
        {"missing", [] {}, false},
        {"the header and more", [&] { WriteMap(folder, "m.tqe", 100000, pieces); }, true},
        {"exactly the header", [&] { WriteMap(folder, "m.tqe", 2892, pieces); }, true},
        {"one byte short", [&] { WriteMap(folder, "m.tqe", 2891, pieces); }, false},
        {"shorter than its packed header", [&] { WriteAll(dir / "m.tqe", std::vector<unsigned char>(200, 1)); }, false},
        {"an unpacked size of 4 GiB", [&] {
             WriteMap(folder, "m.tqe", 5000, pieces);
             // As a signed number this word would be -1 and look smaller than the 2892 bytes
             // needed, so the pieces are read only if the size is taken as unsigned.
             SetHeaderWord(dir / "m.tqe", 260, 0xFFFFFFFFu);
         }, true},
        {"a header saying 2891 bytes", [&] {
             WriteMap(folder, "m.tqe", 5000, pieces);
             // The stream still decodes to 5000 bytes, but the size in the header decides: one
             // byte less than the map header is refused.
             SetHeaderWord(dir / "m.tqe", 260, 2891);
         }, false},
        {"a stream cut before the pieces", [&] {
             WriteMap(folder, "m.tqe", 5000, pieces);
             auto bytes = ReadAll(dir / "m.tqe");
             // The stream starts at byte 296. Its bytes hardly compress, so 1000 of them decode to
             // about as many, far short of the 2892 byte map header.
             bytes.resize(296 + 1000);
             WriteAll(dir / "m.tqe", bytes);
         }, false},
        {"a packed size claiming far more than the file", [&] {
             WriteMap(folder, "m.tqe", 5000, pieces);
             // The claim is nearly 2 GiB for a file of about 5 KB. The read must go by what the
             // stream yields, not by this word.
             SetHeaderWord(dir / "m.tqe", 264, 0x7FFFFFFFu);
         }, true},
    };
    for (const Case& c : cases) {
        // Each case starts without the file, so nothing written by the case before can be read by
        // mistake.
        std::filesystem::remove(dir / "m.tqe");
        c.make();
        // 9 is not among the pieces, so a 9 that survives shows the output was left alone.
        // Checking all four also rules out a table filled in part.
        std::int32_t out[4] = {9, 9, 9, 9};
        CgGallery::ReadPieceTable("m.tqe", out);
        const std::int32_t* want = c.read ? pieces : nullptr;
        for (int q = 0; q < 4; ++q) EXPECT_EQ(out[q], want != nullptr ? want[q] : 9) << c.name << " quarter " << q;
    }
    // The module folder is a setting of the whole process, so it is put back before later tests
    // look for files.
    platform_testing::SetModuleFolder("");
}

// Only the head of the file is read: a sparse map of 6 GiB, which no whole
// read could take, still gives its pieces at once.
TEST(GalleryPieces, AHugeMapIsNotReadWhole)
{
    TempFolder folder;
    platform_testing::SetModuleFolder(folder.Slashed());
    const std::int32_t pieces[4] = {2, 4, 1, 3};
    WriteMap(folder, "big.tqe", 2892, pieces);
    // Growing the file keeps its head, so the pieces stay readable. 6 GiB does not fit in 32 bits:
    // cut to that width it would be 0x80000000, which is negative when signed.
    std::filesystem::resize_file(folder.Path() / "big.tqe", 6ull << 30);
    SetHeaderWord(folder.Path() / "big.tqe", 264, 0xFFFFFFFFu);
    std::int32_t out[4] = {};
    CgGallery::ReadPieceTable("big.tqe", out);
    EXPECT_EQ(std::vector<std::int32_t>(out, out + 4), std::vector<std::int32_t>(pieces, pieces + 4));
    platform_testing::SetModuleFolder("");
}

// The game object reads all nine maps when it is made; a damaged one leaves
// its world's pieces at zero and the others are read.
TEST(GalleryPieces, ADamagedMapLeavesItsWorldAtZero)
{
    TempFolder folder;
    platform_testing::SetModuleFolder(folder.Slashed());
    for (int world = -1; world <= 7; ++world) {
        // The first piece tells the worlds apart: world -1 gets 1, world 0 gets 2 and world 7 gets
        // 9. The values need not be real piece numbers, since the table is only copied.
        const std::int32_t pieces[4] = {world + 2, 1, 2, 3};
        WriteMap(folder, WorldMapFileName(world), 4000, pieces);
    }
    auto damaged = ReadAll(folder.Path() / WorldMapFileName(2));
    // After the 296 bytes before the stream, 1704 remain, too few to decode the 2892 byte map
    // header.
    damaged.resize(2000);
    WriteAll(folder.Path() / WorldMapFileName(2), damaged);
    // Making the game reads the maps, so the folder and all nine files must be in place before
    // this call.
    const Game* game = Game::Instance();
    for (int entry = 0; entry < WORLD_SELECT_ENTRIES; ++entry) {
        // Entries 0 to 7 are worlds 0 to 7, so their first piece is entry + 2. Entry 8 is the
        // centre, world -1, whose first piece is 1.
        const std::int32_t first = entry == 2 ? 0 : (entry == 8 ? 1 : entry + 2);
        EXPECT_EQ(game->gallery.pieceTables[entry][0], first) << entry;
        EXPECT_EQ(game->gallery.pieceTables[entry][3], entry == 2 ? 0 : 3) << entry;
    }
    Game::DestroyInstance();
    platform_testing::SetModuleFolder("");
}

TEST(GalleryCovers, AlphaByProgressBits)
{
    // The highest bit set decides: 0x70000000 also holds the two lower bits but gives the 0.5 of
    // 0x40000000. A word of zero has its own value, 0.25, lighter than the 0.75 of the lowest bit.
    const std::pair<std::uint32_t, float> cases[] = {
        {0x00000000u, 0.25f}, {0x10000000u, 0.75f}, {0x20000000u, 0.675f}, {0x30000000u, 0.675f},
        {0x40000000u, 0.5f},  {0x70000000u, 0.5f},  {0x80000000u, 0.0f},   {0xC0000000u, 0.0f},
    };
    for (const auto& [word, alpha] : cases) EXPECT_EQ(GalleryCoverAlpha(word), alpha) << std::hex << word;
}

class GalleryTest : public MenuTickTest {
protected:
    void SetUp() override
    {
        MenuTickTest::SetUp();
        gallery.Enter();
        // Reading the sounds also clears their counts, so a test hears only what it causes itself.
        Heard();
    }
    int Tick(std::initializer_list<int> inputs = {})
    {
        // One tick is poll, update, end. Keys not listed count as released, so an empty list is a
        // tick with nothing held.
        Poll(inputs);
        const int result = gallery.Update();
        EndTick();
        return result;
    }
    // Ticks until the state changes; how many it took.
    int TicksToLeave(int limit = 100)
    {
        const std::int32_t from = gallery.state;
        for (int n = 1; n <= limit; ++n) {
            Tick();
            if (gallery.state != from) return n;
        }
        // -1 matches no expected count, so a state that never ends fails the test instead of
        // hanging it.
        return -1;
    }
    void PressAndRelease(int key)
    {
        Tick({key});
        Tick();
    }
    CgGallery gallery;
};

TEST_F(GalleryTest, EnterPutsTheCursorOnWorldOneAndFadesIn)
{
    // These stale values show that a second Enter clears what an earlier visit left behind.
    gallery.head.cursor = 5;
    gallery.head.worldWords[3] = 0x80000000u;
    gallery.head.flags = 0xE0000000u;
    gallery.Enter();
    EXPECT_EQ(gallery.head.cursor, 0) << "not on the centre, as the world select";
    EXPECT_EQ(gallery.head.worldWords[3], 0u);
    EXPECT_EQ(gallery.head.flags, 0u);
    EXPECT_EQ(gallery.alpha, 1.0f);
    EXPECT_EQ(MusicManager::Instance()->started.back(), MENU_MUSIC);
    // alpha falls from 1, fully covered, to 0 in 20 ticks, 0.05 a tick on average.
    EXPECT_EQ(TicksToLeave(), 20);
    EXPECT_EQ(gallery.state, 2);
    EXPECT_EQ(gallery.alpha, 0.0f);
}

TEST_F(GalleryTest, AWorldWithoutProgressDoesNotOpen)
{
    TicksToLeave();
    PressAndRelease(VK_DOWN);
    EXPECT_EQ(gallery.state, 2);
    // The counts are cursor moves, decides and cancels, in that order; a locked world answers with
    // the cancel sound.
    EXPECT_EQ(Heard(), (MenuSounds{0, 0, 1}));

    // The cursor steps around the ring and wraps.
    PressAndRelease(VK_LEFT);
    // The ring has nine entries, 0 to 8, so a step left from 0 lands on 8.
    EXPECT_EQ(gallery.head.cursor, 8);
    PressAndRelease(VK_RIGHT);
    EXPECT_EQ(gallery.head.cursor, 0);
    EXPECT_EQ(Heard(), (MenuSounds{2, 0, 0}));
}

// Decide released on the tick a direction is pressed: an opened world keeps
// the cursor, so its own pictures are shown; a locked one lets it move.
TEST_F(GalleryTest, ADirectionWithTheDecideMovesOnlyWhenNothingOpens)
{
    struct Case {
        std::uint32_t word;
        std::int32_t state;
        std::int32_t cursor;
        MenuSounds sounds;
    };
    const Case cases[] = {
        {0x40000000u, 3, 0, {0, 1, 0}},
        {0x00000000u, 2, 1, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        gallery.Enter();
        // The word is set after Enter, which would clear it.
        gallery.head.worldWords[0] = c.word;
        TicksToLeave();
        Heard();
        Tick({VK_DOWN});
        // Down is missing from this tick, so its release and the press of right arrive together.
        Tick({VK_RIGHT});
        EXPECT_EQ(gallery.state, c.state) << std::hex << c.word;
        EXPECT_EQ(gallery.head.cursor, c.cursor) << std::hex << c.word;
        EXPECT_EQ(Heard(), c.sounds) << std::hex << c.word;
    }
}

TEST_F(GalleryTest, AWorldShowsItsTwoPicturesAndComesBack)
{
    gallery.head.worldWords[0] = 0x40000000u;
    TicksToLeave();
    Tick({VK_DOWN});
    EXPECT_EQ(gallery.state, 2) << "decide answers on the release";
    Tick();
    EXPECT_EQ(gallery.state, 3);
    EXPECT_EQ(Heard(), (MenuSounds{0, 1, 0}));
    // Each step is the next state and the ticks to reach it; 0 marks a state that waits for a key.
    // States 5 and 8 hold the two pictures, and the states around them run for 20 ticks each.
    const std::pair<std::int32_t, int> steps[] = {{4, 20}, {5, 20}, {6, 0}, {7, 20}, {8, 20}, {9, 0}, {1, 20}};
    for (const auto& [next, ticks] : steps) {
        if (ticks == 0) {
            Tick({VK_RIGHT});  // a key shows the next
        } else {
            EXPECT_EQ(TicksToLeave(), ticks) << "into " << next;
        }
        EXPECT_EQ(gallery.state, next);
    }
    EXPECT_EQ(gallery.head.cursor, 0) << "a key in the pictures does not move the cursor";
}

TEST_F(GalleryTest, TheCentreShowsEveryPairTheProgressHasReached)
{
    struct Case {
        std::uint32_t flags;
        std::vector<std::int32_t> pairs;
    };
    // Each pair has its own bit: 0x20000000 for pair 0, 0x40000000 for pair 1 and 0x80000000 for
    // pair 2. 0xA0000000 lacks the middle one, so pair 1 is skipped and not treated as the end.
    const Case cases[] = {
        {0x20000000u, {0}},
        {0xE0000000u, {0, 1, 2}},
        {0xA0000000u, {0, 2}},
        {0x60000000u, {0, 1}},
    };
    for (const Case& c : cases) {
        gallery.Enter();
        gallery.head.worldWords[8] = 0x80000000u;
        gallery.head.flags = c.flags;
        gallery.head.cursor = 8;
        TicksToLeave();
        PressAndRelease(VK_DOWN);
        ASSERT_EQ(gallery.state, 3);
        TicksToLeave();
        std::vector<std::int32_t> shown;
        // The centre runs through states 10 to 15 once per pair, and falling back to 1 ends the
        // loop. The limit of 5 stops a series that would repeat for ever.
        while (gallery.state >= 10 && shown.size() < 5) {
            EXPECT_EQ(gallery.state, 10);
            shown.push_back(gallery.centrePair);
            TicksToLeave();  // 10 -> 11
            PressAndRelease(VK_RIGHT);
            TicksToLeave();  // 12 -> 13
            TicksToLeave();  // 13 -> 14
            PressAndRelease(VK_RIGHT);
            TicksToLeave();  // 15 -> 10 or 1
        }
        EXPECT_EQ(shown, c.pairs) << std::hex << c.flags;
        EXPECT_EQ(gallery.state, 1);
    }
}

TEST_F(GalleryTest, CancelFadesOutStopsTheMusicAndStaysLeft)
{
    TicksToLeave();
    PressAndRelease(VK_UP);
    EXPECT_EQ(gallery.state, 16);
    EXPECT_EQ(Heard(), (MenuSounds{0, 0, 1}));
    // ticks counts the calls up to and including the one that reports the end; the limit of 40
    // stops a fade that never finishes.
    int ticks = 1;
    while (Tick() == 0 && ticks < 40) ++ticks;
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(gallery.state, 17);
    EXPECT_TRUE(MusicManager::Instance()->started.empty());
    // Once left, a further update keeps answering 1 and does not start the gallery again.
    EXPECT_EQ(Tick(), 1);
}

class GalleryDrawingTest : public MenuDrawingTest {};

// The three channels differ, so a picture drawn with channels swapped would not match.
constexpr std::uint32_t PICTURE = 0xE0C0A0;

// World 1 cleared only in marathon: piece 3 shows, pieces 1, 2 and 4 lie
// under black at 0.5; cleared in world mode, nothing is covered.
TEST_F(GalleryDrawingTest, PicturesWithTheirCoveredQuarters)
{
    Image("tq_cg0201.png", 800, 600, PICTURE);
    Image("tq_cg0202.png", 800, 600, 0x4080C0);
    CgGallery& gallery = Game::Instance()->gallery;
    const std::int32_t pieces[4] = {3, 1, 4, 2};
    // The table gives the piece held by each quarter, in the order top left, top right, bottom
    // left, bottom right; here piece 3 is at the top left.
    std::memcpy(gallery.pieceTables[0], pieces, sizeof pieces);
    gallery.head.cursor = 0;
    gallery.alpha = 0.0f;
    struct Case {
        std::uint32_t word;
        std::uint32_t quarters[4];  // top left, top right, bottom left, bottom right
    };
    const std::uint32_t half = Dimmed(PICTURE, 0.5f);
    // Dimmed takes the brightness that remains, so a black cover of 0.25 leaves 0.75.
    const std::uint32_t quarter = Dimmed(PICTURE, 0.75f);
    const Case cases[] = {
        {0x40000000u, {PICTURE, half, half, half}},
        {0x80000000u, {PICTURE, PICTURE, PICTURE, PICTURE}},
        {0x00000000u, {quarter, quarter, quarter, quarter}},  // as the Draw of a locked world would
    };
    for (const Case& c : cases) {
        gallery.head.worldWords[0] = c.word;
        gallery.state = 5;
        Frame([&] { gallery.Draw(); });
        // These are the middles of the four 400 x 300 quarters, well away from the edges between
        // them.
        const int xs[4] = {200, 600, 200, 600};
        const int ys[4] = {150, 150, 450, 450};
        for (int q = 0; q < 4; ++q) EXPECT_PIXEL(xs[q], ys[q], c.quarters[q]) << " word " << std::hex << c.word;
    }
    // A piece named twice covers the last quarter naming it; a piece named
    // nowhere covers nothing.
    Image("tq_cg0301.png", 800, 600, PICTURE);
    // Piece 2 is in both top quarters, so only the top right one is covered. 0 and 7 are no
    // pieces, and 1, 3 and 4 are missing, so the bottom stays clear.
    const std::int32_t twice[4] = {2, 2, 0, 7};
    std::memcpy(gallery.pieceTables[1], twice, sizeof twice);
    gallery.head.cursor = 1;
    gallery.head.worldWords[1] = 0;
    gallery.state = 5;
    Frame([&] { gallery.Draw(); });
    EXPECT_PIXEL(200, 150, PICTURE);
    EXPECT_PIXEL(600, 150, quarter);
    EXPECT_PIXEL(200, 450, PICTURE);
    EXPECT_PIXEL(600, 450, PICTURE);

    gallery.head.cursor = 0;
    gallery.head.worldWords[0] = 0x40000000u;
    gallery.state = 8;
    gallery.alpha = 0.5f;
    Frame([&] { gallery.Draw(); });
    EXPECT_PIXEL(200, 150, Dimmed(0x4080C0, 0.5f)) << " the second picture under the fade";
    // Cover and fade multiply: piece 2 lies here under 0.5, and the fade halves that again to
    // 0.25. The top left holds piece 3, which has no cover, so only the fade dims it.
    EXPECT_PIXEL(600, 450, Dimmed(0x4080C0, 0.25f));
}

TEST_F(GalleryDrawingTest, TheGridShowsOpenedThumbnails)
{
    Image("tq_cg0203.png", 200, 150, 0xFF0000);
    // World 2 has a thumbnail of its own, so green at its place would mean that the lock was
    // ignored.
    Image("tq_cg0303.png", 200, 150, 0x00FF00);
    Image("tq_cg0103b.png", 200, 150, 0x0000FF);
    Image("tq2045.png", 100, 75, 0x808080);
    Marker("TQ_ワールドギャラリー選択カーソル.pg8", 0xFFFFFF, 10);
    CgGallery& gallery = Game::Instance()->gallery;
    gallery.state = 2;
    gallery.alpha = 0.0f;
    // The entries run clockwise from the top left, so 3 is the middle of the right side, at (640,
    // 300), and 8 is the centre.
    gallery.head.cursor = 3;
    gallery.head.worldWords[0] = 0x40000000u;
    gallery.head.worldWords[8] = 0x80000000u;
    Frame([&] { gallery.Draw(); });
    EXPECT_PIXEL(640, 300, 0xFFFFFFu) << " the cursor on the right place's centre";
    EXPECT_PIXEL(160, 120, 0xFF0000u);   // world 1, opened
    EXPECT_PIXEL(400, 120, 0x808080u);   // world 2: no progress, the locked image stretched
    EXPECT_PIXEL(400, 300, 0x0000FFu);   // the centre
    EXPECT_PIXEL(640, 480, 0x808080u);   // world 5
    EXPECT_PIXEL(30, 30, 0x000000u);     // between the places
}

}  // namespace
