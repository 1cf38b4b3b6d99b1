// Stage play tick by tick: a synthetic stage played from ready-go to its
// clear by scripted input, and to time-up, the roulette won and lost, game
// over, pause and give-up; the powers, the drum, the gauge, the holes and
// the cell timers within the tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationLibrary.h"
#include "engine/audio/MusicManager.h"
#include "engine/files/PackedFile.h"
#include "engine/input/FrameTimer.h"
#include "game/ball/CellKinds.h"
#include "game/flow/ReplayFile.h"
#include "tests/support/AnimationFiles.h"
#include "tests/support/FakeAudioResources.h"
#include "tests/support/StagePlay.h"

namespace {

// Drives PlayField one 34 ms tick at a time and checks the field between ticks. The map is filled
// first, Start loads it, and Tick then takes the keys held during that tick, so a release is a
// tick without the key. Tick returns 0 while the stage goes on, 1 when a game over is acknowledged
// and 3 when a clear is. Announcers come from files that a test writes before the stage starts;
// one without a file is empty and ends at once.
const char* const READY_GO = "TQ_アナ_ready_go.pg8";
const char* const TIME_UP = "TQ_アナ_timeup.pg8";
const char* const CLEAR = "TQ_アナ_clear.pg8";
const char* const NEW_RECORD = "TQ_アナ_clear_newrecord.pg8";
const char* const STAGE_MUSIC = "whitedilemma.ogg";

// The started list is emptied at the clear and at time-up, so false means not in the list now, not
// that the music never played.
bool MusicStarted(const std::string& name)
{
    const auto& started = MusicManager::Instance()->started;
    return std::find(started.begin(), started.end(), name) != started.end();
}

class PlayTick : public ::testing::Test {
protected:
    // The shaft must be in the map before Start loads it. A best time of 0 means no record, so a
    // clear counts as one and its replay is written.
    void StartShaft(std::uint32_t settings = 0x11, float seconds = 60.0f)
    {
        BuildShaft(play.map, 0, seconds);
        play.Start(0, settings);
        play.field->SetBestTime(0);
    }
    // Pauses and gives the stage up: the time is gone, the next tick is time-up.
    void GiveUp()
    {
        // P pauses on its release and G acts only while paused, so the order counts. G sets the
        // time to 0 and ends the pause but leaves the state alone; the next tick turns it to
        // time-up.
        play.PressAndRelease(KEY_P);
        ASSERT_EQ(play.field->paused, 1);
        play.PressAndRelease(KEY_G);
        ASSERT_EQ(play.field->paused, 0);
        ASSERT_EQ(play.field->timeLeft, 0u);
    }

