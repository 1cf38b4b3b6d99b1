// A replay plays back what was recorded: a scripted live play of a stage
// (pause with a key held through it, powers, random blocks, time-up and a
// won roulette, the clear), and of a world's second stage won through a
// roulette on luck carried over from the first, is recorded, written,
// loaded and played through the replay tick, and ends in the very same
// state on the same tick. A recorded replay and its stage
// are committed under tests/game/fixtures/ so that every machine checks the
// same bytes. After a deliberate change to the play, write them again with
//   test_game --gtest_also_run_disabled_tests --gtest_filter='*WriteReplayFixture'
// and commit them with the change.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/Controls.h"
#include "engine/input/FrameTimer.h"
#include "game/play/PlayField.h"
#include "game/ball/CellKinds.h"
#include "game/flow/Game.h"
#include "game/flow/GameConfig.h"
#include "platform/crt/Random.h"
#include "platform/win32/Win32Testing.h"
#include "tests/support/AnimationFiles.h"
#include "tests/support/FixtureStage.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/StageOnGrid.h"
#include "tests/support/StagePlay.h"

namespace {

namespace fs = std::filesystem;

const char* const FIXTURE_STAGE = "tests/game/fixtures/replay_stage.txt";
const char* const FIXTURE_REPLAY = "tests/game/fixtures/replay_world1_1.rep";
const char* const FIXTURE_END = "tests/game/fixtures/replay_end_state.txt";
constexpr int TICK_LIMIT = 3000;

// The lengths of the animations that steer the play: the stage must be
// played back with the animations it was recorded with.
void WriteAnimationLengths(AnimationFiles& files)
{
    const struct {
        const char* name;
        std::int32_t frames;
    } lengths[] = {
        {"TQ_アナ_ready_go.pg8", 100},       {"TQ_アナ_timeup.pg8", 12},        {"TQ_アナ_clear.pg8", 80},
        {"TQ_アナ_clear_newrecord.pg8", 80}, {"TQ_アナ_pass_mark.pg8", 20},     {"TQ_バンパー当たった.pg8", 12},
        {"TQ_チェッカー通過.pg8", 30},       {"TQ_自分パワー使用.pg8", 25},     {"TQ_自分ダメージ.pg8", 25},
        {"TQ_MESタイムP3.pg8", 15},          {"TQ_MESラッキー.pg8", 15},        {"TQ_ボムゲージＭＡＸ.pg8", 10},
    };
    for (const auto& l : lengths) files.Write(l.name, l.frames);
}

// A shaft between two walls: the ball drops onto a ledge and rests there
// until the board is tilted; below lie item blocks, two random blocks, a
// bumper, an X block, two rows of checkers and a floor of goal gates.
void BuildStage(WorldMapBuilder& map)
{
    map.SetStageTime(0, 4.0f);
    map.SetStart(0, 10, 4);
    map.Block(0).header.checkerCount = 2;
    for (int r = 0; r <= 34; r += 2) {
        map.PlaceLargeObject(0, 6, r, 1);
        map.PlaceLargeObject(0, 14, r, 21);
    }
    map.PlaceLargeObject(0, 10, 10, 11);  // the ledge
    map.SetTile(0, 12, 15, SingleCellKind(76));
    map.SetTile(0, 12, 17, SingleCellKind(111));
    map.SetTile(0, 12, 19, SingleCellKind(81));
    map.SetTile(0, 10, 20, SingleCellKind(113));
    map.SetTile(0, 12, 21, SingleCellKind(114));
    map.SetTile(0, 12, 22, SingleCellKind(116));
    map.SetTile(0, 9, 21, SingleCellKind(KIND_BREAKABLE));
    map.PlaceLargeObject(0, 8, 17, KIND_BUMPER);
    map.PlaceLargeObject(0, 8, 31, KIND_X_BLOCK_1);
    // Two rows of checkers across the shaft: one of each row is passed.
    for (int c = 8; c <= 12; c += 2) {
        map.PlaceLargeObject(0, c, 24, KIND_CHECKER);
        map.PlaceLargeObject(0, c, 28, KIND_CHECKER);
    }
    for (int c = 8; c <= 12; c += 2) map.PlaceLargeObject(0, c, 34, KIND_GOAL_GATE);
}

// The play field as a replay must reproduce it.
struct EndState {
    int ticks = 0;
    int result = 0;
    std::uint32_t timeLeft = 0;
    float x = 0, y = 0, vx = 0, vy = 0;
    std::int32_t bombs = 0, gauge = 0, luck = 0, checkersPassed = 0;
    std::uint32_t elapsed = 0, frameTick = 0;
    std::int32_t state = 0;
    std::uint32_t generator = 0;

