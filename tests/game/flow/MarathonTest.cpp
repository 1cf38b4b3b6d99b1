// Marathon's phases: the eight worlds in a row with the time carried over,
// the run's total with the lost stage, the marathon's own clear flags, the
// ranking with its name entry, and the ending after every completed run.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/animation/AnimationLibrary.h"
#include "game/flow/GameConfig.h"
#include "game/play/WorldMapFile.h"
#include "tests/support/AnimationFiles.h"
#include "tests/support/FakeAudioResources.h"
#include "tests/support/ModePlay.h"
#include "tests/support/StagePlay.h"
#include "tools/writers/MapWriter.h"

namespace {

namespace fs = std::filesystem;

enum Phase : std::int32_t {
    STAGE_EYECATCH = 0,
    STAGE = 2,
    NAME_ENTRY = 3,
    NAME_ENTERED = 4,
    ENDING = 5,
};

class MarathonFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        play.WriteShaftWorlds();
        play.game->state = Marathon;
        play.game->EnterMarathonMode();
        play.Tick();  // the loading screen and world 1's start
        ASSERT_EQ(play.game->modePhase, STAGE);
    }
    // Clears the current stage, taking `ms`, and goes on to the next one.
    void ClearAndGoOn(std::uint32_t ms = 0)
    {
        ASSERT_EQ(play.ClearStage(ms), 1);
        if (play.game->modePhase == STAGE_EYECATCH) {
            ASSERT_EQ(play.TickUntilPhase(STAGE, 5), 1);
        }
    }
    // Ticks until the marathon is left; how many ticks that took.
    int TicksToLeave()
    {
        int ticks = 0;
        while (play.game->state == Marathon && ticks < 100) {
            play.Tick();
            ++ticks;
        }
        return ticks;
    }
    void EnterName()
    {
        ASSERT_EQ(play.game->modePhase, NAME_ENTRY);
        play.PressAndRelease(MODE_KEY_DOWN);  // code 0, the space
        play.PressAndRelease(MODE_KEY_RIGHT);
        play.PressAndRelease(MODE_KEY_DOWN);
        play.PressAndRelease(MODE_KEY_LEFT);
        play.PressAndRelease(MODE_KEY_LEFT);  // from code 0 round to the end button
        ASSERT_EQ(play.game->nameEntry.cursor, NAME_END_BUTTON);
        play.Tick({MODE_KEY_DOWN});
        ASSERT_EQ(play.game->modePhase, NAME_ENTERED);
    }
    const ScoreEntry& Ranking(int k) const { return play.game->saveData.ranking[k]; }

    FakeAudioResources sounds;
    AnimationFiles files;
    ModePlay play;
};

TEST_F(MarathonFlow, TotalIncludesTheLostStageAndTheRunRanksAgainstAFreshTable)
{
    const char* const newRecord = "TQ_アナ_clear_newrecord.pg8";
    files.Write(newRecord, 200);
    Game* game = play.game;
    EXPECT_EQ(play.field->bestTime, 1u);
    ASSERT_EQ(play.ClearStage(1000), 1);
    EXPECT_EQ(AnimationLibrary::Instance()->CurrentFrame(newRecord), 0) << "a marathon announces no record";
    ASSERT_EQ(play.TickUntilPhase(STAGE, 5), 1);
    ClearAndGoOn(2000);
    play.field->luck = 0;
    play.field->timeLeft = 1;
    for (int n = 0; n < 100 && play.field->state != PLAY_GAME_OVER; ++n) play.Tick();
    play.field->elapsed[2] = 3000;
    play.PressAndRelease(MODE_KEY_LEFT);
    EXPECT_EQ(game->marathonTotal, 6000u);
    EXPECT_EQ(game->saveData.stageFlags[0][0], STAGE_CLEARED_MARATHON);
    EXPECT_EQ(game->saveData.stageFlags[0][1], STAGE_CLEARED_MARATHON);
    EXPECT_EQ(game->saveData.stageFlags[0][2], 0u);
    EXPECT_FALSE(fs::exists(play.folder.Path() / "dat")) << "a marathon writes no replays";
    for (int s = 0; s < 4; ++s) EXPECT_EQ(game->saveData.stageRecords[s].time, NO_RECORD_TIME);

    EnterName();
    EXPECT_EQ(Ranking(0).time, 6000u);
    EXPECT_EQ(Ranking(0).a, 1u);
    EXPECT_EQ(Ranking(0).b, 3u);
    EXPECT_EQ(Ranking(0).spare, 0u);
    const std::uint32_t name[10] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(Ranking(0).name[k], name[k]) << k;
    EXPECT_EQ(Ranking(1).time, NO_RECORD_TIME);
    EXPECT_EQ(TicksToLeave(), 10);
    EXPECT_EQ(game->state, TitleFadeIn);
    EXPECT_EQ(game->fade, 1.0f);
}