    // Declared before play, so the sounds and animation files exist when it is built and outlive
    // it.
    FakeAudioResources sounds;
    AnimationFiles animations;
    StagePlay play;
};

TEST_F(PlayTick, ScriptedStageFromReadyGoToItsClear)
{
    animations.Write(READY_GO, 100);
    StartShaft();
    PlayField* field = play.field;
    const BoardVector start = field->balls.GetMainPosition();

    // Frames 1 to 90 of the announcer: nothing moves, no time passes.
    for (int tick = 1; tick <= 90; ++tick) play.Tick();
    EXPECT_EQ(field->state, PLAY_READY_GO);
    EXPECT_EQ(field->timeLeft, 60000u);
    EXPECT_EQ(field->balls.GetMainPosition().y, start.y);
    EXPECT_FALSE(MusicStarted(STAGE_MUSIC));

    // From frame 91 the ball rolls while the announcer ends; the music starts.
    play.Tick({KEY_DOWN});  // accelerating, with its sound
    EXPECT_EQ(field->state, PLAY_READY_GO);
    EXPECT_TRUE(MusicStarted(STAGE_MUSIC));
    EXPECT_EQ(field->timeLeft, 60000u - 34u);
    EXPECT_GT(field->balls.GetMainPosition().y, start.y);
    EXPECT_EQ(field->balls.MainBall()->accelerating, 1);
    EXPECT_EQ(sounds.Requests("A_加速.WAV"), 1);
    for (int tick = 92; tick <= 99; ++tick) play.Tick({KEY_DOWN});
    EXPECT_EQ(sounds.Requests("A_加速.WAV"), 1) << "only when acceleration starts";
    EXPECT_EQ(field->state, PLAY_READY_GO);
    play.Tick();
    EXPECT_EQ(field->state, PLAY_PLAYING);
    EXPECT_EQ(field->balls.MainBall()->accelerating, 0);

    // Down the shaft: two checkers, each 3000 ms, the pass mark after the second.
    const int ticks = play.TickUntil(PLAY_STAGE_CLEAR, 100);
    ASSERT_GT(ticks, 0);
    EXPECT_EQ(field->checkersPassed, 2);
    // Ten ticks, 91 to 100, were played before the count began. Each takes 34 ms, and the two
    // checkers give back 6000 ms in timeLeft but not in elapsed.
    const std::uint32_t played = 34u * (10 + static_cast<std::uint32_t>(ticks));
    EXPECT_EQ(field->elapsed[0], played);
    EXPECT_EQ(field->timeLeft, 60000u - played + 6000u);
    EXPECT_EQ(field->clearFrame, 0u);

    // The clear takes no release before its 75 frames have run.
    for (int frame = 1; frame <= 75; ++frame) {
        // Pressed on odd frames and released on even ones, so the releases on frames 2 to 74 are
        // ignored. The key is down on frame 75, which makes the next tick the first release that
        // counts.
        const int result = frame % 2 == 1 ? play.Tick({KEY_LEFT}) : play.Tick();
        EXPECT_EQ(result, 0);
    }
    EXPECT_EQ(field->state, PLAY_STAGE_CLEAR);
    EXPECT_EQ(field->clearFrame, 75u);
    const std::uint32_t timeAtClear = field->timeLeft;
    // Counted before the closing tick, which adds one more record and then empties the recording.
    const std::size_t recorded = field->recording.size() + 1;
    EXPECT_EQ(play.Tick(), 3);
    EXPECT_EQ(field->state, PLAY_CLEAR_DONE);
    EXPECT_EQ(field->timeLeft, timeAtClear) << "the clock stops at the gate";
    EXPECT_TRUE(MusicManager::Instance()->started.empty());

    // A record: the replay of every tick of the stage is written.
    const std::filesystem::path file = play.folder.Path() / "dat" / "world1_1.rep";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(field->recording.empty());
    int fileSize = 0;
    int decoded = 0;
    // The unique_ptr takes over the buffer and frees it. The decoded size gives the record count:
    // 36 bytes ahead of the records, then 36 for each tick.
    std::unique_ptr<unsigned char[]> data(PackedFile::Instance()->ReadPath(file.string(), &fileSize, &decoded));
    EXPECT_EQ(static_cast<std::size_t>(decoded), 36 + 36 * recorded);
}

// Frame 91, which starts the music in a longer announcer, is here also the last one. The end is
// taken instead: play begins, one tick of time passes, not two, and the music is skipped.
TEST_F(PlayTick, ShortReadyGoNeverStartsTheMusic)
{
    animations.Write(READY_GO, 91);
    StartShaft();
    for (int tick = 1; tick <= 90; ++tick) play.Tick();
    EXPECT_EQ(play.field->state, PLAY_READY_GO);
    EXPECT_EQ(play.field->timeLeft, 60000u);
    play.Tick();
    EXPECT_EQ(play.field->state, PLAY_PLAYING);
    EXPECT_EQ(play.field->timeLeft, 60000u - 34u) << "play begins on the tick the announcer ends";
    for (int tick = 0; tick < 10; ++tick) play.Tick();
    EXPECT_FALSE(MusicStarted(STAGE_MUSIC));
}

TEST_F(PlayTick, TimeUpWithoutLuckIsGameOver)
{
    StartShaft(0x12, 0.5f);  // the hardest difficulty: no luck
    PlayField* field = play.field;
    // With an empty grid no checker adds time and no pass mark ends the stage before the clock
    // does.
    for (StageCell& cell : field->grid) cell.kind = 0;  // nothing to reach
    const int ticks = play.TickUntil(PLAY_TIME_UP);
    // 500 / 34 is 14, which leaves 24 ms; tick 15 takes more than that, and timeLeft stops at 0
    // instead of wrapping. The first tick counts too, as the empty ready-go ends on it.
    EXPECT_EQ(ticks, 500 / 34 + 1);
    EXPECT_EQ(field->timeLeft, 0u);
    EXPECT_EQ(field->fade, 0.0f);
    const BoardVector stopped = field->balls.GetMainPosition();

    play.Tick();  // the empty announcer ends at once
    EXPECT_EQ(field->state, PLAY_GAME_OVER);
    EXPECT_FLOAT_EQ(field->fade, 0.05f);
    EXPECT_EQ(field->balls.GetMainPosition().y, stopped.y);
    EXPECT_TRUE(MusicManager::Instance()->started.empty());
    EXPECT_EQ(play.Tick({KEY_DOWN}), 0);
    EXPECT_EQ(play.Tick({KEY_DOWN}), 0);
    EXPECT_EQ(play.Tick(), 1) << "acknowledged on the release";
    EXPECT_FALSE(std::filesystem::exists(play.folder.Path() / "dat"));
}

// The press of P is still a played and recorded tick. The release pauses before anything is
// recorded, so the recording and frameTick grow by exactly 1.
TEST_F(PlayTick, PauseStopsTheStageButNotTheDebris)
{
    StartShaft();
    PlayField* field = play.field;
    for (int tick = 0; tick < 3; ++tick) play.Tick();
    const std::size_t recorded = field->recording.size();
    const std::uint32_t frameTick = field->frameTick;
    field->debris.Spawn(400, 300);

    play.Tick({KEY_P});
    EXPECT_EQ(field->paused, 0) << "on the release, not the press";
    play.Tick();
    ASSERT_EQ(field->paused, 1);
    const std::uint32_t pausedTime = field->timeLeft;
    const std::size_t pausedRecorded = field->recording.size();
    const BoardVector pausedAt = field->balls.GetMainPosition();
    EXPECT_EQ(pausedRecorded, recorded + 1);
    for (int tick = 0; tick < 40; ++tick) play.Tick();
    EXPECT_EQ(field->timeLeft, pausedTime);
    EXPECT_EQ(field->recording.size(), pausedRecorded);
    EXPECT_EQ(field->frameTick, frameTick + 1);
    EXPECT_EQ(field->balls.GetMainPosition().y, pausedAt.y);
    EXPECT_TRUE(field->debris.pieces.empty()) << "the debris fell off the screen meanwhile";

    // Escape unpauses as P does; play goes on where it stood.
    const std::uint32_t elapsed = field->elapsed[0];
    // The press falls inside the pause and adds nothing. The release ends the pause and plays on
    // in the same tick, so elapsed grows by 34, not 68.
    play.PressAndRelease(KEY_ESCAPE);
    EXPECT_EQ(field->paused, 0);
    EXPECT_EQ(field->elapsed[0], elapsed + 34);

    // G does nothing outside the pause; within it the stage is given up.
    play.PressAndRelease(KEY_G);
    EXPECT_GT(field->timeLeft, 0u);
    GiveUp();
    EXPECT_EQ(field->state, PLAY_PLAYING);
    play.Tick();
    EXPECT_EQ(field->state, PLAY_TIME_UP);
}

TEST_F(PlayTick, RouletteWonResumesTheStageAndItCanStillBeCleared)
{
    animations.Write(TIME_UP, 12);
    StartShaft(0x11);  // luck 3: slots 0, 2 and 4 win
    PlayField* field = play.field;
    for (int tick = 0; tick < 6; ++tick) play.Tick();
    const std::int32_t passed = field->checkersPassed;
    GiveUp();
    play.Tick();
    ASSERT_EQ(field->state, PLAY_TIME_UP);
    EXPECT_EQ(play.TickUntil(PLAY_ROULETTE_SPIN), 12);
    EXPECT_FLOAT_EQ(field->fade, 0.5f);
    EXPECT_EQ(field->spinCounter, 0);
    EXPECT_EQ(field->rouletteSlots[0] && field->rouletteSlots[2] && field->rouletteSlots[4], true);

    // Released on the seventh spin tick: slot 7 / 3 = 2 wins.
    for (int tick = 0; tick < 5; ++tick) play.Tick();
    play.Tick({KEY_DOWN});
    EXPECT_EQ(field->state, PLAY_ROULETTE_SPIN);
    EXPECT_EQ(sounds.Requests("A_ルーレット回転.WAV"), 2);
    play.Tick();
    EXPECT_EQ(field->spinCounter, 7);
    EXPECT_EQ(field->state, PLAY_ROULETTE_WON);
    EXPECT_EQ(sounds.Requests("A_ルーレット当たり.WAV"), 1);

    // About 40 ticks of fading, then ready-go with half the stage's time.
    const int fadeTicks = play.TickUntil(PLAY_READY_GO, 100);
    // From 0.5 down by 0.0125 a tick is 40 steps. 0.0125 has no exact float form, so the last step
    // may fall a tick early or late.
    EXPECT_NEAR(fadeTicks, 41, 1);
    EXPECT_EQ(field->fade, 0.0f);
    EXPECT_EQ(field->timeLeft, 30000u);
    EXPECT_EQ(field->bombs, 3);
    EXPECT_EQ(field->luck, 3);
    EXPECT_EQ(field->checkersPassed, passed) << "the grid and the checkers stay as they were";

    const int ticks = play.TickUntil(PLAY_STAGE_CLEAR, 200);
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(field->checkersPassed, 2);
    while (field->clearFrame < 75) play.Tick();
    play.Tick({KEY_RIGHT});
    EXPECT_EQ(play.Tick(), 3);
    // The give-up was not recorded, so the stage is not kept as a replay.
    EXPECT_FALSE(std::filesystem::exists(play.folder.Path() / "dat" / "world1_1.rep"));
}

TEST_F(PlayTick, RouletteLostIsGameOver)
{
    StartShaft(0x11);
    PlayField* field = play.field;
    play.Tick();
    GiveUp();
    // The first tick turns the spent time into time-up; the second ends the empty announcer and
    // starts the spin.
    play.Tick();
    play.Tick();
    ASSERT_EQ(field->state, PLAY_ROULETTE_SPIN);
    play.Tick({KEY_DOWN});  // spin tick 1
    play.Tick({KEY_DOWN});
    play.Tick();  // released on spin tick 3: slot 1 loses
    EXPECT_EQ(field->state, PLAY_ROULETTE_LOST);
    EXPECT_EQ(sounds.Requests("A_ルーレットはずれ.WAV"), 1);
    // From 0.05 up to full darkness by 0.0125 a tick.
    EXPECT_NEAR(play.TickUntil(PLAY_GAME_OVER, 200), 77, 1);
    // (1 - 0.05) / 0.0125 is 76 steps, and the fade stops at exactly 1 however the steps round.
    EXPECT_EQ(field->fade, 1.0f);
    play.Tick({KEY_UP});
    EXPECT_EQ(play.Tick(), 1);
}

TEST_F(PlayTick, RouletteSlotByTheSpinCounter)
{
    // Luck 1: slot 0 alone wins, lit while the counter / 3 is a multiple of 6.
    const struct {
        // A slot lasts three ticks and the six go round every 18: 17 / 3 = 5 loses, 18 to 20 are
        // slot 0 again, and 39 / 3 = 13 is slot 1.
        int releaseTick;
        bool wins;
    } cases[] = {{2, true}, {3, false}, {17, false}, {18, true}, {20, true}, {21, false}, {36, true}, {39, false}};
    StartShaft(0x11);
    PlayField* field = play.field;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.releaseTick);
        // The spin is entered directly. Luck has to be set before SetupRoulette, which picks the
        // winning slots from it and puts the counter back to 0.
        field->state = PLAY_ROULETTE_SPIN;
        field->luck = 1;
        field->SetupRoulette();
        // Leaves the last two ticks for the press and the release. With releaseTick 2 the loop
        // does not run at all.
        for (int tick = 1; tick < c.releaseTick - 1; ++tick) play.Tick();
        play.Tick({KEY_DOWN});
        play.Tick();
        EXPECT_EQ(field->spinCounter, c.releaseTick);
        EXPECT_EQ(field->state, c.wins ? PLAY_ROULETTE_WON : PLAY_ROULETTE_LOST);
    }
}

