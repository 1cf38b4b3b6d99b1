// The save file: fresh data, a round trip, damaged files, failed writes; and
// the records kept in it: best times, names, the marathon ranking.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/files/PackedFile.h"
#include "game/flow/Game.h"
#include "game/flow/GameConfig.h"
#include "game/play/PlayField.h"
#include "platform/win32/Win32Testing.h"
#include "tests/support/Bytes.h"
#include "tests/support/TempFolder.h"

namespace {

// Gives each test its own empty folder as the module folder, where the game looks for its save.
// The game, the settings and the packed file reader are single instances that outlive a test, so
// they are destroyed at the end of each one.
class SaveFile : public ::testing::Test {
protected:
    void SetUp() override { platform_testing::SetModuleFolder(folder.Slashed()); }
    void TearDown() override
    {
        Game::DestroyInstance();
        GameConfig::DestroyInstance();
        PackedFile::DestroyInstance();
        platform_testing::SetModuleFolder("");
    }
    std::filesystem::path SavePath() const { return folder.Path() / SAVE_FILE_NAME; }
    std::filesystem::path BackupPath() const { return folder.Path() / SAVE_BACKUP_NAME; }
    // A valid save's decoded bytes, with some fields set.
    static Bytes SaveBytes(std::uint32_t settings)
    {
        // Zeroed first, so bytes that no field covers are the same each time. The window flag and
        // the time in record 9 differ from fresh data, which lets a test tell a loaded save from a
        // reset one.
        SaveData save{};
        ResetSaveRecords(&save);
        save.settingsWord = settings;
        save.windowed = 1;
        save.stageRecords[9].time = 65432;
        Bytes bytes(sizeof(save));
        std::memcpy(bytes.data(), &save, sizeof(save));
        return bytes;
    }
    // Packs the bytes properly whatever they contain, so a test can damage the save's content
    // while the file around it stays readable.
    void WritePacked(const Bytes& decoded)
    {
        ASSERT_EQ(PackedFile::Instance()->Write(folder.Path().c_str(), SAVE_FILE_NAME, decoded.data(),
                                                static_cast<int>(decoded.size())),
                  1);
    }
    TempFolder folder;
};

// Checks the records, flags, progress and size word of fresh data. The window flag and the
// settings are left to the callers.
void ExpectFresh(const SaveData& save)
{
    EXPECT_EQ(save.sizeWord, SAVE_DATA_SIZE);
    EXPECT_EQ(save.progress, 0u);
    for (int e = 0; e < STAGE_RECORDS; ++e) {
        const ScoreEntry& r = save.stageRecords[e];
        EXPECT_EQ(r.time, NO_RECORD_TIME);
        // Records are stored four to a world, so entry 9 is world 2, stage 1, and its spare value
        // is NO_RECORD_TIME + 3.
        EXPECT_EQ(r.spare, NO_RECORD_TIME + static_cast<std::uint32_t>(e / 4 + e % 4));
        EXPECT_EQ(r.a, static_cast<std::uint32_t>(e / 4));
        EXPECT_EQ(r.b, static_cast<std::uint32_t>(e % 4));
        for (std::uint32_t code : r.name) EXPECT_EQ(code, 0u);
    }
    for (const ScoreEntry& r : save.ranking) {
        EXPECT_EQ(r.time, NO_RECORD_TIME);
        // The ranking counts worlds and stages from 1, unlike the stage records above, which count
        // from 0.
        EXPECT_EQ(r.a, 1u);
        EXPECT_EQ(r.b, 1u);
        for (std::uint32_t code : r.name) EXPECT_EQ(code, 0u);
    }
    for (const auto& world : save.stageFlags)
        for (std::uint32_t flags : world) EXPECT_EQ(flags, 0u);
}

TEST_F(SaveFile, NoFileGivesFreshDataSilently)
{
    Game* game = Game::Instance();
    // A missing save is an ordinary first start: the result is 1, as for a good file, and no
    // backup is made.
    EXPECT_EQ(game->LoadFromFile(), 1);
    ExpectFresh(game->saveData);
    EXPECT_EQ(game->saveData.windowed, 0u);
    EXPECT_EQ(GameConfig::Instance()->settingsWord, CONFIG_DEFAULT);
    EXPECT_EQ(GameConfig::Instance()->screenState, 1);  // the settings screen was reset
    EXPECT_FALSE(std::filesystem::exists(BackupPath()));
}

TEST_F(SaveFile, RoundTripKeepsEveryByte)
{
    Game* game = Game::Instance();
    game->ResetSaveData();
    game->saveData.windowed = 1;
    game->saveData.progress = PROGRESS_WORLD_MODE_ENTERED | PROGRESS_ENDING_SHOWN;
    // A pattern that changes from byte to byte, so shifted or dropped bytes are found. Values past
    // 255 are cut to their low byte: k = 37 gives 259, stored as 3.
    for (std::size_t k = 0; k < sizeof(game->saveData.reserved); ++k)
        game->saveData.reserved[k] = static_cast<std::uint8_t>(k * 7);
    game->saveData.stageRecords[5].time = 12345;
    game->saveData.stageRecords[5].name[0] = 33;
    game->saveData.ranking[0].a = 9;
    game->saveData.stageFlags[8][3] = STAGE_CLEARED_WORLD_MODE;
    GameConfig::Instance()->settingsWord = 0x01001112;
    game->SaveToFile();
    // Copied only after saving, because SaveToFile first brings the settings word over from
    // GameConfig into the save data.
    const SaveData written = game->saveData;
    EXPECT_EQ(written.settingsWord, 0x01001112u);

    const Bytes file = ReadRawFile(SavePath());
    // The file begins with its own name, has the unpacked size at 260 and the packed size at 264,
    // and its packed data starts at 296.
    EXPECT_STREQ(reinterpret_cast<const char*>(file.data()), SAVE_FILE_NAME);
    EXPECT_EQ(GetU32(file, 260), SAVE_DATA_SIZE);
    EXPECT_EQ(file.size(), 296 + GetU32(file, 264));

    // Both instances have to go, or the values still in memory would satisfy the checks without
    // the file being read.
    Game::DestroyInstance();
    GameConfig::DestroyInstance();
    game = Game::Instance();
    EXPECT_EQ(game->LoadFromFile(), 1);
    // Compares the whole record, so the reserved bytes and fields this test never names are
    // covered as well.
    EXPECT_EQ(std::memcmp(&game->saveData, &written, sizeof(written)), 0);
    EXPECT_EQ(GameConfig::Instance()->settingsWord, 0x01001112u);
}

TEST_F(SaveFile, SizeWordIsAllThatIsChecked)
{
    const struct {
        const char* what;
        std::uint32_t settings;
        std::size_t extra;
    } cases[] = {{"any settings word", 0xFFFFFFFFu, 0}, {"longer data", 0x11, 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes decoded = SaveBytes(c.settings);
        // Puts 600 more bytes behind the save; the size word at its front still has the expected
        // value, and the surplus is ignored.
        decoded.resize(decoded.size() + c.extra, 0x5A);
        WritePacked(decoded);
        Game* game = Game::Instance();
        EXPECT_EQ(game->LoadFromFile(), 1);
        EXPECT_EQ(game->saveData.stageRecords[9].time, 65432u);
        EXPECT_EQ(game->saveData.windowed, 1u);
        EXPECT_EQ(GameConfig::Instance()->settingsWord, c.settings);
        // The next case must start from new instances, or it could pass on what this one loaded.
        Game::DestroyInstance();
        GameConfig::DestroyInstance();
    }
}

TEST_F(SaveFile, DamagedFileIsKeptAsOldAndReplacedByFreshData)
{
    Bytes wrongSize = SaveBytes(0x12);
    // The size word is the first field of the save, so offset 0 is enough to make it wrong while
    // the length stays right.
    PutU32(wrongSize, 0, 3407);
    Bytes tooShort = SaveBytes(0x12);
    // Here the size word is right, but too few bytes are decoded to fill the record.
    tooShort.resize(3400);
    // The raw files are all made beforehand, because each is produced by writing it to the save's
    // own path and reading it back. The loop below then puts them there one at a time.
    std::vector<std::pair<const char*, Bytes>> files;
    {
        WritePacked(wrongSize);
        files.emplace_back("size word 3407", ReadRawFile(SavePath()));
        WritePacked(tooShort);
        files.emplace_back("decodes to 3400 bytes", ReadRawFile(SavePath()));
        WritePacked(SaveBytes(0x12));
        Bytes whole = ReadRawFile(SavePath());
        // The whole 296 byte header, but just 40 bytes of the packed data after it.
        files.emplace_back("truncated file", Bytes(whole.begin(), whole.begin() + 296 + 40));
        files.emplace_back("shorter than its header", Bytes(whole.begin(), whole.begin() + 100));
        files.emplace_back("empty file", Bytes());
        Bytes pastEnd = whole;
        // The header now promises far more packed data than the file holds, and the line after
        // this also removes its last ten bytes.
        PutU32(pastEnd, 264, 0x7FFFFFFF);
        pastEnd.resize(pastEnd.size() - 10);
        files.emplace_back("packed size past the end", pastEnd);
    }
    WriteRawFile(BackupPath(), Hex("01 02 03"));  // an older copy is replaced
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        WriteRawFile(SavePath(), bytes);
        Game* game = Game::Instance();
        // Puts leftovers into memory, so the checks further down can tell a record that was zeroed
        // from one where only some fields were reset.
        game->saveData.windowed = 1;
        game->saveData.reserved[0] = 9;
        GameConfig::Instance()->screenState = 0;
        EXPECT_EQ(game->LoadFromFile(), 0);
        // The copy is the raw file byte for byte, not a decoded or repaired form. Since every
        // round expects its own bytes, each one also shows that the copy of the round before was
        // replaced.
        EXPECT_EQ(ReadRawFile(BackupPath()), bytes);
        ExpectFresh(game->saveData);
        EXPECT_EQ(game->saveData.windowed, 0u);  // the whole record was zeroed first
        EXPECT_EQ(game->saveData.reserved[0], 0);
        EXPECT_EQ(GameConfig::Instance()->settingsWord, CONFIG_DEFAULT);
        EXPECT_EQ(GameConfig::Instance()->screenState, 1);
        Game::DestroyInstance();
        GameConfig::DestroyInstance();
    }
}

// The names in the save's folder.
std::vector<std::string> Entries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // A directory is listed in no particular order, so the names are sorted to compare them with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(SaveFile, UnreadableSaveIsKeptAsOldAndReplacedByFreshData)
{
    const struct {
        const char* what;
        bool asFolder;  // else a file without read permission
    } cases[] = {{"a folder named like the save", true}, {"no read permission", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Root can read the file in spite of its permissions, so the case would not test anything.
        if (!c.asFolder && geteuid() == 0) {
            std::printf("skipped as root (root reads without permission): %s\n", c.what);
            continue;
        }
        // The first case leaves a folder under the backup's name, which must not get in the way of
        // the next.
        std::filesystem::remove_all(BackupPath());
        WritePacked(SaveBytes(0x12));
        const Bytes before = ReadRawFile(SavePath());
        if (c.asFolder) {
            std::filesystem::remove(SavePath());
            std::filesystem::create_directory(SavePath());
            // A file inside the folder proves later that the folder was moved with its contents.
            WriteRawFile(SavePath() / "inside", before);
        } else {
            std::filesystem::permissions(SavePath(), std::filesystem::perms::none);
        }
        Game* game = Game::Instance();
        EXPECT_EQ(game->LoadFromFile(), 0) << "the damaged-save message is shown";
        ExpectFresh(game->saveData);
        // The save is moved away and not copied, which frees its name for the fresh save written
        // below.
        EXPECT_FALSE(std::filesystem::exists(SavePath()));
        // The moved file keeps the permissions it had, so the test must grant itself access before
        // it can read the bytes.
        std::filesystem::permissions(BackupPath(), std::filesystem::perms::owner_all);
        EXPECT_EQ(ReadRawFile(c.asFolder ? BackupPath() / "inside" : BackupPath()), before) << "nothing lost";
        game->SaveToFile();
        Game::DestroyInstance();
        GameConfig::DestroyInstance();
        EXPECT_EQ(Game::Instance()->LoadFromFile(), 1) << "a fresh save was written";
        Game::DestroyInstance();
        GameConfig::DestroyInstance();
    }
}

TEST_F(SaveFile, SaveAndItsCopyFollowNoLinks)
{
    // A second folder, outside the save's own, so that anything written through a link lands where
    // it can be noticed.
    TempFolder elsewhere;
    const std::filesystem::path victim = elsewhere.Path() / "victim";
    WriteRawFile(victim, Hex("76 69 63 74 69 6D"));
    const Bytes victimBytes = ReadRawFile(victim);

    // Links and a folder where a careless save would put its temporary file.
    std::filesystem::create_symlink(victim, folder.Path() / "vsk1000.dat.tmp");
    // A folder under another likely temporary name, so that two kinds of obstacle are present at
    // once.
    std::filesystem::create_directory(folder.Path() / "vsk1000.tmp");
    Game* game = Game::Instance();
    game->ResetSaveData();
    game->saveData.stageRecords[3].time = 4321;
    game->SaveToFile();
    EXPECT_EQ(ReadRawFile(victim), victimBytes);
    // Exactly the new save and the two obstacles, which are neither used nor removed.
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"vsk1000.dat", "vsk1000.dat.tmp", "vsk1000.tmp"}))
        << "no temporary file is left behind";
    Game::DestroyInstance();
    // Loaded by a new instance, so the time can only come from the file.
    EXPECT_EQ(Game::Instance()->LoadFromFile(), 1);
    EXPECT_EQ(Game::Instance()->saveData.stageRecords[3].time, 4321u);
    Game::DestroyInstance();

    // A folder named like a careless save's temporary file blocks nothing.
    std::filesystem::remove(folder.Path() / "vsk1000.dat.tmp");
    // The same name again, now held by a folder where the link was. A different time is saved, so
    // the result can't be mistaken for the first save.
    std::filesystem::create_directory(folder.Path() / "vsk1000.dat.tmp");
    Game::Instance()->ResetSaveData();
    Game::Instance()->saveData.stageRecords[3].time = 1234;
    Game::Instance()->SaveToFile();
    Game::DestroyInstance();
    EXPECT_EQ(Game::Instance()->LoadFromFile(), 1);
    EXPECT_EQ(Game::Instance()->saveData.stageRecords[3].time, 1234u);
    Game::DestroyInstance();

    // A link named like the damaged save's copy is replaced, not written through.
    Bytes damaged = SaveBytes(0x11);
    // A size word of 1 makes the save count as damaged, so loading has to set it aside under the
    // backup's name, where the link now stands.
    PutU32(damaged, 0, 1);
    WritePacked(damaged);
    const Bytes damagedFile = ReadRawFile(SavePath());
    std::filesystem::create_symlink(victim, BackupPath());
    EXPECT_EQ(Game::Instance()->LoadFromFile(), 0);
    EXPECT_EQ(ReadRawFile(victim), victimBytes);
    // The link itself gave way to a regular file; had it been followed, the file it points to
    // would have changed.
    EXPECT_FALSE(std::filesystem::is_symlink(BackupPath()));
    EXPECT_EQ(ReadRawFile(BackupPath()), damagedFile);
}

