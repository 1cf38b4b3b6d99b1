// End to end in a real window on the sample data, played by X input as a
// player plays: world mode from the title through the tutorial and world 1
// to a name for its records, the save and the replays it leaves, one of
// them played back as the attract demo; and a marathon run to its first
// game over, which takes a place in the ranking. The game's trace tells the
// player where it stands.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <string>

#include "engine/files/PackedFile.h"
#include "game/flow/Game.h"
#include "game/flow/GameConfig.h"
#include "game/flow/SaveData.h"
#include "tests/support/XGameSession.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Follows the game's trace from where it last looked.
class Player {
public:
    explicit Player(XGameSession& session) : session_(session) {}

    // Waits for the next trace line `line` after those already seen.
    bool Await(const std::string& line, std::chrono::milliseconds timeout)
    {
        const std::size_t at = session_.Game().WaitForStderrFrom(line, seen_, timeout);
        if (at == std::string::npos) return false;
        seen_ = at;
        return true;
    }
    bool AwaitPhase(int phase, std::chrono::milliseconds timeout)
    {
        return Await("phase: " + std::to_string(phase) + "\n", timeout);
    }
    // Taps the key, waiting a little after each tap, until the phase comes.
    bool TapUntilPhase(XScreen::KeySym key, int phase, int taps = 80)
    {
        for (int k = 0; k < taps; ++k) {
            session_.Screen().TapKey(key);
            if (AwaitPhase(phase, 400ms)) return true;
        }
        return false;
    }
    // A tap held long enough that a tick sees it down even when the game
    // runs late on a busy machine (a press and its release read in one poll
    // would be lost).
    void Tap(XScreen::KeySym key)
    {
        session_.Screen().TapKey(key, 300ms);
        std::this_thread::sleep_for(100ms);
    }
    void Click()
    {
        session_.Screen().ClickButton(1, 300ms);
        std::this_thread::sleep_for(100ms);
    }
    // Right, decide (a one-character name: code 1, "!"), then left twice
    // round to the end button, chosen with the mouse's left button.
    bool EnterName(int enteredPhase)
    {
        Tap(XK_Right);
        Tap(XK_Down);
        Tap(XK_Left);
        Tap(XK_Left);
        Click();
        return AwaitPhase(enteredPhase, 5s);
    }
    const std::string& Trace() const { return session_.Game().Stderr(); }

private:
    XGameSession& session_;
    std::size_t seen_ = 0;
};

bool ReadSave(const std::filesystem::path& folder, SaveData* save)
{
    int fileSize = 0;
    int decoded = 0;
    std::unique_ptr<unsigned char[]> bytes(
        PackedFile::Instance()->ReadPath((folder / SAVE_FILE_NAME).string(), &fileSize, &decoded));
    if (!bytes || decoded != static_cast<int>(sizeof(SaveData))) return false;
    std::memcpy(save, bytes.get(), sizeof(SaveData));
    return true;
}

void CloseGame(XGameSession& session)
{
    session.Game().RequestClose();
    EXPECT_EQ(session.Game().Wait(20s), 0) << session.Game().Stderr();
}