// Z costs 1 bomb, X 2 and C 3, tried in that order: five bombs pay for Z and X, and the 2 left are
// too few for C. Cancel uses the selected power instead, and if the bombs do not reach, the other
// keys are not tried even where they could be paid for. The last power used becomes the selected
// one, with the drum at -120 * (power - 1).
TEST_F(PlayTick, Powers)
{
    animations.Write("TQ_自分パワー使用.pg8", 30);
    struct Case {
        const char* name;
        std::vector<int> keys;
        int bombs;
        int power;
        int drumBefore;
        int bombsAfter;
        int powerAfter;
        int drumAfter;
        // Both timers are read after the tick that sets them, so they have already lost one step:
        // 1000 - 34 = 966 here, and 150 - 1 = 149 for the barrier.
        std::int32_t hold;
        std::int32_t barrier;
        std::size_t clones;
    };
    // The hold drains while Z or cancel is down; the barrier counts down one a step.
    const Case cases[] = {
        {"Z and X together", {KEY_Z, KEY_X}, 3, 1, 0, 0, 2, -120, 1000 - 34, 149, 0},
        {"cancel uses the selected power", {KEY_UP}, 1, 1, 0, 0, 1, 0, 1000 - 34, 0, 0},
        {"cancel with too few bombs, keys untested", {KEY_UP, KEY_Z}, 2, 3, -240, 2, 3, -240, 0, 0, 0},
        {"cancel uses the barrier", {KEY_UP}, 2, 2, -120, 0, 2, -120, 0, 149, 0},
        {"burst", {KEY_C}, 3, 1, 0, 0, 3, -240, 0, 0, 8},
        {"burst needs three", {KEY_C}, 2, 1, 0, 2, 1, 0, 0, 0, 0},
        {"barrier needs two", {KEY_X}, 1, 1, 0, 1, 1, 0, 0, 0, 0},
        {"hold needs one", {KEY_Z}, 0, 2, -120, 0, 2, -120, 0, 0, 0},
        {"all three keys, five bombs", {KEY_Z, KEY_X, KEY_C}, 5, 1, 0, 2, 2, -120, 1000 - 34, 149, 0},
    };
    StartShaft();
    PlayField* field = play.field;
    play.Tick();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the hold, the barrier and the clones left by the case before.
        field->balls.Respawn(420, 420);
        field->bombs = c.bombs;
        field->power = c.power;
        field->drumAngle = c.drumBefore;
        play.Tick(c.keys);
        Ball* ball = field->balls.MainBall();
        EXPECT_EQ(field->bombs, c.bombsAfter);
        EXPECT_EQ(field->power, c.powerAfter);
        EXPECT_EQ(field->drumAngle, c.drumAfter);
        EXPECT_EQ(ball->holdTimer, c.hold);
        EXPECT_EQ(ball->barrierCountdown, c.barrier);
        EXPECT_EQ(field->balls.clones.size(), c.clones);
        if (c.hold > 0 || c.barrier > 0) {
            EXPECT_EQ(ball->state, BALL_POWER_USE);
        }
        play.Tick();  // keys up again
    }

    // Infinite bombs: used, then back at 13 on the next tick.
    field->infiniteBombs = 1;
    // The table leaves 2 bombs, too few for a burst. The tick first fills them to 13 and then
    // takes 3, so the refill has to come before the powers.
    play.Tick({KEY_C});
    EXPECT_EQ(field->bombs, 10);
    play.Tick();
    EXPECT_EQ(field->bombs, 13);
}