TEST_F(SaveFile, DamagedSaveThatCannotBeKeptIsNotOverwritten)
{
    Bytes damaged = SaveBytes(0x11);
    PutU32(damaged, 0, 1);
    WritePacked(damaged);
    const Bytes damagedFile = ReadRawFile(SavePath());
    // A folder with something in it can't be replaced by moving a file onto its name, so the
    // damaged save has nowhere to go.
    std::filesystem::create_directory(BackupPath());
    WriteRawFile(BackupPath() / "in the way", Hex("01"));
    Game* game = Game::Instance();
    testing::internal::CaptureStderr();
    EXPECT_EQ(game->LoadFromFile(), 0);
    // After the failed move the damaged file is still the only copy, so saving must refuse as
    // well. Both messages are captured together: one from loading, one from here.
    game->SaveToFile();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("could not be kept as vsk1000.old"), std::string::npos) << said;
    EXPECT_NE(said.find("not saved"), std::string::npos) << said;
    EXPECT_EQ(ReadRawFile(SavePath()), damagedFile);
    // Play can still go on with fresh data in memory, even though it won't be stored.
    ExpectFresh(game->saveData);
}

TEST_F(SaveFile, FailedSaveLeavesThePreviousOne)
{
    Game* game = Game::Instance();
    game->ResetSaveData();
    game->saveData.stageRecords[0].time = 1000;
    game->SaveToFile();
    const Bytes before = ReadRawFile(SavePath());

    game->saveData.stageRecords[0].time = 999;
    // Writing past the file size limit raises this signal, which would end the whole test program.
    // With it ignored, the write simply fails with "File too large".
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // 200 bytes are fewer than the 296 of the header. Only the soft limit is lowered; the hard one
    // stays, so the old limit can be restored afterwards.
    rlimit tiny{200, old.rlim_max};  // the disk fills up before the header is out
    setrlimit(RLIMIT_FSIZE, &tiny);
    testing::internal::CaptureStderr();
    game->SaveToFile();
    const std::string said = testing::internal::GetCapturedStderr();
    // Restored before the checks, so nothing that follows is written under the small limit.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(ReadRawFile(SavePath()), before);
    EXPECT_NE(said.find("vsk1000.dat could not be written (File too large)"), std::string::npos) << said;
    // The partly written file is gone too, and only the earlier save remains.
    EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"vsk1000.dat"});

    EXPECT_EQ(game->LoadFromFile(), 1);
    // The time from the first save, not the 999 that was only in memory.
    EXPECT_EQ(game->saveData.stageRecords[0].time, 1000u);
}

