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
#include <functional>
#include <memory>
#include <string>

#include "engine/files/PackedFile.h"
#include "game/flow/Game.h"
#include "game/flow/GameConfig.h"
#include "game/flow/SaveData.h"
#include "game/play/PlayState.h"
#include "tests/support/SampleScreens.h"
#include "tests/support/XGameSession.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Follows the game's trace from where it last looked, and plays by it: every
// input that moves the game on is repeated until the trace or the picture
// shows that the game took it, so a busy machine that drops a tap or runs
// late only makes the test slower.
class Player {
public:
    explicit Player(XGameSession& session) : session_(session) {}

    // Waits for the next trace line `line` after those already seen.
    bool Await(const std::string& line, std::chrono::milliseconds timeout)
    {
        return Follow(session_.Game().WaitForStderrFrom(line, seen_, timeout));
    }
    bool AwaitPhase(int phase, std::chrono::milliseconds timeout)
    {
        return Await(PhaseLine(phase), timeout);
    }
    // Taps the key until the line comes.
    bool TapUntil(XScreen::KeySym key, const std::string& line, std::chrono::milliseconds timeout = 120s,
                  std::chrono::milliseconds each = 400ms)
    {
        return Follow(session_.RepeatUntilTraced([&] { session_.Screen().TapKey(key); }, line, seen_, timeout,
                                                 each));
    }
    bool TapUntilPhase(XScreen::KeySym key, int phase, std::chrono::milliseconds timeout = 120s)
    {
        return TapUntil(key, PhaseLine(phase), timeout);
    }
    bool ClickUntilPhase(int phase)
    {
        return Follow(session_.RepeatUntilTraced([&] { session_.Screen().ClickButton(1); }, PhaseLine(phase),
                                                 seen_, 60s));
    }
    // Taps the key until the picture shows its effect.
    bool TapUntilShown(XScreen::KeySym key, const std::function<bool(const ScreenCapture&)>& shows)
    {
        return session_.RepeatUntilShown([&] { session_.Screen().TapKey(key); }, shows);
    }
    // Moves the mouse right a little at a time until the picture shows the
    // effect: a menu steps once the motion since its last step passes 60
    // counts, so however late the game reads it no step is lost or doubled.
    bool MoveRightUntilShown(const std::function<bool(const ScreenCapture&)>& shows)
    {
        return session_.RepeatUntilShown([&] { session_.Screen().MoveMouseBy(10, 0); }, shows, 200ms, 40);
    }
    // Pauses the stage: taps the pause key (which switches the pause) until
    // the trace's last word on the pause is that it is on.
    bool Pause()
    {
        for (int tap = 0; tap < 5 && !PausedLast(); ++tap) {
            session_.Screen().TapKey(XK_p);
            Await("pause: ", 10s);
        }
        return PausedLast();
    }
    // A one-character name: right to code 1 ("!"), decide, then left twice
    // round to the end button, chosen with the mouse's left button.
    bool EnterName(int enteredPhase)
    {
        return TapUntilShown(XK_Right, [](const ScreenCapture& shown) { return ShowsNameGlyph(shown, 0); }) &&
               TapUntilShown(XK_Down, [](const ScreenCapture& shown) { return ShowsNameGlyph(shown, 1); }) &&
               TapUntilShown(XK_Left, [](const ScreenCapture& shown) { return !ShowsNameGlyph(shown, 1); }) &&
               TapUntilShown(XK_Left, ShowsNameCursorOnEnd) && ClickUntilPhase(enteredPhase);
    }
    const std::string& Trace() const { return session_.Game().Stderr(); }

private:
    static std::string PhaseLine(int phase) { return "phase: " + std::to_string(phase) + "\n"; }
    bool Follow(std::size_t at)
    {
        if (at == std::string::npos) return false;
        seen_ = at;
        return true;
    }
    bool PausedLast() const
    {
        const std::size_t at = Trace().rfind("pause: ");
        return at != std::string::npos && Trace().compare(at, 9, "pause: 1\n") == 0;
    }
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
    ASSERT_TRUE(player.Await(StateTraceLine(TitleMenu), 90s)) << player.Trace();

    // World mode, the title's first item; a fresh save starts the tutorial.
    ASSERT_TRUE(player.TapUntil(XK_Down, StateTraceLine(MenuDecided))) << player.Trace();
    ASSERT_TRUE(player.Await(StateTraceLine(WorldMode), 30s)) << player.Trace();
    ASSERT_TRUE(player.AwaitPhase(2, 60s)) << player.Trace();
    for (int stage = 0; stage < 4; ++stage) {
        SCOPED_TRACE(stage);
        if (stage > 0) {
            ASSERT_TRUE(player.AwaitPhase(2, 60s)) << player.Trace();
        }
        // A page turns once its text is typed out.
        ASSERT_TRUE(player.TapUntilPhase(XK_Down, 3)) << player.Trace();
        ASSERT_TRUE(player.TapUntilPhase(XK_Down, 4)) << player.Trace();
        // The ball falls to the gate by itself; Down accelerates it, and its
        // release acknowledges the clear.
        ASSERT_TRUE(player.TapUntilPhase(XK_Down, stage < 3 ? 1 : 5)) << player.Trace();
    }
    ASSERT_TRUE(player.AwaitPhase(6, 60s)) << player.Trace();

