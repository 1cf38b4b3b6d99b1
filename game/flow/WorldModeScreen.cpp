// World mode: the tutorial the first time, then the world select, the four
// stages of the chosen world, the best times with a name for the new
// records, and the ending the first time all eight worlds are cleared.
#include <algorithm>

#include "engine/animation/AnimationLibrary.h"
#include "engine/audio/MusicManager.h"
#include "engine/graphics/Graphics.h"
#include "engine/input/Controls.h"
#include "engine/input/FrameTimer.h"
#include "game/flow/Game.h"
#include "game/flow/LoadingScreen.h"
#include "game/play/PlayField.h"

namespace {

struct TutorialPage {
    const char* picture;
    const char* text;
};

// Two pages before each of the tutorial's four stages.
constexpr std::int32_t TUTORIAL_PAGES = 8;
// tutorialPage runs through this table, so stage n (from 0) is introduced by entries 2n and 2n +
// 1: the third stage by entries 4 and 5.
const TutorialPage TUTORIAL[TUTORIAL_PAGES] = {
    {"TQ_チュートリアル1.pg8", "TQ_チュートリアル1文章.pg8"}, {"TQ_チュートリアル2.pg8", "TQ_チュートリアル2文章.pg8"},
    {"TQ_チュートリアル3.pg8", "TQ_チュートリアル3文章.pg8"}, {"TQ_チュートリアル4.pg8", "TQ_チュートリアル4文章.pg8"},
    {"TQ_チュートリアル5.pg8", "TQ_チュートリアル5文章.pg8"}, {"TQ_チュートリアル6.pg8", "TQ_チュートリアル6文章.pg8"},
    {"TQ_チュートリアル7.pg8", "TQ_チュートリアル7文章.pg8"}, {"TQ_チュートリアル8.pg8", "TQ_チュートリアル8文章.pg8"},
};
const char* const TUTORIAL_BACKGROUND = "TQ_チュートリアル背景.pg8";
const char* const TUTORIAL_MUSIC = "staywhite.ogg";
const char* const WORLD_ENDING_FIRST_PICTURE = "tq_cg1001.png";
const char* const WORLD_ENDING_SECOND_PICTURE = "tq_cg1002.png";

// The tutorial is the play field's world -1; its flags are kept as world 8.
constexpr std::int32_t TUTORIAL_WORLD = -1;
// The row of saveData.stageFlags after the eight worlds' rows 0 to 7, since world -1 can't index
// it itself.
constexpr std::int32_t TUTORIAL_FLAGS_WORLD = 8;
constexpr std::int32_t WORLDS = 8;
// The ending takes the four phases 12 to 15, which have no names in WorldModePhase and reach
// UpdateEnding through the default case. A new phase must keep clear of them.
constexpr std::int32_t ENDING_FIRST_PHASE = 12;

enum WorldModePhase : std::int32_t {
    LOAD_TUTORIAL = 0,
    TUTORIAL_EYECATCH = 1,
    TUTORIAL_FIRST_PAGE = 2,
    TUTORIAL_SECOND_PAGE = 3,
    TUTORIAL_STAGE = 4,
    TO_WORLD_SELECT = 5,
    WORLD_SELECT = 6,
    LEAVING = 7,
    LOAD_WORLD = 8,
    STAGE_EYECATCH = 9,
    WORLD_STAGE = 10,
    NAME_ENTRY = 16,
    NAME_ENTERED = 17,
};

AnimationLibrary* Animations() { return AnimationLibrary::Instance(); }

void DrawEyecatch() { Animations()->DrawCurrent(EYECATCH_ANIMATION, nullptr, 1.0f); }

void DrawBlack(float alpha) { Graphics::Instance()->sprites.FillRect(nullptr, alpha, 0); }

}  // namespace

void Game::EnterWorldMode()
{
    // Progress must be read before the next line sets a bit in it, or the tutorial would never be
    // chosen.
    modePhase = saveData.progress == 0 ? LOAD_TUTORIAL : TO_WORLD_SELECT;
    saveData.progress |= PROGRESS_WORLD_MODE_ENTERED;
    tutorialPage = 0;
    Animations()->Start(EYECATCH_ANIMATION);
}

// Returns 1 once the eyecatch has reached its end, otherwise moves it on one frame and returns 0.
// It doesn't restart the animation, so the code that leads to an eyecatch phase has to have called
// Start first; a finished one would end the phase at once.
int Game::StepEyecatch()
{
    if (Animations()->IsAtEnd(EYECATCH_ANIMATION)) return 1;
    Animations()->Advance(EYECATCH_ANIMATION, 1);
    return 0;
}

// The names are kept in members because the later update and draw calls look the animations up by
// them. A page outside 0 to 7 is clamped to the nearest one.
void Game::ShowTutorialPage(std::int32_t page)
{
    const TutorialPage& shown = TUTORIAL[std::clamp(page, 0, TUTORIAL_PAGES - 1)];
    tutorialPicture = shown.picture;
    tutorialText = shown.text;
    for (const std::string* name : {&tutorialPicture, &tutorialText}) {
        Animations()->Start(*name);
        Animations()->SetLoop(*name, 1);
    }
    Animations()->SkipIntro(tutorialText);
}