    static EndState Of(const PlayField& field, int ticks, int result)
    {
        EndState s;
        s.ticks = ticks;
        s.result = result;
        s.timeLeft = field.timeLeft;
        const Ball& ball = *field.balls.mainBall;
        s.x = ball.x;
        s.y = ball.y;
        s.vx = ball.velocityX;
        s.vy = ball.velocityY;
        s.bombs = field.bombs;
        s.gauge = field.gauge;
        s.luck = field.luck;
        s.checkersPassed = field.checkersPassed;
        s.elapsed = field.elapsed[std::clamp(field.stage, 0, STAGES_PER_WORLD - 1)];
        s.frameTick = field.frameTick;
        s.state = field.state;
        s.generator = GameRandState();
        return s;
    }

    std::string Text() const
    {
        std::ostringstream out;
        auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
        out << "ticks " << ticks << "\nresult " << result << "\ntimeLeft " << timeLeft << "\nx " << bits(x)
            << "\ny " << bits(y) << "\nvx " << bits(vx) << "\nvy " << bits(vy) << "\nbombs " << bombs << "\ngauge "
            << gauge << "\nluck " << luck << "\ncheckers " << checkersPassed << "\nelapsed " << elapsed
            << "\nframeTick " << frameTick << "\nstate " << state << "\ngenerator " << generator << "\n";
        return out.str();
    }
};

// What the player does, from the tick and what is on the screen: stops the
// roulette on a winning slot, tilts the board off the ledge once play goes on
// after it, bursts and accelerates down to the gates, and acknowledges each
// clear. Until the roulette, `sitting` says what to press in play.
class ScriptedPlayer {
public:
    using Sitting = std::vector<int> (*)(int tick, const PlayField& field);
    explicit ScriptedPlayer(Sitting sitting) : sitting_(sitting) {}
    bool WonTheRoulette() const { return resumed_; }

