// The play state of one world: the loaded map, the live grid of the current
// stage, the balls, the stage's time, bombs, gauge and luck, the roulette,
// the floating item messages, the two effects and the replay recording.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <string>

#include "game/ball/BallGroup.h"
#include "game/ball/Contact.h"
#include "game/effects/BlockDebris.h"
#include "game/effects/PictureShatter.h"
#include "game/flow/Replay.h"
#include "game/play/CellDrawRecord.h"
#include "game/play/FrustumPlanes.h"
#include "game/play/PlayState.h"
#include "game/play/StageMap.h"

// How a world is started: live play passes {world, 0, null, 0, 0, 3, 0};
// a replay passes its header and the values recorded in it.
struct PlayStartArgs {
    std::int32_t world;
    std::int32_t stage;
    const ReplayHeader* replayHeader;  // null for live play
    std::uint32_t infiniteBombs;
    std::uint32_t fastBall;
    std::int32_t bombsAtStart;   // 0: the default 3
    std::uint32_t timeAtStart;   // ms; 0: from the map
};

// A live start of a world at its first stage: bombs 3, the time from the map.
inline PlayStartArgs LiveStartArgs(std::int32_t world) { return {world, 0, nullptr, 0, 0, 3, 0}; }

// An item message or a checker's pass mark rising over the board.
struct FloatingMessage {
    std::int32_t kind;  // the item's cell kind, or FLOATING_PASS_MARK
    std::string animation;  // empty when none runs
    std::int32_t length;    // frame count of the animation when the message was made
    std::int32_t frame;
    float x;  // offset from the screen centre, in screen pixels
    float y;
};

constexpr std::int32_t FLOATING_PASS_MARK = 256;
constexpr std::int32_t MAX_BOMBS = 13;
constexpr std::int32_t GAUGE_FULL = 20;
constexpr std::int32_t MAX_LUCK = 5;
constexpr int ROULETTE_SLOTS = 6;
constexpr std::uint32_t HURRY_TIME_MS = 20000;

struct TextureEntry;

// The stage camera's view from `eyeDistance` units above the board.
D3DXMATRIX StageCameraView(float eyeDistance);

class PlayField {
public:
    static PlayField* Instance();
    static void DestroyInstance();

    // Loads the map of a world: 0..7 "world1.tqe".."world8.tqe", any other
    // number (the tutorial is -1) "tur.tqe".
    void LoadWorld(int world);
    // Loads the map file beside the executable into the header and the four
    // stage blocks, and hands its images to the texture cache. A map that is
    // missing or damaged leaves header and blocks zero: every stage then has
    // no time, no cells and its start at cell (0, 0).
    void LoadWorldMap(std::string name);

    // Starting and moving on through a world.
    void StartWorld(PlayStartArgs args);
    // The next world of a marathon run: the time left is carried over.
    void StartNextWorld(PlayStartArgs args);
    // The next stage of the loaded world (the stage number already raised).
    void StartNextStage();
    // The current stage again after a won roulette, with half its time.
    void ResumeAfterRoulette();
    // After a clear: 1 when that was the world's last stage, else 0 with the
    // next stage started.
    int AdvanceStage();

    // Counters.
    void AddBomb();
    void RemoveBombs(int n);
    void AddLuck(int n);
    void SubtractTime(std::uint32_t ms);
    void AddTime(int ms);
    int CheckTimeOut();
    void AddGauge(int n);
    void UpdateBombStock();
    void SetupRoulette();

    // One tick of stage play: 0 go on, 1 game over acknowledged, 3 stage
    // clear acknowledged. Live play records the tick for the replay; a
    // replay's tick plays the recorded input and frame time instead.
    int Update();
    int UpdateReplay();
    // After a clear: writes the stage's replay when it beat the best time.
    void SaveReplay();
    // The time a clear must beat to be a record; 0 stands for no record yet,
    // which any clear beats.
    void SetBestTime(std::uint32_t ms);

    // Messages and effects.
    void ShowItemMessage(float x, float y, int kind);
    void UpdateFloatingMessages();
    void ShatterPictureQuarter();

