// A replay plays back what was recorded: a scripted live play of a stage
// (pause, powers, random blocks, time-up and a won roulette, the clear) is
// recorded, written, loaded and played through the replay tick, and ends
// in the very same state on the same tick. A recorded replay and its stage
// are committed under tests/game/fixtures/ so that every machine checks the
// same bytes. After a deliberate change to the play, write them again with
//   test_game --gtest_also_run_disabled_tests --gtest_filter='*WriteReplayFixture'
// and commit them with the change.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/Controls.h"
#include "engine/input/FrameTimer.h"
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
        s.elapsed = field.elapsed[0];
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

// What the player does, from the tick and what is on the screen: sits out
// the stage time on the ledge (pausing once and turning the drum), stops the
// roulette on a winning slot, then tilts the board off the ledge, bursts and
// accelerates down to the gates, and acknowledges the clear.
class ScriptedPlayer {
public:
    std::vector<int> Keys(int tick, const PlayField& field)
    {
        switch (field.state) {
        case PLAY_ROULETTE_SPIN:
            // Down over the sixth spin tick, let go on the seventh: slot 2 wins.
            return field.spinCounter == 5 ? std::vector<int>{KEY_DOWN} : std::vector<int>{};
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
        if (!resumed_) {
            if (tick == 130 || tick == 140) return {KEY_P};  // paused in between
            if (tick == 150) return {KEY_SHIFT, KEY_UP};       // the drum turns to the barrier
            return {};
        }
        ++played_;
        if (played_ <= 4) return {KEY_RIGHT};
        if (played_ <= 8) return {KEY_LEFT};
        if (played_ == 20) return {KEY_C};
        if (played_ == 26) return {KEY_Z};
        if (played_ > 10 && played_ < 40) return {KEY_DOWN};
        return {};
    }

private:
    bool resumed_ = false;
    bool acknowledged_ = false;
    int played_ = 0;
};

// The live play, tick by tick, with the recorded replay written at its
// clear; the end state on the tick that returned the result.
EndState PlayLive(StagePlay& play)
{
    BuildStage(play.map);
    play.Start(0, 0x11);
    play.field->SetBestTime(0);
    ScriptedPlayer player;
    const std::uint32_t frameTimes[] = {34, 34, 35, 33, 34, 51, 17, 34, 34, 34, 36};
    // The paused ticks are not recorded; the replay has the others alone.
    int recorded = 0;
    for (int tick = 1; tick <= TICK_LIMIT; ++tick) {
        const std::vector<int> keys = player.Keys(tick, *play.field);
        const std::size_t before = play.field->recording.size();
        const int result = play.Tick(keys, frameTimes[tick % 11]);
        if (result != 0) return EndState::Of(*play.field, recorded + 1, result);
        if (play.field->recording.size() > before) ++recorded;
    }
    return EndState::Of(*play.field, recorded, 0);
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
    EXPECT_GE(live.checkersPassed, 2);
    EXPECT_NE(live.generator, play.field->seed) << "random blocks were broken";
    const fs::path file = play.folder.Path() / "dat" / "world1_1.rep";
    ASSERT_TRUE(fs::exists(file));

    const EndState replayed = PlayBack(play, file);
    EXPECT_EQ(replayed.Text(), live.Text());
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