// Records, with the play field's world, cleared marks and elapsed times.
class Records : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = Game::Instance();
        game->ResetSaveData();
        field = PlayField::Instance();
    }
    void TearDown() override { Game::DestroyInstance(); }
    // A time counts for a best time only together with the cleared mark, so the two are set in one
    // step.
    void Cleared(int stage, std::uint32_t ms)
    {
        field->cleared[stage] = 1;
        field->elapsed[stage] = ms;
    }
    Game* game = nullptr;
    PlayField* field = nullptr;
};

TEST_F(Records, BestTimesAndTheirNames)
{
    field->world = 2;
    // World 2 has the records 8 to 11, four to each world.
    ScoreEntry* records = &game->saveData.stageRecords[8];
    records[0].time = 5000;  // equal: no record
    records[1].time = 0;     // 0 counts as none
    records[2].time = 9000;
    records[3].time = 9000;
    // Each old name starts with its own code, 50 to 53, which shows later exactly which names were
    // overwritten.
    for (int s = 0; s < 4; ++s) records[s].name[0] = 50 + static_cast<std::uint32_t>(s);
    Cleared(0, 5000);
    Cleared(1, 70000);
    Cleared(2, 8999);
    field->elapsed[3] = 100;  // played but not cleared
    // An entry left from an earlier update; it must be gone from the list compared below.
    game->newRecords.push_back(123);

    EXPECT_EQ(game->UpdateStageBestTimes(), 2);
    // Each new record is noted with its world in the upper 16 bits and its stage in the lower:
    // world 2, stage 1 is 2 * 65536 + 1 = 131073.
    EXPECT_EQ(game->newRecords, (std::deque<std::uint32_t>{2u << 16 | 1, 2u << 16 | 2}));
    // Stage 0 only equalled its time and stage 3 was not cleared, so both keep theirs. Stage 1 had
    // none and stage 2 was 1 ms faster, so these two change.
    const std::uint32_t times[] = {5000, 70000, 8999, 9000};
    for (int s = 0; s < 4; ++s) EXPECT_EQ(records[s].time, times[s]);

    game->StoreNameInNewRecords();  // the entered name, blank-padded, in both
    // Nothing was entered, so the names of the two new records become blanks, code 0, while the
    // other two keep their first codes.
    const std::uint32_t firstCode[] = {50, 0, 0, 53};
    for (int s = 0; s < 4; ++s) EXPECT_EQ(records[s].name[0], firstCode[s]);

    Cleared(0, 0);  // a time of 0 is never stored
    // Leaves stage 0 as the only cleared one, so the result depends on its zero time alone.
    field->cleared[1] = field->cleared[2] = 0;
    EXPECT_EQ(game->UpdateStageBestTimes(), 0);
    // The list is emptied on each update, even one that finds no record; otherwise the next name
    // would go to the old records.
    EXPECT_TRUE(game->newRecords.empty());

    field->world = -1;  // the tutorial keeps no best times
    // 1 ms would beat any stored time, so only the world can be the reason for the refusal. Four
    // records to a world would put world -1 in front of the table.
    Cleared(0, 1);
    EXPECT_EQ(game->UpdateStageBestTimes(), 0);
    EXPECT_EQ(game->saveData.stageRecords[0].time, NO_RECORD_TIME);
}

