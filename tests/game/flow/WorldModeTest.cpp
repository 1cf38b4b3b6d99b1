// World mode's phases: the tutorial's pages and stages on the first entry,
// the world select afterwards, a world's run with its records and the name
// entry, and the ending the first time all eight worlds are cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/animation/AnimationLibrary.h"
#include "engine/audio/MusicManager.h"
#include "game/flow/GameConfig.h"
#include "game/flow/LoadingScreen.h"
#include "tests/support/AnimationFiles.h"
#include "tests/support/FakeAudioResources.h"
#include "tests/support/ModePlay.h"

namespace {

namespace fs = std::filesystem;

// Plays world mode by sending key presses to the game tick by tick and checking the phase it
// reaches. A fresh save goes through tutorial pages and stages to the world select; a save that
// has already entered goes there directly. A chosen world runs stage by stage, and new records
// lead to the name entry, after the ending if that is due. The fixture's helpers build on each
// other: StartWorld needs ToWorldSelect, while NextStage and EnterName need the phase left by the
// stage just finished. Results are read from the save data, the replay files and the fade.
const char* const NEW_RECORD = "TQ_アナ_clear_newrecord.pg8";
const char* const FIRST_TEXT = "TQ_チュートリアル1文章.pg8";

// These are the values of the game's modePhase. Phase 0, the start of the tutorial before its
// first page is loaded, is written as a plain 0, and the steps of the ending are reached as ENDING
// + 1 to ENDING + 3. The enum is unscoped so that it compares directly with the stored integer.
enum Phase : std::int32_t {
    TUTORIAL_EYECATCH = 1,
    FIRST_PAGE = 2,
    SECOND_PAGE = 3,
    TUTORIAL_STAGE = 4,
    TO_WORLD_SELECT = 5,
    WORLD_SELECT = 6,
    LEAVING = 7,
    WORLD_STAGE = 10,
    ENDING = 12,
    NAME_ENTRY = 16,
    NAME_ENTERED = 17,
};

// Looks through the whole list of started music, so a piece counts even if another was started
// after it.
bool MusicStarted(const std::string& name)
{
    const auto& started = MusicManager::Instance()->started;
    return std::find(started.begin(), started.end(), name) != started.end();
}

class WorldModeFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        play.WriteShaftWorlds();
        play.game->state = WorldMode;
    }
    // Enters world mode with the save's progress word as given and ticks on
    // to the world select.
    void ToWorldSelect()
    {
        // A nonzero progress word marks the mode as entered before. With the 0 of a fresh save,
        // EnterWorldMode would begin the tutorial in phase 0 instead.
        play.game->saveData.progress = 1;
        play.game->EnterWorldMode();
        ASSERT_EQ(play.game->modePhase, TO_WORLD_SELECT);
        ASSERT_EQ(play.TickUntilPhase(WORLD_SELECT, 5), 1) << "an empty eyecatch ends at once";
    }
    // From the world select, plays world `world` (0..7) from its first stage.
    void StartWorld(int world)
    {
        // This also sets the progress word back to 1, so a test that needs the progress left by an
        // earlier run cannot start its next world through here.
        ToWorldSelect();
        // From the tutorial in the centre, one step forward is world 1.
        for (int step = 0; step <= world; ++step) play.PressAndRelease(MODE_KEY_RIGHT);
        // Worlds count from 0 here. The loop presses Right world + 1 times, as the first press
        // only leaves the tutorial entry: world 1 takes two presses and ends with the cursor on 1.
        ASSERT_EQ(play.game->worldSelect.head.cursor, world);
        play.PressAndRelease(MODE_KEY_DOWN);
        play.Tick();  // the loading screen and the world's start
        ASSERT_EQ(play.game->modePhase, WORLD_STAGE);
        ASSERT_EQ(play.field->world, world);
    }
    // The next stage's eyecatch, then its play.
    void NextStage() { ASSERT_EQ(play.TickUntilPhase(WORLD_STAGE, 5), 1); }
    // Enters a one-character name at the grid's second place and ends the entry.
    void EnterName()
    {
        ASSERT_EQ(play.game->modePhase, NAME_ENTRY);
        play.PressAndRelease(MODE_KEY_RIGHT);
        play.PressAndRelease(MODE_KEY_DOWN);
        // The grid's second place has code 1, the value the record tests later expect as the first
        // character of the name.
        ASSERT_EQ(play.game->nameEntry.codes.size(), 1u);
        while (play.game->nameEntry.cursor != NAME_END_BUTTON) play.PressAndRelease(MODE_KEY_LEFT);
        // A single tick without the release, because the fade is checked on the very tick that
        // ends the entry. One more tick would already have moved it on from 0.5.
        play.Tick({MODE_KEY_DOWN});
        ASSERT_EQ(play.game->modePhase, NAME_ENTERED);
        EXPECT_EQ(play.game->fade, 0.5f);
    }
    const ScoreEntry& Record(int world, int stage) const
    {
        // Records lie in one flat array with four stages to a world, both counted from 0: world 1,
        // stage 2 is entry 6.
        return play.game->saveData.stageRecords[world * 4 + stage];
    }

    // Members are built in this order and destroyed in reverse, so the fake audio and the
    // animation files exist for as long as the game in play does.
    FakeAudioResources sounds;
    AnimationFiles files;
    ModePlay play;
};

