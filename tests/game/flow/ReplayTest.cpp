// Replay files: their content and the checks on reading it, writing a
// record stage's replay, the demo's choice among the stored ones, loading
// one into the play field and playing it tick by tick.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/MusicManager.h"
#include "engine/audio/SoundEffects.h"
#include "engine/files/PackedFile.h"
#include "engine/input/Controls.h"
#include "engine/input/FrameTimer.h"
#include "game/ball/CellKinds.h"
#include "game/flow/Game.h"
#include "game/flow/GameConfig.h"
#include "game/flow/ReplayFile.h"
#include "platform/crt/Random.h"
#include "platform/win32/Win32Testing.h"
#include "tests/support/StagePlay.h"

namespace {

namespace fs = std::filesystem;

// The frame and byte counts stay zero here, because ReplayBytes fills them in from the frames it
// is given. The other values are arbitrary but distinct, so a test can recognise them after
// loading.
ReplayHeader Header(int world, int stage, std::int32_t bombs = 0)
{
    ReplayHeader header = {};
    header.seed = 4321;
    header.stage = stage;
    header.world = world;
    header.bombsAtStart = bombs;
    header.timeAtStart = 45000;
    return header;
}

// Each frame differs from its neighbours, so a lost, doubled or shifted frame shows up. Frames(3)
// gives 30, 31 and 32 ms, movements 0, 1 and 2, and Down on the middle frame alone.
std::deque<ReplayFrame> Frames(std::size_t n)
{
    std::deque<ReplayFrame> frames(n);
    for (std::size_t k = 0; k < n; ++k) {
        frames[k].frameTime = static_cast<std::uint32_t>(30 + k);
        frames[k].input.lX = static_cast<std::int32_t>(k);
        frames[k].input.keys[6] = k % 2 ? 0x80 : 0;  // Down
    }
    return frames;
}

// The decoded content of a stored file.
std::vector<unsigned char> Decoded(const fs::path& path)
{
    int fileSize = 0;
    int decoded = 0;
    // The caller owns the buffer that ReadPath returns, so the unique_ptr frees it. A file that
    // can't be read comes back as an empty vector, which then fails the size and content checks of
    // the tests.
    std::unique_ptr<unsigned char[]> data(PackedFile::Instance()->ReadPath(path.string(), &fileSize, &decoded));
    if (!data) return {};
    return std::vector<unsigned char>(data.get(), data.get() + decoded);
}

// Stores a replay the way the game expects to find one: replay bytes inside a packed file. The
// function returns void because ASSERT_EQ needs that; a failure leaves only this helper, and the
// calling test goes on.
void WriteReplay(const fs::path& folder, const std::string& name, const ReplayHeader& header,
                 const std::deque<ReplayFrame>& frames)
{
    fs::create_directories(folder);
    const std::vector<unsigned char> bytes = ReplayBytes(header, frames);
    ASSERT_EQ(PackedFile::Instance()->Write(folder.c_str(), name, bytes.data(), static_cast<int>(bytes.size())), 1);
}

TEST(ReplayFile, ContentRoundTripAndItsChecks)
{
    const std::vector<unsigned char> good = ReplayBytes(Header(2, 1, 5), Frames(2));
    // The header takes 36 bytes and each frame another 36, so two frames make 72 and the whole
    // content 108.
    ASSERT_EQ(good.size(), 36u + 72u);
    ReplayHeader stored;
    std::memcpy(&stored, good.data(), sizeof(stored));
    EXPECT_EQ(stored.frameCount, 2u);
    EXPECT_EQ(stored.byteCount, 72u);

    // Damages one header field at a time in a copy of the good content. The offsets used below are
    // 4 for the frame count, 8 for the byte count, 20 for the stage, 24 for the world and 28 for
    // the bombs.
    auto with = [&](std::size_t offset, std::uint32_t value) {
        std::vector<unsigned char> bytes = good;
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    std::vector<unsigned char> trailing = good;
    trailing.resize(good.size() + 7, 0xEE);
    // The size is kept apart from the bytes, so a case can claim a shorter file without building
    // another buffer.
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        std::size_t size;
        bool ok;
    };
    // The cases stand on both sides of each limit: stages 0 to 3, worlds -1 to 7, bombs 0 to 13.
    // The size cases stop one byte short, 35 of 36 and 107 of 108. For the wrapping count,
    // 119304647 * 36 is 4294967292; with the 36 header bytes added, 32 bits would hold only 32,
    // which would seem to fit into the 108 bytes present.
    const Case cases[] = {
        {"whole", good, good.size(), true},
        {"trailing bytes are ignored", trailing, trailing.size(), true},
        {"shorter than its header", good, 35, false},
        {"shorter than its frames", good, 36 + 71, false},
        {"frame count that wraps 32 bits", with(4, 119304647u), good.size(), false},
        {"frame count far too large", with(4, 0xFFFFFFFFu), good.size(), false},
        {"byte count is not looked at", with(8, 12345u), good.size(), true},
        {"stage 4", with(20, 4), good.size(), false},
        {"stage -1", with(20, 0xFFFFFFFFu), good.size(), false},
        {"world 8", with(24, 8), good.size(), false},
        {"world -2", with(24, 0xFFFFFFFEu), good.size(), false},
        {"the tutorial", with(24, 0xFFFFFFFFu), good.size(), true},
        {"bombs 14", with(28, 14), good.size(), false},
        {"bombs -1", with(28, 0xFFFFFFFFu), good.size(), false},
        {"bombs 13", with(28, 13), good.size(), true},
        {"no frames", with(4, 0), 36, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayHeader header = {};
        std::deque<ReplayFrame> frames(1);  // refused content leaves these alone
        const bool ok = ReadReplay(c.bytes.data(), c.size, &header, &frames);
        EXPECT_EQ(ok, c.ok);
        if (!ok) {
            EXPECT_EQ(frames.size(), 1u);
            continue;
        }
        // Frames are added behind what the queue already holds, so the one put there beforehand
        // stays at index 0 and the file's own start at index 1.
        EXPECT_EQ(frames.size(), 1u + header.frameCount);
        // Only the cases that kept both frames have these to compare; the one without frames ends
        // at the count above.
        if (header.frameCount == 2) {
            EXPECT_EQ(frames[1].frameTime, 30u);
            EXPECT_EQ(frames[2].frameTime, 31u);
            EXPECT_EQ(frames[2].input.lX, 1);
            EXPECT_EQ(frames[2].input.keys[6], 0x80);
            EXPECT_EQ(header.seed, 4321u);
            EXPECT_EQ(header.timeAtStart, 45000u);
        }
    }
    // Null data is refused even though the size given would be enough for a header.
    EXPECT_FALSE(ReadReplay(nullptr, 100, &stored, nullptr));
    // Both numbers in the name count from 1 while the fields count from 0. The tutorial, world -1,
    // therefore becomes world 0.
    EXPECT_EQ(ReplayFileName(2, 1), "world3_2.rep");
    EXPECT_EQ(ReplayFileName(-1, 3), "world0_4.rep");
}

class Replays : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the game goes while the stage, its clock
    // and its folder still exist.
    void TearDown() override { Game::DestroyInstance(); }
    // The folder is not there at the start of a test; either the test makes it or SaveReplay does.
    fs::path Dat() const { return play.folder.Path() / "dat"; }

    StagePlay play;
};

TEST_F(Replays, RecordClearIsWrittenAndAnythingElseIsNot)
{
    PlayField* field = play.field;
    struct Case {
        const char* name;
        std::uint32_t elapsed;
        std::uint32_t bestTime;
        std::int32_t givenUp;
        bool written;
    };
    // Only a time strictly below the best one is a record: 5000 beats 5001 but not 5000. A stage
    // given up is not written even when there is no best time to beat.
    const Case cases[] = {
        {"a record", 5000, 5001, 0, true},
        {"no record yet", 5000, 0xFFFFFFFFu, 0, true},
        {"equal is no record", 5000, 5000, 0, false},
        {"marathon: nothing beats 1", 1, 1, 0, false},
        {"given up", 5000, 0xFFFFFFFFu, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a file from an earlier case could pass for one written by this case. It
        // also makes SaveReplay create the folder itself.
        fs::remove_all(Dat());
        field->world = 2;
        field->stage = 1;
        field->elapsed[1] = c.elapsed;
        field->bestTime = c.bestTime;
        field->givenUp = c.givenUp;
        // The values from here to the luck differ from one another where they can, so a header
        // field filled from the wrong member is noticed in the comparison below.
        field->stageSeed = 99;
        field->infiniteBombs = CONFIG_INFINITE_BOMBS;
        field->fastBall = 0;
        field->bombsAtStageStart = 7;
        field->timeAtStageStart = 60000;
        field->luckAtStageStart = 4;
        field->recording = Frames(3);
        field->SaveReplay();
        EXPECT_EQ(fs::exists(Dat() / "world3_2.rep"), c.written);
        // A refused save leaves the recording as it was, with its three frames.
        if (!c.written) {
            EXPECT_EQ(field->recording.size(), 3u);
            continue;
        }
        EXPECT_TRUE(field->recording.empty()) << "taken out of the recording";
        const std::vector<unsigned char> content = Decoded(Dat() / "world3_2.rep");
        // The first frame's reserved input byte keeps the stage's luck (4) and
        // the difficulty (1): 0x80 | 1 << 3 | 4.
        std::deque<ReplayFrame> frames = Frames(3);
        frames.front().input.reserved[0] = 0x8C;
        // In the header's order: seed 99, 3 frames, 3 * 36 = 108 bytes, the infinite bombs
        // setting, no fast ball, stage 1, world 2, 7 bombs and 60000 ms. The luck has no field of
        // its own here, which is why the first frame has to carry it.
        const std::vector<unsigned char> expected = ReplayBytes({99, 3, 108, CONFIG_INFINITE_BOMBS, 0, 1, 2, 7, 60000},
                                                                frames);
        EXPECT_EQ(content, expected);
    }

    // A later record replaces the stage's replay; other stages keep theirs.
    field->recording = Frames(1);
    field->stage = 0;
    field->bestTime = 0xFFFFFFFFu;
    // The last case above left the play given up, and that would stop the saves that follow.
    field->givenUp = 0;
    field->SaveReplay();
    field->recording = Frames(5);
    field->stage = 1;
    field->SaveReplay();
    // The different frame counts, five and one, show which recording went into which file.
    EXPECT_EQ(Decoded(Dat() / "world3_2.rep").size(), 36u + 5 * 36u);
    EXPECT_EQ(Decoded(Dat() / "world3_1.rep").size(), 36u + 36u);

    // The tutorial's replays are world 0.
    field->world = -1;
    field->recording = Frames(1);
    // The stage is still 1 from the save before, hence the 2 at the end of the name.
    field->SaveReplay();
    EXPECT_TRUE(fs::exists(Dat() / "world0_2.rep"));

    // No folder can be made: nothing is written and play goes on.
    fs::remove_all(Dat());
    // A plain file that holds the folder's name makes it impossible to create the folder.
    std::ofstream(Dat()) << "a file in the way";
    field->recording = Frames(2);
    field->SaveReplay();
    EXPECT_TRUE(fs::is_regular_file(Dat()));
}

TEST_F(Replays, ALaterStageStartsFromTheGeneratorAsItStood)
{
    play.map.SetStageTime(0, 60.0f);
    play.map.SetStageTime(1, 60.0f);
    play.Start(0);
    PlayField* field = play.field;
    EXPECT_EQ(field->stageSeed, field->seed) << "the first stage starts from the world's seed";
    // Random blocks of the first stage draw from the generator.
    GameRand();
    GameRand();
    // The next draw is looked at in advance and the generator is then put back, so AdvanceStage
    // finds it exactly as it stood after the two draws.
    const std::uint32_t state = GameRandState();
    const int next = GameRand();
    GameSrand(state);
    ASSERT_EQ(field->AdvanceStage(), 0);
    EXPECT_EQ(field->stageSeed, state);

    // Its replay starts the generator there, and draws as the live stage did.
    field->SetBestTime(0);
    field->recording = Frames(2);
    field->SaveReplay();
    const std::vector<unsigned char> content = Decoded(Dat() / "world1_2.rep");
    ASSERT_EQ(content.size(), 36u + 72u);
    ReplayHeader header;
    std::memcpy(&header, content.data(), sizeof(header));
    EXPECT_EQ(header.seed, state);
    ASSERT_EQ(Game::Instance()->LoadReplay((Dat() / "world1_2.rep").string()), 1);
    EXPECT_EQ(field->stage, 1);
    // This holds only if loading seeds the generator from the header and draws nothing from it
    // afterwards.
    EXPECT_EQ(GameRand(), next);
}

TEST_F(Replays, TheDemoChoosesAStoredReplayByTheGenerator)
{
    Game* game = Game::Instance();
    // A missing folder, an empty one and one without a candidate all give 0, so the caller needs
    // no check of its own beforehand.
    EXPECT_EQ(game->LoadRandomReplay(), 0) << "no dat folder";
    fs::create_directories(Dat());
    EXPECT_EQ(game->LoadRandomReplay(), 0) << "an empty one";
    std::ofstream(Dat() / "notes.txt") << "x";
    std::ofstream(Dat() / "WORLD2_1.REP") << "x";  // the test is for ".rep" as it stands
    EXPECT_EQ(game->LoadRandomReplay(), 0);

    // Each candidate is a different world; the map of each is there.
    const char* names[] = {"world1_1.rep", "old.rep.bak", "world5_3.rep"};
    // The world in the header tells which file was chosen. It decides what is loaded whatever the
    // file is called: old.rep.bak holds world 3.
    const int worlds[] = {0, 3, 4};
    for (int k = 0; k < 3; ++k) {
        WriteReplay(Dat(), names[k], Header(worlds[k], 0), Frames(4));
        play.map.Write(nullptr, "world" + std::to_string(worlds[k] + 1) + ".tqe");
    }
    // In name order: old.rep.bak, world1_1.rep, world5_3.rep.
    const int byName[] = {3, 0, 4};
    for (std::uint32_t now : {1000u, 1001u, 1002u, 77777u}) {
        SCOPED_TRACE(now);
        play.clock.now = now;
        GameSrand(now);
        // The test seeds with the clock's time and takes the first draw modulo the three
        // candidates. That draw moves the generator on, so the game gets the same choice only by
        // seeding from the clock again.
        const int expected = byName[GameRand() % 3];
        ASSERT_EQ(game->LoadRandomReplay(), 1);
        EXPECT_EQ(play.field->world, expected);
        // Still four after each of the four rounds, so loading replaces the queue and does not add
        // to it.
        EXPECT_EQ(game->demoQueue.size(), 4u);
    }
}

TEST_F(Replays, LoadingStartsThePlayFieldAsRecorded)
{
    Game* game = Game::Instance();
    GameConfig::Instance()->settingsWord = 0x11;
    // The map's time for this stage differs from the header's 45000 ms, so the check of timeLeft
    // shows that the replay's value wins.
    play.map.SetStageTime(2, 50.0f);
    play.map.SetStart(2, 7, 8);
    play.map.Write(nullptr, "world4.tqe");
    ReplayHeader header = Header(3, 2, 5);
    header.fastBall = CONFIG_FAST_BALL;
    WriteReplay(Dat(), "a.rep", header, Frames(6));
    ASSERT_EQ(game->LoadReplay((Dat() / "a.rep").string()), 1);
    PlayField* field = play.field;
    EXPECT_EQ(field->live, 0u);
    EXPECT_EQ(field->world, 3);
    EXPECT_EQ(field->stage, 2);
    EXPECT_EQ(field->state, PLAY_READY_GO);
    EXPECT_EQ(field->bombs, 5);
    EXPECT_EQ(field->timeLeft, 45000u);
    EXPECT_EQ(field->balls.MainBall()->speedLimit, FAST_SPEED_LIMIT);
    EXPECT_EQ(field->balls.GetMainPosition().x, 300.0f);
    EXPECT_EQ(game->demoQueue.size(), 6u);
    // Compares the first draw after loading with the first after a plain seeding, so loading must
    // also leave the generator without a draw taken.
    const int drawn = GameRand();
    GameSrand(4321);
    EXPECT_EQ(GameRand(), drawn) << "seeded with the replay's seed";

    // Damaged or truncated files are refused and nothing is queued.
    std::vector<unsigned char> bytes = ReplayBytes(header, Frames(6));
    // One byte short: the header still announces six frames, 36 + 216 = 252 bytes, but only 251
    // are there. The packed file around it is sound, so the refusal comes from the replay's own
    // length check.
    bytes.resize(bytes.size() - 1);
    ASSERT_EQ(PackedFile::Instance()->Write(Dat().c_str(), "short.rep", bytes.data(), static_cast<int>(bytes.size())),
              1);
    std::ofstream(Dat() / "garbage.rep") << "not a packed file at all";
    for (const char* name : {"short.rep", "garbage.rep", "missing.rep"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(game->LoadReplay((Dat() / name).string()), 0);
        // The successful load above left six frames queued, so a refused load also has to empty
        // the queue.
        EXPECT_TRUE(game->demoQueue.empty());
    }
}

TEST_F(Replays, TheDemoPlaysTheRecordedInputAndFrameTimes)
{
    Game* game = Game::Instance();
    play.map.SetStageTime(0, 60.0f);
    play.map.SetStart(0, 10, 10);
    play.map.Write(nullptr, "world1.tqe");
    // Tick 1: Z down (the hold power). Tick 2: Z held, 50 ms. Then Down held.
    std::deque<ReplayFrame> frames(3);
    // The recorded times of 20, 50 and 34 ms are chosen against a live clock that moves 34 ms per
    // tick; the elapsed time then shows which of the two was used.
    frames[0] = {20, {}};
    frames[0].input.keys[0] = 0x80;
    frames[1] = {50, {}};
    frames[1].input.keys[0] = 0x80;
    frames[2] = {34, {}};
    frames[2].input.keys[6] = 0x80;
    frames[2].input.lX = 7;
    WriteReplay(Dat(), "a.rep", Header(0, 0, 3), frames);

    // A key held by an earlier demo is not held at this one's start.
    InputSnapshot held = {};
    held.keys[0] = 0x80;
    // If this Z survived into the demo, the first frame's Z would not count as newly pressed, and
    // no bomb would be spent on the hold power.
    Controls::Instance()->ApplySnapshot(held);
    ASSERT_EQ(game->LoadReplay((Dat() / "a.rep").string()), 1);
    PlayField* field = play.field;

    // One demo tick in the order the input needs: live keys set, clock moved, controls polled and
    // timer ticked before UpdateDemo, and the frame closed after it. The keyboard is cleared
    // first, so a live key lasts for one tick unless it is passed again.
    auto demoTick = [&](std::initializer_list<int> liveKeys = {}) {
        platform_testing::ClearKeyboard();
        for (int key : liveKeys) platform_testing::SetKeyDown(key, true);
        play.clock.Advance(34);
        Controls::Instance()->Poll();
        FrameTimer::Instance()->Tick();
        const int result = game->UpdateDemo();
        Controls::Instance()->EndFrame();
        return result;
    };
    demoTick({KEY_X});  // live keys play no part
    EXPECT_EQ(field->elapsed[0], 20u);
    EXPECT_EQ(field->bombs, 2) << "the hold power on the recorded press";
    EXPECT_EQ(field->balls.MainBall()->barrierCountdown, 0);
    EXPECT_NE(Controls::Instance()->LiveKeyDuringReplay(), 0) << "the live key ends the demo";
    demoTick();
    EXPECT_EQ(field->elapsed[0], 70u);
    // The hold starts at 1000 ms and the tick of the press already counts, so 20 and 50 ms are
    // gone after two ticks and 930 remain.
    EXPECT_EQ(field->balls.MainBall()->holdTimer, 1000 - 20 - 50);
    demoTick();
    // 20 + 50 + 34 ms, all from the recording. This frame has no Z, which ends the hold, and its
    // movement of 7 turns the board to -7.
    EXPECT_EQ(field->elapsed[0], 104u);
    EXPECT_EQ(field->boardAngle, -7.0f);
    EXPECT_EQ(field->balls.MainBall()->accelerating, 1);
    EXPECT_EQ(field->balls.MainBall()->holdTimer, 0) << "let go";
    EXPECT_TRUE(game->demoQueue.empty());

    // Run out: the live frame time, the last keys still held, no new movement,
    // and the live input still steers nothing.
    play.clock.Advance(6);  // this tick takes 40 ms
    demoTick({KEY_LEFT, KEY_C});
    EXPECT_EQ(field->elapsed[0], 104u + 40u);
    // The recorded movement is not applied a second time; otherwise the angle would now be -14.
    // The recorded Down, in contrast, stays held.
    EXPECT_EQ(field->boardAngle, -7.0f);
    EXPECT_EQ(field->balls.MainBall()->accelerating, 1);
    EXPECT_EQ(field->bombs, 2);
    EXPECT_TRUE(field->balls.clones.empty());
    EXPECT_NE(Controls::Instance()->LiveKeyDuringReplay(), 0);
    // With no live key down the answer returns to 0, although the recorded Down is still held:
    // only real keys count, and only while they are pressed.
    demoTick();
    EXPECT_EQ(Controls::Instance()->LiveKeyDuringReplay(), 0);
}

TEST(ReplayDemo, IdleTitlePlaysAStoredReplayUntilItEnds)
{
    StagePlay play;
    GameConfig::Instance()->settingsWord = 0x12;  // no luck, so no roulette
    // A stage that is over at once: no time, so time-up and game over.
    play.map.SetStageTime(0, 0.0f);
    play.map.Write(nullptr, "world1.tqe");
    // Three ticks without input, one with Left down and one with it released. The release in the
    // fifth frame is what ends the demo.
    std::deque<ReplayFrame> frames(4, ReplayFrame{34, {}});
    frames[3].input.keys[7] = 0x80;  // Left, released on the next frame
    frames.push_back({34, {}});
    ReplayHeader header = Header(0, 0);
    // The time comes from the header and not from the map, so it has to be zero here as well for
    // the stage to be over at once.
    header.timeAtStart = 0;
    // It is the only file in the folder, so the random choice can only fall on this one.
    WriteReplay(play.folder.Path() / "dat", "world1_1.rep", header, frames);

    Game* game = Game::Instance();
    game->Begin();
    // Enters the demo directly, without waiting for the title to stand idle.
    game->state = DemoStart;
    // Goes through the game's own Update, so the change from one state to the next is tested too.
    auto tick = [&] {
        play.clock.Advance(34);
        Controls::Instance()->Poll();
        game->Update();
        Controls::Instance()->EndFrame();
    };
    // This first tick only gets from DemoStart to DemoPlay, so it is left out of the count below.
    tick();
    ASSERT_EQ(game->state, DemoPlay);
    int ticks = 0;
    // The limit of 100 ends the loop if the demo never does, and the test fails instead of
    // hanging.
    while (game->state == DemoPlay && ticks < 100) {
        tick();
        ++ticks;
    }
    EXPECT_EQ(game->state, DemoFadeOut);
    EXPECT_EQ(ticks, 5) << "game over, acknowledged by the recorded release";
    EXPECT_EQ(game->recordsPhase, 0);
    Game::DestroyInstance();
}

}  // namespace