TEST_F(PlayTick, PowerDrumTurnsToRest)
{
    StartShaft();
    PlayField* field = play.field;
    play.Tick();
    field->power = 3;
    field->drumAngle = -240;
    // Shift and Up step the drum by +5 a tick while held.
    play.Tick({KEY_SHIFT, KEY_UP});
    EXPECT_EQ(field->power, 1);
    EXPECT_EQ(field->drumSpin, -15);
    EXPECT_EQ(field->drumAngle, -270) << "turned once by the step, once by the tick";
    play.Tick({KEY_SHIFT, KEY_UP});  // ignored while the drum turns
    EXPECT_EQ(field->power, 1);
    int ticks = 2;
    // The drum rests at multiples of 120 and turns 15 a tick. From -270 it takes six more ticks,
    // -285, -300 and so on, to reach -360, seven in all. The limit of 20 ends the loop if the drum
    // never comes to rest.
    while (field->drumAngle % 120 != 0 && ticks < 20) {
        play.Tick();
        ++ticks;
    }
    EXPECT_EQ(field->drumAngle, -360);
    EXPECT_EQ(ticks, 7);

    // Down steps the other way: 1 -> 3.
    play.Tick({KEY_SHIFT, KEY_DOWN});
    EXPECT_EQ(field->power, 3);
    EXPECT_EQ(field->drumSpin, 15);
}