void Game::StartTutorialPage(std::int32_t page)
{
    // Only page 0 starts the world. Later pages find the field already moved on by AdvanceStage in
    // UpdateTutorialStage.
    if (page == 0) PlayField::Instance()->StartWorld(LiveStartArgs(TUTORIAL_WORLD));
    ShowTutorialPage(page);
    MusicManager::Instance()->Play(TUTORIAL_MUSIC);
    modePhase = TUTORIAL_FIRST_PAGE;
}

// A page turns once its text has been typed out and decide is pressed.
void Game::UpdateTutorialPage()
{
    const bool turn = Animations()->IsAtEnd(tutorialText) && (Controls::Instance()->DecideState() & PRESS_DOWN);
    if (turn && modePhase == TUTORIAL_FIRST_PAGE) {
        tutorialPage += 1;
        ShowTutorialPage(tutorialPage);
        modePhase = TUTORIAL_SECOND_PAGE;
    } else if (turn) {
        MusicManager::Instance()->StopAll();
        modePhase = TUTORIAL_STAGE;
        // The eyecatch isn't drawn during the stage. It is started here because
        // UpdateTutorialStage goes to an eyecatch phase without starting it.
        Animations()->Start(EYECATCH_ANIMATION);
        PreloadPlayAnimations();
    }
    // After the first page's turn these names are already those of the second page, so the new
    // page gets its first step in the same call.
    Animations()->StepShown(tutorialPicture);
    Animations()->RunScript(tutorialText);
}

void Game::UpdateTutorialStage()
{
    PlayField* field = PlayField::Instance();
    const int result = field->Update();
    if (result == 1) {
        // A lost tutorial stage goes back to the world select as it was.
        modePhase = WORLD_SELECT;
    } else if (result == 3) {
        const std::int32_t w = field->world >= 0 && field->world < WORLDS ? field->world : TUTORIAL_FLAGS_WORLD;
        // The flag is set before AdvanceStage, as that moves the field on to the next stage and
        // field->stage with it.
        saveData.stageFlags[w][std::clamp(field->stage, 0, STAGES_PER_WORLD - 1)] |= STAGE_CLEARED_WORLD_MODE;
        tutorialPage += 1;
        field->AdvanceStage();
        // Clearing the first stage takes tutorialPage from 1 to 2 and shows the eyecatch; clearing
        // the fourth takes it from 7 to 8, past the last page, and ends the tutorial.
        modePhase = tutorialPage > TUTORIAL_PAGES - 1 ? TO_WORLD_SELECT : TUTORIAL_EYECATCH;
    }
}

// A world stage is a record when it beats the stored best time of that stage.
void Game::UseStageBestTime()
{
    PlayField* field = PlayField::Instance();
    if (field->world < 0 || field->world >= WORLDS || field->stage < 0 || field->stage >= STAGES_PER_WORLD) return;
    // Records lie in one flat array, world after world: with four stages each, world 2's stage 3
    // is record 2 * 4 + 3 = 11. The check above keeps the tutorial's world -1 from giving a
    // negative index.
    field->SetBestTime(saveData.stageRecords[field->world * STAGES_PER_WORLD + field->stage].time);
}

void Game::UpdateWorldStage()
{
    PlayField* field = PlayField::Instance();
    const int result = field->Update();
    if (result == 1) {
        FinishWorldRun();
        return;
    }
    if (result != 3) return;
    if (field->world >= 0 && field->world < WORLDS) {
        saveData.stageFlags[field->world][std::clamp(field->stage, 0, STAGES_PER_WORLD - 1)] |=
            STAGE_CLEARED_WORLD_MODE;
    }
    // Zero means the world has another stage. UseStageBestTime has to follow, as it reads the
    // stage AdvanceStage has just set.
    if (field->AdvanceStage() == 0) {
        UseStageBestTime();
        Animations()->Start(EYECATCH_ANIMATION);
        modePhase = STAGE_EYECATCH;
        return;
    }
    // The flag of the stage just won is already in saveData, so the run that completes the last
    // world is counted here. The records of this run wait until the ending is over, when
    // UpdateWorldMode calls FinishWorldRun.
    if ((saveData.progress & PROGRESS_ENDING_SHOWN) == 0 && AreAllWorldsCleared()) {
        saveData.progress |= PROGRESS_ENDING_SHOWN;
        saveData.worldModeCompleted = COMPLETED;
        modePhase = ENDING_FIRST_PHASE;
        fade = 1.0f;
        endingShatter.StartFullScreen(WORLD_ENDING_FIRST_PICTURE);
        ResetFrameClock();
        FrameTimer::Instance()->Reset();
    } else {
        FinishWorldRun();
    }
}

