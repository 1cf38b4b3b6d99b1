// The game object: the screen flow of the whole program at a fixed 34 ms
// tick, the save data, the sub-screens and the attract replay.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "game/effects/PictureShatter.h"
#include "game/flow/CgGallery.h"
#include "game/flow/MenuSounds.h"
#include "game/flow/NameEntryScreen.h"
#include "game/flow/Replay.h"
#include "game/flow/SaveData.h"
#include "game/flow/WorldSelectMenu.h"

struct TextureEntry;

enum GameState : std::int32_t {
    CreditLogo = 1,
    TitleOpening = 2,
    TitleFadeIn = 3,
    TitleMenu = 4,
    MenuDecided = 5,
    TitleFadeOut = 6,
    WorldMode = 7,
    Marathon = 8,
    Gallery = 9,
    Settings = 10,
    DemoStart = 11,
    DemoPlay = 12,
    DemoFadeOut = 13,
    Records = 14,
    Quit = 15,
};

// Logic ticks are scheduled this far apart.
constexpr std::uint32_t FRAME_INTERVAL_MS = 34;
// Every screen fade moves this much a tick.
constexpr float FADE_STEP = 0.05f;

// One tick of a fade to black: true once it has passed 1 (left at 1).
inline bool FadeToBlack(float* fade)
{
    *fade += FADE_STEP;
    if (*fade <= 1.0f) return false;
    *fade = 1.0f;
    return true;
}

// One tick of a fade from black: true once it has passed 0 (left at 0).
inline bool FadeFromBlack(float* fade)
{
    *fade -= FADE_STEP;
    if (*fade >= 0.0f) return false;
    *fade = 0.0f;
    return true;
}

class Game {
public:
    static Game* Instance();
    static void DestroyInstance();

    void Begin();
    // One frame step: 0 to quit, else 1.
    int Step();
    // One logic tick: 0 in Quit, else 1.
    int Update();
    // 0 when the device cannot draw.
    int Draw();
    void ResetFrameClock();

    // Save data and records.
    int LoadFromFile();
    void ResetSaveData();
    void SaveToFile();
    int UpdateStageBestTimes();
    void StoreNameInNewRecords();
    int AreAllWorldsCleared();
    int QualifiesForRanking();
    void InsertRankingEntry();

    // Title menu and records screen.
    void DrawTitleMenu(float fadeAlpha);
    void DrawRecordsScreen(float fadeAlpha);
    void DrawRankingTable();
    void DrawStageRecordPages();
    void ChooseRecordsBackground();
    // "world01.png" ... "world08.png" for 1..8, else null.
    static TextureEntry* GetWorldNumberImage(std::uint32_t n);
    // "world_all.png" for 9 worlds or more; nothing for world or stage 0.
    static void DrawWorldStageLabel(std::uint32_t worlds, std::uint32_t stage, float x, float y, float alpha);
    // mm'ss"tt, 192 wide and 40 high, minutes modulo 60.
    static void DrawTime(std::uint32_t ms, float x, float y, float alpha);

    // The loading screen: the play animations are loaded while a second
    // thread plays the eyecatch. The caller starts the eyecatch first.
    void RunLoadingScreen();
    void PreloadPlayAnimations();

    // World mode and marathon.
    void EnterWorldMode();
    int UpdateWorldMode();
    void DrawWorldMode();
    void DrawWorldModeEnding();
    void EnterMarathonMode();
    int UpdateMarathonMode();
    void DrawMarathonMode();
    void DrawMarathonModeEnding();

    // Attract demo.
    int LoadReplay(const std::string& path);
    int LoadRandomReplay();
    int UpdateDemo();
    void DrawDemo(float fadeAlpha);

    std::deque<ReplayFrame> demoQueue;
    std::int32_t state = 0;
    std::int32_t recordsPhase = 0;
    std::int32_t modePhase = 0;
    std::int32_t tutorialPage = 0;
    std::uint32_t paused = 0;
    std::uint32_t recordsSkip = 0;
    std::uint32_t tickCount = 0;
    std::uint32_t animFrame = 0;
    std::uintptr_t loadingThread = 0;  // while a loading screen runs
    std::uint32_t loadingThreadId = 0;
    std::uint32_t loadingThreadExitCode = 0;
    std::int32_t marathonWorld = 0;
    std::uint32_t marathonTotal = 0;
    std::int32_t recordsSlide = 0;
    std::int32_t pageTimer = 0;
    std::uint32_t stateTimer = 0;
    std::int32_t titleCursor = 0;
    std::int32_t savedCursor = 0;
    float fade = 0.0f;
    SaveData saveData = {};
    std::string recordsBackground;
    std::string tutorialPicture;
    std::string tutorialText;
    std::deque<std::uint32_t> newRecords;
    NameEntryScreen nameEntry;
    WorldSelectMenu worldSelect;
    CgGallery gallery;
    std::uint32_t nextFrameTime = 0;
    std::uint32_t endingTick = 0;
    PictureShatter endingShatter;

private:
    Game();
    // The input the demo last played back.
    InputSnapshot demoInput_ = {};
    // A damaged save that could not be kept aside is not overwritten.
    bool keepDamagedSave_ = false;
    void UpdateState();
    void UpdateTitleMenu();
    void UpdateMenuDecided();
    void UpdateTitleFadeOut();
    void UpdateDemoPlay();
    void UpdateRecords();
    void DrawState();
    // World mode.
    void StartTutorialPage(std::int32_t page);
    void ShowTutorialPage(std::int32_t page);
    void UpdateTutorialPage();
    void UpdateTutorialStage();
    void UpdateWorldStage();
    void UseStageBestTime();
    void FinishWorldRun();
    // Marathon.
    void UpdateMarathonStage();
    int FinishMarathonRun();
    // The endings' four phases from `first`: 1 once the last has faded out.
    int UpdateEnding(std::int32_t first);
    void DrawEndingPhase(std::int32_t first, const char* firstPicture, const char* secondPicture);
    void DrawEnding(const char* firstPicture, const char* secondPicture);
    // Advances the eyecatch one frame; 1 when it already stood at its last.
    static int StepEyecatch();
};

// Resources of the title flow.
inline constexpr const char* CREDIT_LOGO_ANIMATION = "TQ_クレジットロゴ.pg8";
inline constexpr const char* TITLE_OPENING_ANIMATION = "TQ_タイトルＯＰアニメ.pg8";
inline constexpr const char* TITLE_MUSIC = "whitefall.ogg";