TEST_F(PlayTick, GaugeFillsByPlayTime)
{
    StartShaft();
    PlayField* field = play.field;
    play.Tick();
    const struct {
        // The gauge gains a point when the sum goes over 1000, not on 1000 itself: 966 + 34 = 1000
        // stays as it is, 990 + 34 = 1024 gives a point and carries 24.
        std::int32_t accumulator;
        std::int32_t gaugeAfter;
        std::int32_t accumulatorAfter;
    } cases[] = {{990, 5, 24}, {966, 4, 1000}, {1000, 5, 34}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accumulator);
        field->gauge = 4;
        field->gaugeAccumulator = c.accumulator;
        play.Tick();
        EXPECT_EQ(field->gauge, c.gaugeAfter);
        EXPECT_EQ(field->gaugeAccumulator, c.accumulatorAfter);
    }
}

// The list holds cell positions, while the timers live in the grid. The first entry ends and
// leaves the list during the tick, which must neither skip the next one nor count it twice: 500
// and 900 each lose exactly 34.
TEST_F(PlayTick, TimedCellsEachRunDownOncePerTick)
{
    StartShaft();
    PlayField* field = play.field;
    play.Tick();
    const std::uint32_t timers[] = {20, 500, 900};
    for (int k = 0; k < 3; ++k) {
        StageCell& cell = field->CellAt(40 + k, 40);
        cell.kind = KIND_X_BLOCK_1;
        cell.state = CELL_TOUCHED;
        cell.timer = timers[k];
        field->timedCells.push_back({40 + k, 40});
    }
    play.Tick();
    ASSERT_EQ(field->timedCells.size(), 2u);
    EXPECT_EQ(field->CellAt(40, 40).state, 0u) << "its light has gone out";
    EXPECT_EQ(field->CellAt(41, 40).timer, 466u);
    EXPECT_EQ(field->CellAt(42, 40).timer, 866u);
    EXPECT_EQ(field->CellAt(41, 40).state, CELL_TOUCHED);

    // Time-up runs them on; an exactly spent timer goes out too.
    field->CellAt(41, 40).timer = 34;
    field->state = PLAY_TIME_UP;
    play.Tick();
    ASSERT_EQ(field->timedCells.size(), 1u);
    EXPECT_EQ(field->CellAt(42, 40).timer, 832u);
}