TEST(PlayThrough, WorldModeFromTheTitleToWorldOnesRecordsAndItsReplayAsTheDemo)
{
    XGameSession session;
    VSK_REQUIRE_XVFB(session.Server());
    ASSERT_TRUE(session.CopyGame(VSK_GAME_EXE, VSK_SAMPLE_DATA));
    ASSERT_TRUE(session.Start());
    Player player(session);
    ASSERT_TRUE(player.Await(StateTraceLine(TitleMenu), 30s)) << player.Trace();

    // World mode, the title's first item; a fresh save starts the tutorial.
    session.Screen().TapKey(XK_Down);
    ASSERT_TRUE(player.Await(StateTraceLine(WorldMode), 5s)) << player.Trace();
    ASSERT_TRUE(player.AwaitPhase(2, 20s)) << player.Trace();
    for (int stage = 0; stage < 4; ++stage) {
        SCOPED_TRACE(stage);
        if (stage > 0) {
            ASSERT_TRUE(player.AwaitPhase(2, 10s)) << player.Trace();
        }
        ASSERT_TRUE(player.TapUntilPhase(XK_Down, 3)) << player.Trace();
        ASSERT_TRUE(player.TapUntilPhase(XK_Down, 4)) << player.Trace();
        // The ball falls to the gate by itself; Down accelerates it, and its
        // release acknowledges the clear.
        ASSERT_TRUE(player.TapUntilPhase(XK_Down, stage < 3 ? 1 : 5)) << player.Trace();
    }
    ASSERT_TRUE(player.AwaitPhase(6, 10s)) << player.Trace();

    // One step forward from the tutorial in the centre is world 1; the mouse
    // moves the cursor and its left button chooses.
    std::this_thread::sleep_for(300ms);
    for (int k = 0; k < 8; ++k) session.Screen().MoveMouseBy(10, 0);
    std::this_thread::sleep_for(300ms);
    player.Click();
    const auto chosen = Clock::now();
    ASSERT_TRUE(player.AwaitPhase(10, 10s)) << player.Trace();
    const auto loaded = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - chosen);
    std::printf("from choosing world 1 to its first playable tick: %lld ms\n", static_cast<long long>(loaded.count()));
    RecordProperty("world_start_ms", static_cast<int>(loaded.count()));

    for (int stage = 0; stage < 4; ++stage) {
        SCOPED_TRACE(stage);
        ASSERT_TRUE(player.TapUntilPhase(XK_Down, stage < 3 ? 9 : 16)) << player.Trace();
        if (stage < 3) {
            ASSERT_TRUE(player.AwaitPhase(10, 10s)) << player.Trace();
        }
    }
    ASSERT_TRUE(player.EnterName(17)) << player.Trace();
    ASSERT_TRUE(player.AwaitPhase(6, 10s)) << player.Trace();
    CloseGame(session);

    const std::filesystem::path folder = session.Folder().Path();
    SaveData save{};
    ASSERT_TRUE(ReadSave(folder, &save));
    const std::uint32_t name[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        const ScoreEntry& record = save.stageRecords[s];
        EXPECT_GT(record.time, 0u);
        EXPECT_LT(record.time, NO_RECORD_TIME);
        for (int k = 0; k < 10; ++k) EXPECT_EQ(record.name[k], name[k]) << k;
        EXPECT_EQ(save.stageFlags[0][s], STAGE_CLEARED_WORLD_MODE);
        EXPECT_EQ(save.stageFlags[8][s], STAGE_CLEARED_WORLD_MODE) << "the tutorial";
        EXPECT_TRUE(std::filesystem::exists(folder / "dat" / ("world1_" + std::to_string(s + 1) + ".rep")));
        EXPECT_EQ(save.stageRecords[4 + s].time, NO_RECORD_TIME) << "world 2 untouched";
    }
    EXPECT_EQ(save.progress & PROGRESS_WORLD_MODE_ENTERED, PROGRESS_WORLD_MODE_ENTERED);

    // Left idle, the title plays one of those replays, to its own end.
    ASSERT_TRUE(session.Start());
    Player idle(session);
    ASSERT_TRUE(idle.Await(StateTraceLine(TitleMenu), 30s)) << idle.Trace();
    ASSERT_TRUE(idle.Await(StateTraceLine(DemoPlay), 15s)) << idle.Trace();
    const auto demo = Clock::now();
    EXPECT_GT(session.WaitForPicture(10000, 5s).NonBlack(), 10000) << "the demo shows the stage";
    ASSERT_TRUE(idle.Await(StateTraceLine(DemoFadeOut), 25s)) << idle.Trace();
    EXPECT_LT(Clock::now() - demo, 20s) << "the demo ran into its time limit instead of its end";
    CloseGame(session);
}

TEST(PlayThrough, MarathonToItsFirstGameOverTakesARankingPlace)
{
    XGameSession session;
    VSK_REQUIRE_XVFB(session.Server());
    ASSERT_TRUE(session.CopyGame(VSK_GAME_EXE, VSK_SAMPLE_DATA));
    // The hardest difficulty: no luck, so a stage given up is lost.
    SaveData fresh{};
    ResetSaveRecords(&fresh);
    fresh.sizeWord = SAVE_DATA_SIZE;
    fresh.settingsWord = (CONFIG_DEFAULT & ~CONFIG_DIFFICULTY_MASK) | 2;
    fresh.windowed = 1;
    ASSERT_EQ(PackedFile::Instance()->Write(session.Folder().Path().string().c_str(), SAVE_FILE_NAME, &fresh,
                                            static_cast<int>(sizeof fresh)),
              1);
    ASSERT_TRUE(session.Start());
    Player player(session);
    ASSERT_TRUE(player.Await(StateTraceLine(TitleMenu), 30s)) << player.Trace();

    player.Tap(XK_Right);
    session.Screen().TapKey(XK_Down);
    ASSERT_TRUE(player.Await(StateTraceLine(Marathon), 5s)) << player.Trace();
    // Paused once the ball plays (from the ready-go's frame 91, 3.1 s in) and
    // before it reaches the gate, then given up; when a busy machine lets the
    // stage clear first, the next one is given up.
    bool lost = false;
    for (int stage = 0; stage < 4 && !lost; ++stage) {
        ASSERT_TRUE(player.AwaitPhase(2, 20s)) << player.Trace();
        std::this_thread::sleep_for(3800ms);
        player.Tap(XK_p);
        player.Tap(XK_g);
        lost = player.TapUntilPhase(XK_Down, 3, 30);
    }
    ASSERT_TRUE(lost) << player.Trace();
    ASSERT_TRUE(player.EnterName(4)) << player.Trace();
    ASSERT_TRUE(player.Await(StateTraceLine(TitleFadeIn), 5s)) << player.Trace();
    CloseGame(session);

    SaveData save{};
    ASSERT_TRUE(ReadSave(session.Folder().Path(), &save));
    const ScoreEntry& first = save.ranking[0];
    EXPECT_EQ(first.a, 1u);
    EXPECT_GE(first.b, 1u);
    EXPECT_LE(first.b, 4u);
    EXPECT_GT(first.time, 0u);
    EXPECT_LT(first.time, NO_RECORD_TIME);
    EXPECT_EQ(first.name[0], 1u);
    EXPECT_EQ(first.name[1], 0u);
    EXPECT_EQ(save.ranking[1].time, NO_RECORD_TIME);
    EXPECT_EQ(save.stageFlags[0][first.b - 1], 0u) << "the lost stage";
    EXPECT_FALSE(std::filesystem::exists(session.Folder().Path() / "dat"));
}

}  // namespace