TEST_F(WorldModeFlow, FirstEntryRunsTheTutorialThenOpensTheWorldSelect)
{
    // Only the first page's text gets a file here, so only that page makes decide wait. The later
    // pages turn at the first press.
    files.Write(FIRST_TEXT, 30);
    Game* game = play.game;
    // From the title menu's first item.
    game->state = TitleMenu;
    play.PressAndRelease(MODE_KEY_DOWN);
    ASSERT_EQ(game->state, MenuDecided);
    for (int n = 0; n < 30 && game->state == MenuDecided; ++n) play.Tick();
    ASSERT_EQ(game->state, WorldMode);
    EXPECT_EQ(game->modePhase, 0) << "a fresh save starts with the tutorial";
    EXPECT_EQ(game->saveData.progress, PROGRESS_WORLD_MODE_ENTERED);

    play.Tick();  // the loading screen, then the first page
    EXPECT_EQ(game->modePhase, FIRST_PAGE);
    // The tutorial plays as world -1, but its cleared stages are kept in row 8 of the stage flags,
    // behind the eight worlds.
    EXPECT_EQ(play.field->world, -1);
    EXPECT_EQ(game->tutorialPicture, "TQ_チュートリアル1.pg8");
    EXPECT_EQ(game->tutorialText, FIRST_TEXT);
    EXPECT_TRUE(MusicStarted("staywhite.ogg"));

    // Decide does nothing while the text is still being typed.
    play.PressAndRelease(MODE_KEY_DOWN);
    EXPECT_EQ(game->modePhase, FIRST_PAGE);
    // Shows that the press above really came while the text was running. Without this, the
    // unchanged page would prove nothing.
    ASSERT_FALSE(AnimationLibrary::Instance()->IsAtEnd(FIRST_TEXT));
    for (int n = 0; n < 100 && !AnimationLibrary::Instance()->IsAtEnd(FIRST_TEXT); ++n) play.Tick();
    play.PressAndRelease(MODE_KEY_DOWN);
    EXPECT_EQ(game->modePhase, SECOND_PAGE);
    EXPECT_EQ(game->tutorialText, "TQ_チュートリアル2文章.pg8");

    // Two pages before each of the four stages.
    for (int stage = 0; stage < 4; ++stage) {
        SCOPED_TRACE(stage);
        // The first stage's opening page was already turned above. Later stages begin with an
        // eyecatch that ends after one tick.
        if (stage > 0) {
            ASSERT_EQ(game->modePhase, TUTORIAL_EYECATCH);
            play.Tick();
            ASSERT_EQ(game->modePhase, FIRST_PAGE);
            // Pages count from 0 but pictures from 1: stage 1 starts on page 2, which is picture
            // 3, and its second page shows picture 4.
            EXPECT_EQ(game->tutorialPage, 2 * stage);
            play.PressAndRelease(MODE_KEY_DOWN);
        }
        ASSERT_EQ(game->modePhase, SECOND_PAGE);
        EXPECT_EQ(game->tutorialPicture, "TQ_チュートリアル" + std::to_string(2 * stage + 2) + ".pg8");
        // The phase changes on the press itself, and the stage is loaded by the following tick.
        play.Tick({MODE_KEY_DOWN});
        ASSERT_EQ(game->modePhase, TUTORIAL_STAGE);
        EXPECT_TRUE(MusicManager::Instance()->started.empty());
        play.Tick();
        EXPECT_EQ(play.field->stage, stage);
        EXPECT_EQ(play.ClearStage(), 1);
        EXPECT_EQ(game->saveData.stageFlags[8][stage], STAGE_CLEARED_WORLD_MODE);
    }
    EXPECT_EQ(game->modePhase, TO_WORLD_SELECT);
    play.Tick();
    EXPECT_EQ(game->modePhase, WORLD_SELECT);
    EXPECT_EQ(game->worldSelect.head.cursor, TUTORIAL_ENTRY);
    EXPECT_EQ(game->worldSelect.head.worldWords[TUTORIAL_ENTRY], WORLD_CLEARED_IN_WORLD_MODE);
    EXPECT_TRUE(MusicStarted("whitedelta.ogg"));
    EXPECT_FALSE(fs::exists(play.folder.Path() / "dat")) << "the tutorial keeps no records";
    // Clearing the tutorial must not mark a first stage as cleared in any real world.
    for (int w = 0; w < 8; ++w) EXPECT_EQ(game->saveData.stageFlags[w][0], 0u);
}