TEST_F(PlayTick, BlackHoleSendsTheBallToItsDestination)
{
    animations.Write("TQ_黒穴吸い込まれる.pg8", 5);
    animations.Write("TQ_白穴吐き出す.pg8", 4);
    WorldMapBuilder& map = play.map;
    map.SetStageTime(0, 60.0f);
    map.SetStart(0, 10, 10);
    // The hole's link number 3 picks this entry. Column 30 and row 5 give the cell centre 40 * 30
    // + 20 = 1220 and 40 * 5 + 20 = 220.
    map.Block(0).header.holeDestinations[3] = {30, 5};
    map.PlaceLargeObject(0, 10, 12, KIND_BLACK_HOLE | 3u << HOLE_LINK_SHIFT);
    play.Start();
    PlayField* field = play.field;
    ASSERT_GT(play.TickUntil(PLAY_BLACK_HOLE_FALL, 100), 0);
    // The exit is fixed when the ball falls in, well before the ball is moved there.
    EXPECT_EQ(field->exitX, 1220.0f);
    EXPECT_EQ(field->exitY, 220.0f);
    const std::uint32_t time = field->timeLeft;
    EXPECT_EQ(play.TickUntil(PLAY_WHITE_HOLE_EXIT), 6);
    EXPECT_EQ(play.TickUntil(PLAY_PLAYING), 4);
    EXPECT_EQ(field->balls.GetMainPosition().x, 1220.0f);
    EXPECT_EQ(field->balls.GetMainPosition().y, 220.0f);
    EXPECT_EQ(field->timeLeft, time) << "the clock stands while the ball travels";
    play.Tick();
    EXPECT_GT(field->balls.GetMainPosition().y, 220.0f);
}