TEST_F(Records, AllWorldsCleared)
{
    // The mark on the last stage of each of the eight worlds is enough; the earlier stages stay
    // unmarked.
    for (int w = 0; w < 8; ++w) game->saveData.stageFlags[w][3] = STAGE_CLEARED_WORLD_MODE;
    // Replaces the mark, so the last world is now cleared in the marathon only, which does not
    // count here.
    game->saveData.stageFlags[7][3] = STAGE_CLEARED_MARATHON;
    EXPECT_EQ(game->AreAllWorldsCleared(), 0);
    game->saveData.stageFlags[7][3] |= STAGE_CLEARED_WORLD_MODE;
    EXPECT_EQ(game->AreAllWorldsCleared(), 1);
}

ScoreEntry Entry(std::uint32_t a, std::uint32_t b, std::uint32_t time, std::uint32_t tag)
{
    ScoreEntry e{};
    e.a = a;
    e.b = b;
    e.time = time;
    // The tag travels in the spare field and names the entry's original place, so its movement can
    // be followed after an insertion.
    e.spare = tag;
    return e;
}

TEST_F(Records, RankingQualificationAndInsertion)
{
    ScoreEntry* ranking = game->saveData.ranking;
    // Sorted as the ranking is kept: higher world first, then higher stage, then shorter time. The
    // fifth world's stage 2 with 30000 ms therefore stands above its stage 1 with 100 ms. Three
    // equal entries at 2 to 4 are there for the ties.
    const ScoreEntry start[10] = {Entry(9, 5, 900000, 1), Entry(8, 4, 1000, 2), Entry(5, 2, 30000, 3),
                                  Entry(5, 2, 30000, 4),  Entry(5, 2, 30000, 5), Entry(5, 1, 100, 6),
                                  Entry(3, 3, 100, 7),    Entry(2, 4, 100, 8),   Entry(1, 1, 50000, 9),
                                  Entry(1, 1, 50000, 10)};
    const struct {
        const char* what;
        // Both count from 0 here and from 1 in the table, so world 4, stage 1 is compared as 5 and
        // 2.
        std::int32_t world, stage;  // marathonWorld and the play field's stage
        std::uint32_t total;
        int qualifies;
        int landsAt;
    } cases[] = {
        {"equal to the tenth", 0, 0, 50000, 0, -1},
        {"1 ms less than the tenth", 0, 0, 49999, 1, 8},
        {"ties with three older entries", 4, 1, 30000, 1, 5},
        {"one ms better than them", 4, 1, 29999, 1, 2},
        {"world 8, stage 4, slower than the one there", 7, 3, 99999999, 1, 2},
        {"a completed marathon", 8, 4, 999999, 1, 1},
        {"a completed marathon, faster", 8, 4, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The insertion changes the table, so each case starts from a new copy of it.
        std::copy(std::begin(start), std::end(start), ranking);
        game->marathonWorld = c.world;
        game->marathonTotal = c.total;
        field->stage = c.stage;
        EXPECT_EQ(game->QualifiesForRanking(), c.qualifies);
        // Insertion is meant for a result that qualified, so nothing more is tested for one that
        // did not.
        if (!c.qualifies) continue;
        game->InsertRankingEntry();
        int at = -1;
        for (int k = 0; k < 10; ++k) {
            // The old entries have the tags 1 to 10, so the one with 0 is the new one.
            if (ranking[k].spare == 0) at = k;
        }
        EXPECT_EQ(at, c.landsAt);
        EXPECT_EQ(ranking[at].a, static_cast<std::uint32_t>(c.world + 1));
        EXPECT_EQ(ranking[at].b, static_cast<std::uint32_t>(c.stage + 1));
        EXPECT_EQ(ranking[at].time, c.total);
        // The others keep their order; the tenth is gone.
        std::uint32_t last = 0;
        for (int k = 0; k < 10; ++k) {
            if (k == at) continue;
            EXPECT_GT(ranking[k].spare, last);
            last = ranking[k].spare;
        }
        // Nine tags that rise strictly and end at 9 can only be 1 to 9, so it was the tenth that
        // dropped out.
        EXPECT_EQ(last, 9u);
    }
}

}  // namespace