    // Contacts: one per surface touched by a ball at (x, y) moving with
    // (vx, vy), appended to the queue; returns the queue's length.
    int GatherContacts(float x, float y, float vx, float vy, std::deque<Contact>* queue);
    // Resolves the nearest contact of a ball before its next sub-step.
    void CollideMainBall(Ball* ball);
    void CollideCloneBall(Ball* ball);
    // What a contact does to the game; 0 when the ball must not bounce.
    int ApplyMainBallContact(Ball* ball, const Contact* contact);
    int ApplyCloneBallContact(Ball* ball, const Contact* contact);
    // Adds the forces of the cells round a ball to its force accumulator.
    void ApplyCellForces(Ball* ball);
    // One tick's movement of the main ball at the board angle: forces, step,
    // then a collide step before every sub-step.
    void MoveMainBall();
    // Then the clones: expiry first, then each clone as the main ball.
    void MoveClones();

    // 1 when the hit animation of the bumper or the pass animation of the
    // checker at (column, row) has just been found at its end.
    int CheckCellAnimationEnd(int column, int row);
    // The cells round the camera point that the next frame draws.
    void BuildVisibleCells(float cameraX, float cameraY);

    // The stage camera of a drawn frame: the board turned by its angle less
    // `extraTurn` degrees, seen from `eyeDistance` units straight above.
    void SetStageCamera(float eyeDistance, float extraTurn);
    // Draws the queued cells and empties the queue.
    void DrawCells();
    void DrawBackground();
    // The still image of a queued cell, or null; an animated kind draws its
    // animation itself.
    TextureEntry* GetCellImage(const CellDrawRecord& record);

    // One frame of stage play, live, and of a replay as the attract demo shows it.
    void Draw();
    void DrawReplay();
    void DrawRoulette();
    void DrawReplayLabels();
    void DrawFloatingMessages();
    // The clear states' frame in place of the layers, and its picture.
    void DrawClearSequence();
    void DrawClearPicture();

    // The HUD.
    void DrawHud();
    void DrawTime(std::uint32_t ms, float x, float y);
    void DrawCheckerCounter();
    void DrawBombsAndGauge();
    void DrawGauge();
    void DrawRadar();
    void DrawPowerDrum();

    // The stage's start cell, on the grid.
    CellPosition StartCell() const;
    const StageHeader& CurrentStageHeader() const;
    float StageTime() const;  // seconds, from the map
    StageCell& CellAt(int column, int row) { return grid[CellIndex(column, row)]; }