// The best time decides which of the two announcers runs: no record or a longer time makes the
// clear a new record, an equal time does not. The tutorial, world -1, gets the plain one even with
// no best time set.
TEST(PlayTickClear, AnnouncerByRecord)
{
    const struct {
        const char* name;
        int world;
        std::uint32_t bestTime;  // as given to SetBestTime
        bool newRecord;
    } cases[] = {
        {"no record yet", 0, 0, true},
        {"beaten by a millisecond", 0, 1, true},  // set to elapsed + 1 below
        {"equalled", 0, 2, false},                // set to elapsed below
        {"tutorial", -1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationFiles files;
        files.Write(CLEAR, 80);
        files.Write(NEW_RECORD, 80);
        StagePlay stage;
        BuildShaft(stage.map);
        stage.map.Block(0).header.checkerCount = 0;
        stage.Start(c.world);
        ASSERT_GT(stage.TickUntil(PLAY_STAGE_CLEAR, 100), 0);
        const std::uint32_t elapsed = stage.field->elapsed[0];
        // The elapsed time is known only now, and the best time has to be in place before the next
        // tick runs the announcer.
        stage.field->SetBestTime(c.bestTime == 0 ? 0 : (c.bestTime == 1 ? elapsed + 1 : elapsed));
        for (int tick = 0; tick < 10; ++tick) stage.Tick();
        AnimationLibrary* animations = AnimationLibrary::Instance();
        // Ten ticks put the chosen announcer at frame 10 of its 80, while the other stays at 0, so
        // exactly one of them runs.
        EXPECT_EQ(animations->CurrentFrame(NEW_RECORD), c.newRecord ? 10 : 0);
        EXPECT_EQ(animations->CurrentFrame(CLEAR), c.newRecord ? 0 : 10);
    }
}

}  // namespace