TEST_F(MarathonFlow, RunThatDoesNotRankLeavesAtOnce)
{
    for (ScoreEntry& entry : play.game->saveData.ranking) entry = {{}, 1000, 0, 2, 1};
    EXPECT_EQ(play.LoseStage(), 1);
    EXPECT_EQ(play.game->state, TitleFadeIn);
    EXPECT_EQ(play.game->fade, 1.0f);
    EXPECT_EQ(Ranking(9).time, 1000u);
}

// The next world's stage time adds to what is left, four times over on the
// easiest difficulty; its map is loaded without a loading screen.
TEST_F(MarathonFlow, TimeCarriesIntoTheNextWorld)
{
    WorldMapBuilder second;
    BuildShaft(second, 0, 30.0f);
    second.Write(nullptr, WorldMapFileName(1));
    GameConfig::Instance()->settingsWord = 0x10;
    for (int stage = 0; stage < 3; ++stage) ClearAndGoOn();
    for (int n = 0; n < 2000 && play.field->state != PLAY_STAGE_CLEAR; ++n) play.Tick();
    while (play.field->clearFrame < 75) play.Tick();
    const std::uint32_t left = play.field->timeLeft;
    play.PressAndRelease(MODE_KEY_LEFT);
    EXPECT_EQ(play.game->modePhase, STAGE);
    EXPECT_EQ(play.game->marathonWorld, 1);
    EXPECT_EQ(play.field->world, 1);
    EXPECT_EQ(play.field->stage, 0);
    EXPECT_EQ(play.field->timeLeft, left + 4u * 30000u);
}

// Every completed run: the ending, the extras, the completion word, and a
// place above every run that ended inside a world.
TEST_F(MarathonFlow, CompletedRunPlaysTheEndingAndRanksFirst)
{
    Game* game = play.game;
    for (ScoreEntry& entry : game->saveData.ranking) entry = {{}, 1, 0, 8, 4};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        GameConfig::Instance()->settingsWord = CONFIG_DEFAULT;
        game->saveData.marathonCompleted = 0;
        if (run == 1) {
            game->state = Marathon;
            game->EnterMarathonMode();
            play.Tick();
        }
        for (int stage = 0; stage < 32; ++stage) ClearAndGoOn(100);
        ASSERT_EQ(game->modePhase, ENDING);
        EXPECT_EQ(game->marathonWorld, 8);
        EXPECT_EQ(game->marathonTotal, 3200u);
        EXPECT_EQ(game->saveData.marathonCompleted, COMPLETED);
        EXPECT_EQ(game->fade, 1.0f);
        EXPECT_EQ(play.TickUntilPhase(ENDING + 1, 30), 20);
        EXPECT_EQ(play.TickUntilPhase(ENDING + 2, 100), 62);
        EXPECT_EQ(play.TickUntilPhase(ENDING + 3, 300), 190);
        EXPECT_EQ(play.TickUntilPhase(NAME_ENTRY, 30), 20);
        EXPECT_EQ(GameConfig::Instance()->settingsWord, CONFIG_DEFAULT | CONFIG_EXTRAS_UNLOCKED);
        EnterName();
        EXPECT_EQ(Ranking(run).a, 9u);
        EXPECT_EQ(Ranking(run).b, 5u);
        EXPECT_EQ(Ranking(run).time, 3200u);
        EXPECT_EQ(Ranking(run + 1).a, 8u);
        EXPECT_EQ(TicksToLeave(), 10);
    }
    for (int w = 0; w < 8; ++w) {
        for (int s = 0; s < 4; ++s) EXPECT_EQ(game->saveData.stageFlags[w][s], STAGE_CLEARED_MARATHON);
    }
}

}  // namespace