    std::vector<int> Keys(int tick, const PlayField& field)
    {
        if (field.state != PLAY_STAGE_CLEAR) acknowledged_ = false;
        switch (field.state) {
        case PLAY_ROULETTE_SPIN: {
            // Down now, let go on the next tick: the slot lit then decides.
            const int decided = (field.spinCounter + 2) / 3 % ROULETTE_SLOTS;
            return field.rouletteSlots[decided] != 0 ? std::vector<int>{KEY_DOWN} : std::vector<int>{};
        }
        case PLAY_ROULETTE_WON: resumed_ = true; return {};
        case PLAY_STAGE_CLEAR:
            if (field.clearFrame == 75 && !acknowledged_) {
                acknowledged_ = true;
                return {KEY_LEFT};
            }
            return {};
        case PLAY_PLAYING: break;
        default: return {};
        }
        if (!resumed_) return sitting_(tick, field);
        ++played_;
        if (played_ <= 4) return {KEY_RIGHT};
        if (played_ <= 8) return {KEY_LEFT};
        if (played_ == 20) return {KEY_C};
        if (played_ == 26) return {KEY_Z};
        if (played_ > 10 && played_ < 40) return {KEY_DOWN};
        return {};
    }

private:
    Sitting sitting_;
    bool resumed_ = false;
    bool acknowledged_ = false;
    int played_ = 0;
};

// Live ticks until the play ends: a clear of any stage but the world's
// `lastStage` moves on to the next one. The end state is that of the tick
// that returned the result, with the ticks recorded on its stage (the
// paused ones are not: the replay has the others alone).
EndState PlayLive(StagePlay& play, ScriptedPlayer& player, int lastStage)
{
    play.field->SetBestTime(0);
    const std::uint32_t frameTimes[] = {34, 34, 35, 33, 34, 51, 17, 34, 34, 34, 36};
    int recorded = 0;
    for (int tick = 1; tick <= TICK_LIMIT; ++tick) {
        const std::vector<int> keys = player.Keys(tick, *play.field);
        const std::size_t before = play.field->recording.size();
        const int result = play.Tick(keys, frameTimes[tick % 11]);
        // The tick that ends a stage is recorded, then written out with the rest.
        if (play.field->recording.size() > before || result != 0) ++recorded;
        if (result == 0) continue;
        if (result != 3 || play.field->stage >= lastStage) return EndState::Of(*play.field, recorded, result);
        EXPECT_EQ(play.field->AdvanceStage(), 0);
        recorded = 0;
    }
    return EndState::Of(*play.field, recorded, 0);
}

// Sits out the stage time on the ledge, pausing once with Z going down
// during the pause and held through its end, and turning the drum.
std::vector<int> SitPausingWithAKeyHeld(int tick, const PlayField& field)
{
    if (tick == 142) {
        EXPECT_EQ(field.paused, 0);
        EXPECT_EQ(field.bombs, 2) << "Z held through the end of the pause reads as pressed";
    }
    std::vector<int> keys;
    if (tick == 130 || tick == 140) keys.push_back(KEY_P);  // paused from its release to the next
    if (tick >= 135 && tick <= 145) keys.push_back(KEY_Z);
    if (tick == 150) return {KEY_SHIFT, KEY_UP};  // the drum turns to the barrier
    return keys;
}

// The scripted play of the committed stage, with its replay written at the clear.
EndState PlayLive(StagePlay& play)
{
    BuildStage(play.map);
    play.Start(0, 0x11);
    ScriptedPlayer player(SitPausingWithAKeyHeld);
    return PlayLive(play, player, 0);
}

// The replay at `path` played through the demo tick until the play field
// ends it, on the same stage and with the same animations.
EndState PlayBack(StagePlay& play, const fs::path& path)
{
    Game* game = Game::Instance();
    EXPECT_EQ(game->LoadReplay(path.string()), 1);
    for (int tick = 1; tick <= TICK_LIMIT; ++tick) {
        platform_testing::ClearKeyboard();
        play.clock.Advance(34);
        Controls::Instance()->Poll();
        FrameTimer::Instance()->Tick();
        const int result = game->UpdateDemo();
        Controls::Instance()->EndFrame();
        if (result != 0) return EndState::Of(*play.field, tick, result);
    }
    return EndState::Of(*play.field, TICK_LIMIT, 0);
}

TEST(ReplayDeterminism, RecordedPlayPlaysBackIdentically)
{
    AnimationFiles animations;
    WriteAnimationLengths(animations);
    StagePlay play;
    const EndState live = PlayLive(play);
    ASSERT_EQ(live.result, 3) << "the scripted play clears the stage";
    EXPECT_GT(live.ticks, 150) << "it sat out the stage time and the roulette";
    EXPECT_GE(live.checkersPassed, 2);
    EXPECT_NE(live.generator, play.field->seed) << "random blocks were broken";
    const fs::path file = play.folder.Path() / "dat" / "world1_1.rep";
    ASSERT_TRUE(fs::exists(file));

    const EndState replayed = PlayBack(play, file);
    EXPECT_EQ(replayed.Text(), live.Text());
    Game::DestroyInstance();
}

// A world of two stages on the hardest difficulty, which gives no luck: the
// ball falls through a luck block to the gates of the first stage; on the
// second it sits on a ledge until the time is up, the roulette is won on the
// luck carried over, and it falls to the gates.
void BuildLuckyWorld(WorldMapBuilder& map)
{
    for (int stage = 0; stage < 2; ++stage) {
        map.SetStart(stage, 10, 4);
        for (int r = 0; r <= 30; r += 2) {
            map.PlaceLargeObject(stage, 6, r, 1);
            map.PlaceLargeObject(stage, 14, r, 1);
        }
        for (int c = 8; c <= 12; c += 2) map.PlaceLargeObject(stage, c, 24, KIND_GOAL_GATE);
    }
    map.SetStageTime(0, 8.0f);
    map.PlaceLargeObject(0, 10, 12, KIND_LUCK_BLOCK);
    map.SetStageTime(1, 6.0f);
    map.PlaceLargeObject(1, 10, 10, 11);  // the ledge
}

// The first stage falls through the luck block with Down held; the second
// sits on its ledge.
std::vector<int> FallOnTheFirstStage(int, const PlayField& field)
{
    return field.stage == 0 ? std::vector<int>{KEY_DOWN} : std::vector<int>{};
}

TEST(ReplayDeterminism, LaterStageWonOnCarriedLuckPlaysBackIdentically)
{
    AnimationFiles animations;
    WriteAnimationLengths(animations);
    StagePlay play;
    BuildLuckyWorld(play.map);
    play.Start(0, 0x12);
    ASSERT_EQ(play.field->luck, 0);
    ScriptedPlayer player(FallOnTheFirstStage);
    const EndState live = PlayLive(play, player, 1);
    ASSERT_EQ(live.result, 3) << "the second stage is cleared";
    EXPECT_EQ(play.field->stage, 1);
    EXPECT_GE(play.field->luckAtStageStart, 1) << "luck carried over from the first stage";
    EXPECT_TRUE(player.WonTheRoulette());
    const fs::path file = play.folder.Path() / "dat" / "world1_2.rep";
    ASSERT_TRUE(fs::exists(file));

    // On the difficulty it was played on, and on another: the replay keeps
    // both the luck it began with and the difficulty.
    for (std::uint32_t settings : {0x12u, 0x10u}) {
        SCOPED_TRACE(settings);
        GameConfig::Instance()->settingsWord = settings;
        const EndState replayed = PlayBack(play, file);
        EXPECT_EQ(replayed.Text(), live.Text());
    }
    Game::DestroyInstance();
}

TEST(ReplayDeterminism, CommittedReplayReproducesItsEndState)
{
    AnimationFiles animations;
    WriteAnimationLengths(animations);
    StagePlay play;
    std::ifstream stage(SourceFile(FIXTURE_STAGE));
    ASSERT_TRUE(ReadStageText(stage, play.map)) << FIXTURE_STAGE;
    ASSERT_EQ(play.map.Write(nullptr, "world1.tqe"), 1);
    std::ifstream end(SourceFile(FIXTURE_END));
    std::stringstream expected;
    expected << end.rdbuf();
    ASSERT_FALSE(expected.str().empty()) << FIXTURE_END;
    GameConfig::Instance()->settingsWord = 0x11;

    const EndState replayed = PlayBack(play, SourceFile(FIXTURE_REPLAY));
    EXPECT_EQ(replayed.Text(), expected.str());
    Game::DestroyInstance();
}

TEST(ReplayDeterminism, DISABLED_WriteReplayFixture)
{
    AnimationFiles animations;
    WriteAnimationLengths(animations);
    StagePlay play;
    const EndState live = PlayLive(play);
    ASSERT_EQ(live.result, 3);
    std::ofstream stage(SourceFile(FIXTURE_STAGE), std::ios::trunc);
    stage << "# The stage of replay_world1_1.rep, written with it by WriteReplayFixture.\n";
    WriteStageText(play.map, stage);
    fs::copy_file(play.folder.Path() / "dat" / "world1_1.rep", SourceFile(FIXTURE_REPLAY),
                  fs::copy_options::overwrite_existing);
    std::ofstream(SourceFile(FIXTURE_END), std::ios::trunc) << live.Text();
}

}  // namespace