    std::uint32_t seed = 0;  // the random seed of the current live world
    // The random generator's state when the current stage began: the seed
    // a replay of this stage starts from (the world's seed on its first stage).
    std::uint32_t stageSeed = 0;
    // The player gave the stage up; its recording cannot play back the moment
    // the time was taken, so it is never written as a replay.
    std::int32_t givenUp = 0;
    std::deque<ReplayFrame> recording;  // one frame per unpaused live tick of this stage
    std::uint32_t fastBall = 0;
    std::uint32_t infiniteBombs = 0;
    std::uint32_t bestTime = 0;  // ms to beat; 0xFFFFFFFF: no record
    std::int32_t paused = 0;
    std::int32_t state = 0;  // PlayState
    float fade = 0.0f;
    std::int32_t world = 0;  // 0..7, or -1 for the tutorial
    std::int32_t stage = 0;  // 0..3; 4 once the last stage is cleared
    std::int32_t checkersPassed = 0;
    FloatingMessage gaugeFullMessage = {};  // at the screen point (736, 64)
    StageMapHeader mapHeader = {};
    StageBlock stageBlocks[STAGES_PER_WORLD] = {};
    StageCell grid[GRID_CELLS] = {};
    BallGroup balls;
    float boardAngle = 0.0f;  // degrees
    std::uint32_t frameTime = 0;  // ms of the current tick
    float gaugeBarScale = 1.0f;
    std::uint32_t live = 0;  // 0 while a replay plays
    std::uint32_t elapsed[16] = {};  // play time of stage 0..3 of this world, ms
    FrustumPlanes frustum = {};
    std::deque<CellDrawRecord> visibleCells;  // rebuilt each tick, emptied by each drawn frame
    // The view the stage camera set last; the culling of the visible cells uses it.
    D3DXMATRIX stageView = StageCameraView(800.0f);
    std::uint32_t rouletteSlots[ROULETTE_SLOTS] = {};  // nonzero: a winning slot
    std::int32_t spinCounter = 0;
    std::list<CellPosition> timedCells;      // touch timers running (X blocks)
    std::list<CellPosition> animatingCells;  // bumper and checker animations running
    std::list<FloatingMessage> floatingMessages;
    std::uint32_t frameTick = 0;  // +1 per unpaused tick; 0 at each stage start and resume
    std::int32_t blackHoleFall = 0;  // frames since the ball began to fall in
    std::int32_t whiteHoleExit = 0;  // frames since the ball began to leave by the destination
    float exitX = 0.0f;
    float exitY = 0.0f;
    BlockDebris debris;
    PictureShatter shatter;
    std::uint32_t timeLeft = 0;  // ms
    std::int32_t gaugeAccumulator = 0;  // ms of play towards the next gauge point
    std::int32_t gauge = 0;  // 0..20; a bumper can leave it above until the next AddGauge
    std::int32_t bombs = 0;  // 0..13
    std::int32_t bombsAtStageStart = 0;  // written into replays
    std::uint32_t timeAtStageStart = 0;  // written into replays
    std::int32_t luck = 0;  // 0..5
    std::int32_t luckAtStageStart = 0;  // kept in replays with the difficulty
    // What a replay kept of its stage's start, set by the replay loader
    // before StartWorld; a replay without it starts as the settings say.
    ReplayStart replayStart;
    std::int32_t drumAngle = 0;  // degrees; a multiple of 120 at rest
    std::int32_t drumSpin = 0;   // -15, 0 or +15 per tick
    std::int32_t power = 0;  // 1 hold, 2 barrier, 3 burst
    std::uint32_t clearFrame = 0;  // 0..75
    std::int32_t cleared[STAGES_PER_WORLD] = {};  // 1 for each stage cleared since the world started

private:
    PlayField();
    // The difficulty in play: the settings', or a replay's own where it kept it.
    int Difficulty() const;
    // The previous live tick was recorded, so press codes compare with it.
    bool inputFollowsRecording_ = false;
    void StartWorldWith(const PlayStartArgs& args, std::uint32_t carriedTime);
    void ClearStageLists();
    void FillGrid();
    void RespawnAtStart();
    void Collide(Ball* ball, bool mainBall);
    int Tick(bool replay);
    bool QueueIfVisible(const CellDrawRecord& record, float drawScale);
    void DrawPlay(bool replay);
    // The announcer of this clear: a new record's in the worlds, else the plain one.
    const char* ClearAnnouncer() const;
    void DrawLayers(bool replay);
    int RunStateWork(bool replay);
    void ReadyGoWork(bool replay);
    void PlayWork();
    void UsePower(int which);
    void UsePowerKeys();
    void TurnPowerDrum();
    void RunTimedCells();
    void RunAnimatingCells();
    int ClearWork(bool replay);
    // Contact effects.
    StageCell& AnchorOf(const Contact& contact, CellPosition* at);
    void HitBumper(const Contact& contact);
    bool PassChecker(const Contact& contact);
    int ApplyItemBlock(Ball* ball, const Contact& contact, int kind, bool clone);
    void BreakBlock(Ball* ball, const Contact& contact, int messageKind, bool damage, bool clone);
    std::deque<Contact> contacts_;  // emptied before and after each collide step
};

// Milliseconds of a stage time given in seconds, times `factor` (1000, or 500
// for half the time), truncated; 0 for a time that is negative or not a
// number, and at most 0xFFFFFFFF.
std::uint32_t StageTimeMs(float seconds, float factor);
// Where the shatter of the quarter uncovered by clearing `stage` starts: the
// last quarter whose piece is stage + 1, else (0, 0).
BoardVector PictureQuarterCorner(const StageMapHeader& map, int stage);
// The earliest of the nearest contacts; null for an empty queue.
const Contact* NearestContact(const std::deque<Contact>& queue);
