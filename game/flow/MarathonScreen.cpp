// Marathon: the eight worlds in one run with the time left carried over,
// the run's total time, the ranking, and the ending after every completed run.
#include <algorithm>

#include "engine/animation/AnimationLibrary.h"
#include "engine/graphics/Graphics.h"
#include "engine/input/FrameTimer.h"
#include "game/flow/Game.h"
#include "game/flow/LoadingScreen.h"
#include "game/play/PlayField.h"

namespace {

const char* const MARATHON_ENDING_FIRST_PICTURE = "tq_cg1101.png";
const char* const MARATHON_ENDING_SECOND_PICTURE = "tq_cg1102.png";
constexpr std::int32_t WORLDS = 8;
// The ending takes four phases, 5 to 8, in the same modePhase as the values below, so a phase
// added to the enum must stay clear of them.
constexpr std::int32_t ENDING_FIRST_PHASE = 5;
// No stage time is below it: a marathon shows no new record and writes no replay.
constexpr std::uint32_t MARATHON_BEST_TIME = 1;

enum MarathonPhase : std::int32_t {
    STAGE_EYECATCH = 0,
    LOAD_RUN = 1,
    STAGE = 2,
    NAME_ENTRY = 3,
    NAME_ENTERED = 4,
};

AnimationLibrary* Animations() { return AnimationLibrary::Instance(); }

}  // namespace

void Game::EnterMarathonMode()
{
    modePhase = LOAD_RUN;
    Animations()->Start(EYECATCH_ANIMATION);
    marathonWorld = 0;
    marathonTotal = 0;
}

// 1 when the run does not rank: the marathon is left at once.
int Game::FinishMarathonRun()
{
    if (QualifiesForRanking() == 0) return 1;
    modePhase = NAME_ENTRY;
    nameEntry.Enter(PlayField::Instance()->mapHeader.imageNames[MAP_COVER_PICTURE]);
    return 0;
}

void Game::UpdateMarathonStage()
{
    PlayField* field = PlayField::Instance();
    // Time and flag are taken before AdvanceStage is called, so both belong to the stage just
    // finished. The clamp keeps the index inside the stage range.
    const std::uint32_t stageTime = field->elapsed[std::clamp(field->stage, 0, STAGES_PER_WORLD - 1)];
    if (field->world >= 0 && field->world < WORLDS) {
        saveData.stageFlags[field->world][std::clamp(field->stage, 0, STAGES_PER_WORLD - 1)] |= STAGE_CLEARED_MARATHON;
    }
    marathonTotal += stageTime;
    // 0 means the same world goes on with another stage, which follows the eyecatch; otherwise the
    // world is done.
    if (field->AdvanceStage() == 0) {
        Animations()->Start(EYECATCH_ANIMATION);
        modePhase = STAGE_EYECATCH;
        return;
    }
    marathonWorld += 1;
    // Finishing world 6 gives 7, so the last world starts; finishing 7 gives 8 and goes on to the
    // ending. modePhase stays at STAGE for a new world, so no eyecatch comes between.
    if (marathonWorld < WORLDS) {
        // The next world's map comes without a loading screen.
        field->StartNextWorld(LiveStartArgs(marathonWorld));
        FrameTimer::Instance()->Reset();
        ResetFrameClock();
        return;
    }
    modePhase = ENDING_FIRST_PHASE;
    fade = 1.0f;
    endingShatter.StartFullScreen(MARATHON_ENDING_FIRST_PICTURE);
    ResetFrameClock();
    FrameTimer::Instance()->Reset();
    // A run lost on the way does not get here, so it leaves this mark as it was.
    saveData.marathonCompleted = COMPLETED;
}

int Game::UpdateMarathonMode()
{
    PlayField* field = PlayField::Instance();
    switch (modePhase) {
    case STAGE_EYECATCH:
        if (StepEyecatch()) modePhase = STAGE;
        break;
    case LOAD_RUN:
        Animations()->Start(EYECATCH_ANIMATION);
        RunLoadingScreen();
        // Changed only after the loading screen has returned: until then the second thread draws
        // through Game::Draw, and LOAD_RUN is a phase that shows the eyecatch.
        modePhase = STAGE;
        field->StartWorld(LiveStartArgs(marathonWorld));
        FrameTimer::Instance()->Reset();
        ResetFrameClock();
        field->bestTime = MARATHON_BEST_TIME;
        break;
    case STAGE: {
        const int result = field->Update();
        if (result == 1) {
            // The lost stage's time counts too.
            marathonTotal += field->elapsed[std::clamp(field->stage, 0, STAGES_PER_WORLD - 1)];
            return FinishMarathonRun();
        }
        if (result == 3) UpdateMarathonStage();
        break;
    }
    case NAME_ENTRY:
        if (nameEntry.Update() != 0) {
            InsertRankingEntry();
            // Starting half dark, the fade needs about ten ticks of 0.05 instead of about twenty.
            // The phase changes in the same tick, so the ranking entry is inserted once.
            fade = 0.5f;
            modePhase = NAME_ENTERED;
        }
        break;
    case NAME_ENTERED:
        if (FadeToBlack(&fade)) return 1;
        break;
    default:
        // After the last ending phase the run is ranked just as a lost one is: name entry if it
        // qualifies, otherwise out of the mode.
        if (modePhase >= ENDING_FIRST_PHASE && modePhase < ENDING_FIRST_PHASE + 4 && UpdateEnding(ENDING_FIRST_PHASE)) {
            return FinishMarathonRun();
        }
        break;
    }
    return 0;
}

void Game::DrawMarathonMode()
{
    switch (modePhase) {
    case STAGE_EYECATCH:
    case LOAD_RUN: Animations()->DrawCurrent(EYECATCH_ANIMATION, nullptr, 1.0f); break;
    case STAGE: PlayField::Instance()->Draw(); break;
    case NAME_ENTRY: nameEntry.Draw(); break;
    case NAME_ENTERED:
        // The order matters: the name screen lies over the field, and the black rectangle comes
        // last so that it darkens both.
        PlayField::Instance()->Draw();
        nameEntry.Draw();
        Graphics::Instance()->sprites.FillRect(nullptr, fade, 0);
        break;
    default: DrawEndingPhase(ENDING_FIRST_PHASE, MARATHON_ENDING_FIRST_PICTURE, MARATHON_ENDING_SECOND_PICTURE); break;
    }
}

void Game::DrawMarathonModeEnding() { DrawEnding(MARATHON_ENDING_FIRST_PICTURE, MARATHON_ENDING_SECOND_PICTURE); }