// The records of every stage the run cleared, also when a later one was lost.
void Game::FinishWorldRun()
{
    if (UpdateStageBestTimes() > 0) {
        modePhase = NAME_ENTRY;
        nameEntry.Enter(PlayField::Instance()->mapHeader.imageNames[MAP_COVER_PICTURE]);
    } else {
        Animations()->Start(EYECATCH_ANIMATION);
        modePhase = TO_WORLD_SELECT;
    }
}

// Returns 1 when the fade after a cancelled world select is complete, and 0 in every other case.
// Each call handles one phase; a phase set during it takes effect on the next call.
int Game::UpdateWorldMode()
{
    switch (modePhase) {
    case LOAD_TUTORIAL:
        Animations()->Start(EYECATCH_ANIMATION);
        RunLoadingScreen();
        StartTutorialPage(tutorialPage);
        break;
    case TUTORIAL_EYECATCH:
        if (StepEyecatch()) StartTutorialPage(tutorialPage);
        else animFrame = static_cast<std::uint32_t>(Animations()->CurrentFrame(EYECATCH_ANIMATION));
        break;
    case TUTORIAL_FIRST_PAGE:
    case TUTORIAL_SECOND_PAGE: UpdateTutorialPage(); break;
    case TUTORIAL_STAGE: UpdateTutorialStage(); break;
    case TO_WORLD_SELECT:
        if (StepEyecatch()) {
            modePhase = WORLD_SELECT;
            // Enter zeroes the progress words and flags, so LoadProgress must come after it or the
            // cleared marks would vanish.
            worldSelect.Enter();
            worldSelect.LoadProgress(saveData);
        } else {
            animFrame = static_cast<std::uint32_t>(Animations()->CurrentFrame(EYECATCH_ANIMATION));
        }
        break;
    case WORLD_SELECT: {
        const int chosen = worldSelect.Update();
        if (chosen > 0 && worldSelect.head.cursor == TUTORIAL_ENTRY) {
            modePhase = LOAD_TUTORIAL;
            tutorialPage = 0;
        } else if (chosen > 0) {
            modePhase = LOAD_WORLD;
        } else if (chosen < 0) {
            modePhase = LEAVING;
            fade = 0.0f;
        }
        break;
    }
    case LEAVING:
        if (FadeToBlack(&fade)) return 1;
        break;
    case LOAD_WORLD:
        Animations()->Start(EYECATCH_ANIMATION);
        RunLoadingScreen();
        modePhase = WORLD_STAGE;
        // Cursor values 0 to 7 are the field's world numbers. StartWorld comes before
        // UseStageBestTime, which reads the world and stage it sets.
        PlayField::Instance()->StartWorld(LiveStartArgs(worldSelect.head.cursor));
        UseStageBestTime();
        FrameTimer::Instance()->Reset();
        ResetFrameClock();
        break;
    case STAGE_EYECATCH:
        if (StepEyecatch()) modePhase = WORLD_STAGE;
        break;
    case WORLD_STAGE: UpdateWorldStage(); break;
    case NAME_ENTRY:
        if (nameEntry.Update() != 0) {
            StoreNameInNewRecords();
            fade = 0.5f;
            modePhase = NAME_ENTERED;
        }
        break;
    case NAME_ENTERED:
        if (FadeToBlack(&fade)) {
            Animations()->Start(EYECATCH_ANIMATION);
            modePhase = TO_WORLD_SELECT;
        }
        break;
    default:
        if (modePhase >= ENDING_FIRST_PHASE && modePhase < ENDING_FIRST_PHASE + 4 && UpdateEnding(ENDING_FIRST_PHASE)) {
            FinishWorldRun();
        }
        break;
    }
    return 0;
}

void Game::DrawWorldMode()
{
    switch (modePhase) {
    case LOAD_TUTORIAL:
    case TUTORIAL_EYECATCH:
    case TO_WORLD_SELECT:
    case LOAD_WORLD:
    case STAGE_EYECATCH: DrawEyecatch(); break;
    case TUTORIAL_FIRST_PAGE:
    case TUTORIAL_SECOND_PAGE:
        Animations()->DrawFrame(TUTORIAL_BACKGROUND, static_cast<std::int32_t>(tickCount), nullptr, 1.0f);
        Animations()->DrawCurrent(tutorialPicture, nullptr, 1.0f);
        Animations()->DrawScript(tutorialText);
        break;
    case TUTORIAL_STAGE:
    case WORLD_STAGE: PlayField::Instance()->Draw(); break;
    case WORLD_SELECT: worldSelect.Draw(); break;
    case LEAVING:
        worldSelect.Draw();
        DrawBlack(fade);
        break;
    case NAME_ENTRY: nameEntry.Draw(); break;
    case NAME_ENTERED:
        PlayField::Instance()->Draw();
        nameEntry.Draw();
        DrawBlack(fade);
        break;
    default: DrawEndingPhase(ENDING_FIRST_PHASE, WORLD_ENDING_FIRST_PICTURE, WORLD_ENDING_SECOND_PICTURE); break;
    }
}

void Game::DrawWorldModeEnding() { DrawEnding(WORLD_ENDING_FIRST_PICTURE, WORLD_ENDING_SECOND_PICTURE); }