TEST_F(WorldModeFlow, SecondEntryOpensTheWorldSelectAndItsTutorialEntryRunsTheTutorialAgain)
{
    ToWorldSelect();
    play.PressAndRelease(MODE_KEY_DOWN);  // the centre entry
    // Choosing the centre entry goes back to phase 0 and page 0, the same start as on a fresh
    // save.
    EXPECT_EQ(play.game->modePhase, 0);
    EXPECT_EQ(play.game->tutorialPage, 0);
    play.Tick();
    EXPECT_EQ(play.game->modePhase, FIRST_PAGE);
    EXPECT_EQ(play.game->tutorialPicture, "TQ_チュートリアル1.pg8");
}

TEST_F(WorldModeFlow, LostTutorialStageGoesStraightToTheWorldSelect)
{
    // The progress word is left untouched, so the mode begins with the tutorial. With no text file
    // written, its two pages turn at once.
    play.game->EnterWorldMode();
    play.Tick();
    play.PressAndRelease(MODE_KEY_DOWN);
    play.Tick({MODE_KEY_DOWN});
    ASSERT_EQ(play.game->modePhase, TUTORIAL_STAGE);
    EXPECT_EQ(play.LoseStage(), 1);
    EXPECT_EQ(play.game->modePhase, WORLD_SELECT);
}