    // One step forward from the tutorial in the centre is world 1; the mouse
    // moves the cursor and its left button chooses.
    ASSERT_TRUE(player.MoveRightUntilShown([](const ScreenCapture& shown) { return ShowsWorldSelectCursor(shown, 0); }))
        << "the cursor did not reach world 1\n"
        << player.Trace();
    ASSERT_TRUE(player.ClickUntilPhase(8)) << player.Trace();
    const auto chosen = Clock::now();
    ASSERT_TRUE(player.AwaitPhase(10, 60s)) << player.Trace();
    const auto loaded = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - chosen);
    std::printf("from choosing world 1 to its first playable tick: %lld ms\n", static_cast<long long>(loaded.count()));
    RecordProperty("world_start_ms", static_cast<int>(loaded.count()));

    for (int stage = 0; stage < 4; ++stage) {
        SCOPED_TRACE(stage);
        ASSERT_TRUE(player.TapUntilPhase(XK_Down, stage < 3 ? 9 : 16)) << player.Trace();
        if (stage < 3) {
            ASSERT_TRUE(player.AwaitPhase(10, 60s)) << player.Trace();
        }
    }
    ASSERT_TRUE(player.EnterName(17)) << player.Trace();
    ASSERT_TRUE(player.AwaitPhase(6, 60s)) << player.Trace();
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

    // Left idle, the title plays one of those replays, to its own end: the
    // stage's clear comes before the demo fades out.
    ASSERT_TRUE(session.Start());
    Player idle(session);
    ASSERT_TRUE(idle.Await(StateTraceLine(TitleMenu), 90s)) << idle.Trace();
    ASSERT_TRUE(idle.Await(StateTraceLine(DemoPlay), 60s)) << idle.Trace();
    EXPECT_GT(session.WaitForPicture(10000, 30s).NonBlack(), 10000) << "the demo shows the stage";
    ASSERT_TRUE(idle.Await("play: " + std::to_string(PLAY_STAGE_CLEAR) + "\n", 90s))
        << "the demo ran into its time limit instead of its end\n"
        << idle.Trace();
    ASSERT_TRUE(idle.Await(StateTraceLine(DemoFadeOut), 90s)) << idle.Trace();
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
    ASSERT_TRUE(player.Await(StateTraceLine(TitleMenu), 90s)) << player.Trace();

    ASSERT_TRUE(player.TapUntilShown(XK_Right, [](const ScreenCapture& shown) { return ShowsTitleFocus(shown, 1); }))
        << "the title's cursor did not reach marathon";
    ASSERT_TRUE(player.TapUntil(XK_Down, StateTraceLine(MenuDecided))) << player.Trace();
    ASSERT_TRUE(player.Await(StateTraceLine(Marathon), 30s)) << player.Trace();
    // Paused while the ready-go plays, before the ball may move, and given
    // up (which ends the pause): the stage times out into the game over.
    ASSERT_TRUE(player.AwaitPhase(2, 60s)) << player.Trace();
    ASSERT_TRUE(player.Pause()) << player.Trace();
    ASSERT_TRUE(player.TapUntil(XK_g, "pause: 0\n", 60s, 3s)) << player.Trace();
    ASSERT_TRUE(player.Await("play: " + std::to_string(PLAY_GAME_OVER) + "\n", 60s)) << player.Trace();
    ASSERT_TRUE(player.TapUntilPhase(XK_Down, 3)) << player.Trace();
    ASSERT_TRUE(player.EnterName(4)) << player.Trace();
    ASSERT_TRUE(player.Await(StateTraceLine(TitleFadeIn), 30s)) << player.Trace();
    CloseGame(session);

    SaveData save{};
    ASSERT_TRUE(ReadSave(session.Folder().Path(), &save));
    const ScoreEntry& first = save.ranking[0];
    EXPECT_EQ(first.a, 1u);
    EXPECT_EQ(first.b, 1u);
    EXPECT_GT(first.time, 0u);
    EXPECT_LT(first.time, NO_RECORD_TIME);
    EXPECT_EQ(first.name[0], 1u);
    EXPECT_EQ(first.name[1], 0u);
    EXPECT_EQ(save.ranking[1].time, NO_RECORD_TIME);
    EXPECT_EQ(save.stageFlags[0][0], 0u) << "the lost stage";
    EXPECT_FALSE(std::filesystem::exists(session.Folder().Path() / "dat"));
}

}  // namespace