// Each stage compares with its own stored best; only the beaten one is
// announced, replayed and stored, and gets the name entered after the run.
TEST_F(WorldModeFlow, RecordsOnlyWhereBeaten)
{
    // The announcement needs a long animation so that its current frame tells whether it ran: 0
    // means it never started, more than 70 that it played.
    files.Write(NEW_RECORD, 200);
    // Stage 0 is cleared in 50000 against 40000 and sets no record; stage 1 takes 55000 against
    // 60000 and does. Stage 2 has no stored time and is lost, so it must stay without one.
    play.game->saveData.stageRecords[1 * 4 + 0].time = 40000;
    play.game->saveData.stageRecords[1 * 4 + 1].time = 60000;
    StartWorld(1);
    EXPECT_EQ(play.field->bestTime, 40000u);
    EXPECT_EQ(play.ClearStage(50000), 1);
    EXPECT_EQ(AnimationLibrary::Instance()->CurrentFrame(NEW_RECORD), 0) << "no record: no announcement";
    EXPECT_EQ(play.game->saveData.stageFlags[1][0], STAGE_CLEARED_WORLD_MODE);
    NextStage();
    EXPECT_EQ(play.field->bestTime, 60000u);
    EXPECT_EQ(play.ClearStage(55000), 1);
    EXPECT_GT(AnimationLibrary::Instance()->CurrentFrame(NEW_RECORD), 70);
    NextStage();
    EXPECT_EQ(play.field->bestTime, NO_RECORD_TIME);
    EXPECT_EQ(play.LoseStage(), 1);

    // Replay names count worlds and stages from 1, so world 1, stage 1 is stored as world2_2.rep.
    EXPECT_FALSE(fs::exists(play.folder.Path() / "dat" / "world2_1.rep"));
    EXPECT_TRUE(fs::exists(play.folder.Path() / "dat" / "world2_2.rep"));
    EXPECT_EQ(Record(1, 0).time, 40000u);
    EXPECT_EQ(Record(1, 1).time, 55000u);
    EXPECT_EQ(Record(1, 2).time, NO_RECORD_TIME);
    EXPECT_EQ(play.game->saveData.stageFlags[1][2], 0u);
    EnterName();
    EXPECT_EQ(Record(1, 1).name[0], 1u);
    for (int k = 1; k < 10; ++k) EXPECT_EQ(Record(1, 1).name[k], 0u);
    EXPECT_EQ(Record(1, 0).name[0], 0u);

    // A black screen, the eyecatch, and the world select again.
    EXPECT_EQ(play.TickUntilPhase(TO_WORLD_SELECT, 30), 10);
    // The fade goes on from the 0.5 left by the name entry and reaches 1 in ten ticks, 0.05 a
    // tick.
    EXPECT_EQ(play.game->fade, 1.0f);
    play.Tick();
    EXPECT_EQ(play.game->modePhase, WORLD_SELECT);
}

TEST_F(WorldModeFlow, GameOverAfterTwoRecordsNamesBoth)
{
    StartWorld(4);
    EXPECT_EQ(play.ClearStage(), 1);
    NextStage();
    EXPECT_EQ(play.ClearStage(), 1);
    NextStage();
    EXPECT_EQ(play.LoseStage(), 1);
    // The save has no times yet, so each clear is a record. The list collects them over the run,
    // and the one name entered below goes to both.
    EXPECT_EQ(play.game->newRecords.size(), 2u);
    EXPECT_EQ(play.game->nameEntry.background, "") << "the shaft maps have no cover picture";
    EnterName();
    EXPECT_EQ(Record(4, 0).name[0], 1u);
    EXPECT_EQ(Record(4, 1).name[0], 1u);
    EXPECT_EQ(Record(4, 2).name[0], 0u);
    EXPECT_LT(Record(4, 0).time, NO_RECORD_TIME);
    EXPECT_TRUE(fs::exists(play.folder.Path() / "dat" / "world5_1.rep"));
    EXPECT_TRUE(fs::exists(play.folder.Path() / "dat" / "world5_2.rep"));
}

TEST_F(WorldModeFlow, RunWithoutRecordsSkipsTheNameEntry)
{
    // A best time of 1 on every stage leaves nothing for the clear to beat.
    for (int s = 0; s < 4; ++s) play.game->saveData.stageRecords[3 * 4 + s].time = 1;
    StartWorld(3);
    EXPECT_EQ(play.ClearStage(), 1);
    NextStage();
    EXPECT_EQ(play.LoseStage(), 1);
    EXPECT_EQ(play.game->modePhase, TO_WORLD_SELECT);
    EXPECT_TRUE(play.game->newRecords.empty());
}

// The last of the eight worlds cleared for the first time: the ending, the
// extras unlocked, then the run's records; later clears show no ending.
TEST_F(WorldModeFlow, EndingPlaysOnceWhenAllWorldsAreClearedFirst)
{
    Game* game = play.game;
    // The flag of a world's last stage, index 3, counts the world as cleared. Worlds 0 to 6 are
    // marked that way, so the run through world 7 completes the set.
    for (int w = 0; w < 7; ++w) game->saveData.stageFlags[w][3] = STAGE_CLEARED_WORLD_MODE;
    GameConfig::Instance()->settingsWord = CONFIG_DEFAULT;
    StartWorld(7);
    for (int stage = 0; stage < 4; ++stage) {
        if (stage > 0) NextStage();
        EXPECT_EQ(play.ClearStage(), 1);
    }
    ASSERT_EQ(game->modePhase, ENDING);
    EXPECT_EQ(game->fade, 1.0f);
    EXPECT_EQ(game->saveData.worldModeCompleted, COMPLETED);
    EXPECT_EQ(game->saveData.progress & PROGRESS_ENDING_SHOWN, PROGRESS_ENDING_SHOWN);

    EXPECT_EQ(play.TickUntilPhase(ENDING + 1, 30), 20) << "the fade from black";
    // The next two waits follow from this tick: 59 + 62 = 121 and 121 + 190 = 311.
    EXPECT_EQ(game->endingTick, 59u);
    EXPECT_EQ(play.TickUntilPhase(ENDING + 2, 100), 62) << "the shatter until tick 121";
    EXPECT_EQ(play.TickUntilPhase(ENDING + 3, 300), 190) << "the congratulations until tick 311";
    // The extras are still locked after the congratulations. They open only once the fade to black
    // is over, as the check after the next wait shows.
    EXPECT_EQ(GameConfig::Instance()->settingsWord & CONFIG_EXTRAS_UNLOCKED, 0u);
    EXPECT_EQ(play.TickUntilPhase(NAME_ENTRY, 30), 20) << "the fade to black, then the records";
    EXPECT_EQ(GameConfig::Instance()->settingsWord, CONFIG_DEFAULT | CONFIG_EXTRAS_UNLOCKED);
    EXPECT_EQ(game->newRecords.size(), 4u);
    EnterName();
    // Ten ticks finish the fade from 0.5 to 1, and one more passes the empty eyecatch.
    ASSERT_EQ(play.TickUntilPhase(WORLD_SELECT, 30), 11);

    // World 1 cleared again: no ending.
    play.PressAndRelease(MODE_KEY_RIGHT);
    // The world is chosen by hand because StartWorld would reset the progress word, and with it
    // the note that the ending has been shown.
    play.PressAndRelease(MODE_KEY_DOWN);
    play.Tick();
    for (int stage = 0; stage < 4; ++stage) {
        if (stage > 0) NextStage();
        EXPECT_EQ(play.ClearStage(), 1);
    }
    EXPECT_EQ(game->modePhase, NAME_ENTRY);
}

TEST_F(WorldModeFlow, CancellingTheWorldSelectReturnsToTheTitle)
{
    ToWorldSelect();
    play.Tick({MODE_KEY_UP});
    EXPECT_EQ(play.game->modePhase, WORLD_SELECT) << "cancel answers on the release";
    play.Tick();
    EXPECT_EQ(play.game->modePhase, LEAVING);
    EXPECT_EQ(play.game->fade, 0.0f);
    // Starts at 1 for the release tick that began the leaving. The fade from 0 to 1 takes the
    // other 20.
    int ticks = 1;
    while (play.game->state == WorldMode && ticks < 40) {
        play.Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 21);
    EXPECT_EQ(play.game->state, TitleFadeIn);
    EXPECT_EQ(play.game->fade, 1.0f);
}

}  // namespace
