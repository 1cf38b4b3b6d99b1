#include "game/play/PlayField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/animation/AnimationLibrary.h"
#include "engine/files/PackedFile.h"
#include "engine/graphics/TextureManager.h"
#include "engine/input/FrameTimer.h"
#include "game/flow/GameConfig.h"
#include "game/play/PlayAnimations.h"
#include "game/play/WorldMapFile.h"
#include "platform/crt/Random.h"
#include "platform/winmm/Time.h"

namespace {

PlayField* g_playField = nullptr;

constexpr std::int32_t DEFAULT_BOMBS = 3;

// Luck at a world's start and after a won roulette. The settings word can
// hold 3 (a damaged save); it counts as the hardest.
std::int32_t LuckForDifficulty(int difficulty)
{
    switch (difficulty) {
    case 0: return 5;
    case 1: return 3;
    default: return 0;
    }
}

// The easiest difficulty has four times the map's time.
std::uint32_t TimesFourOnEasiest(int difficulty, std::uint32_t ms)
{
    if (difficulty != 0) return ms;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{ms} * 4, 0xFFFFFFFFu));
}

std::uint32_t SaturatingAdd(std::uint32_t a, std::uint32_t b)
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{a} + b, 0xFFFFFFFFu));
}

BoardVector CellCentrePlacement(CellPosition cell)
{
    return {static_cast<float>(CELL_UNITS * cell.column + 20), static_cast<float>(CELL_UNITS * cell.row + 20)};
}

}  // namespace

std::uint32_t StageTimeMs(float seconds, float factor)
{
    const float ms = seconds * factor;
    if (!(ms >= 0.0f)) return 0;
    if (ms >= 4294967296.0f) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(ms);
}

PlayField* PlayField::Instance()
{
    if (g_playField == nullptr) g_playField = new PlayField();
    return g_playField;
}

void PlayField::DestroyInstance()
{
    delete g_playField;
    g_playField = nullptr;
}

PlayField::PlayField() { balls.Respawn(400.0f, 300.0f); }

int PlayField::Difficulty() const
{
    // A replay plays on the difficulty it was recorded on, where it kept it.
    if (live == 0 && replayStart.kept) return replayStart.difficulty;
    return static_cast<int>(GameConfig::Instance()->TestFlags(CONFIG_DIFFICULTY_MASK));
}

void PlayField::LoadWorld(int worldNumber) { LoadWorldMap(WorldMapFileName(worldNumber)); }

void PlayField::LoadWorldMap(std::string name)
{
    int fileSize = 0;
    int decoded = 0;
    std::unique_ptr<unsigned char[]> map(PackedFile::Instance()->Read(nullptr, name, &fileSize, &decoded));
    std::vector<EmbeddedImage> images;
    if (!ReadWorldMap(map.get(), map ? static_cast<std::size_t>(decoded) : 0, &mapHeader, stageBlocks, &images)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), map ? "damaged world map" : "world map not found");
    }
    // The cache copies what it keeps; its result does not matter here.
    for (const EmbeddedImage& image : images) {
        TextureManager::Instance()->LoadFromMemoryKeep(image.name.c_str(), image.bytes, static_cast<int>(image.size),
                                                       0);
    }
    map.reset();
    timeLeft = 0;
    PackedFile::DestroyInstance();
}

float PlayField::StageTime() const { return mapHeader.stageTime[std::clamp(stage, 0, STAGES_PER_WORLD - 1)]; }

const StageHeader& PlayField::CurrentStageHeader() const
{
    // The stage is 4 once the world's last stage is cleared; its blocks end at 3.
    return stageBlocks[std::clamp(stage, 0, STAGES_PER_WORLD - 1)].header;
}

CellPosition PlayField::StartCell() const { return StartCellOf(CurrentStageHeader()); }

void PlayField::ClearStageLists()
{
    FrameTimer::Instance()->Reset();
    boardAngle = 0.0f;
    timedCells.clear();
    animatingCells.clear();
    floatingMessages.clear();
    gaugeFullMessage.animation.clear();
    debris.Clear();
}

void PlayField::FillGrid()
{
    const StageBlock& block = stageBlocks[std::clamp(stage, 0, STAGES_PER_WORLD - 1)];
    for (int i = 0; i < GRID_CELLS; ++i) grid[i] = {static_cast<std::uint32_t>(block.tiles[i]), 0, 0, 0, 0};
}

void PlayField::RespawnAtStart()
{
    const BoardVector at = CellCentrePlacement(StartCell());
    balls.Respawn(at.x, at.y);
}

void PlayField::StartWorld(PlayStartArgs args) { StartWorldWith(args, 0); }

void PlayField::StartNextWorld(PlayStartArgs args) { StartWorldWith(args, timeLeft); }

void PlayField::StartWorldWith(const PlayStartArgs& args, std::uint32_t carriedTime)
{
    bombsAtStageStart = 0;
    timeAtStageStart = 0;
    if (args.replayHeader != nullptr) {
        GameSrand(args.replayHeader->seed);
        stageSeed = args.replayHeader->seed;
        infiniteBombs = args.infiniteBombs;
        fastBall = args.fastBall;
        // A replay file's count is kept to what the game can hold.
        bombsAtStageStart = std::clamp(args.bombsAtStart, 0, MAX_BOMBS);
        live = 0;
    } else {
        seed = timeGetTime();
        GameSrand(seed);
        stageSeed = seed;
        recording.clear();
        inputFollowsRecording_ = false;
        infiniteBombs = GameConfig::Instance()->TestFlags(CONFIG_INFINITE_BOMBS);
        fastBall = GameConfig::Instance()->TestFlags(CONFIG_FAST_BALL);
        live = 1;
    }
    balls.fast = fastBall != 0 ? 1 : 0;
    // A replay file can name any stage; a world has four.
    stage = std::clamp(args.stage, 0, STAGES_PER_WORLD - 1);
    paused = 0;
    givenUp = 0;
    world = args.world;

    LoadWorld(world);

    ClearStageLists();
    FillGrid();

    if (args.timeAtStart != 0) {
        timeLeft = args.timeAtStart;
    } else {
        timeLeft = SaturatingAdd(carriedTime, TimesFourOnEasiest(Difficulty(), StageTimeMs(StageTime(), 1000.0f)));
    }
    timeAtStageStart = timeLeft;

    frameTick = 0;
    checkersPassed = 0;
    gaugeAccumulator = 0;
    gauge = 0;
    bombs = bombsAtStageStart != 0 ? bombsAtStageStart : DEFAULT_BOMBS;
    if (infiniteBombs) bombs = MAX_BOMBS;
    // A replay of a later stage starts with the luck carried into it.
    luck = live == 0 && replayStart.kept ? replayStart.luck : LuckForDifficulty(Difficulty());
    luckAtStageStart = luck;
    power = 1;
    state = PLAY_READY_GO;
    drumAngle = 0;
    drumSpin = 0;
    RespawnAtStart();
    std::fill(std::begin(elapsed), std::end(elapsed), 0u);
    std::fill(std::begin(cleared), std::end(cleared), 0);
    AnimationLibrary::Instance()->Start(READY_GO_ANIMATION);
}

void PlayField::StartNextStage()
{
    recording.clear();  // each stage's recording holds that stage alone
    inputFollowsRecording_ = false;
    // The generator is not seeded again; a replay of this stage starts it
    // from where the stage began.
    stageSeed = GameRandState();
    givenUp = 0;
    ClearStageLists();
    FillGrid();

    // The hardest difficulty adds no time for the next stage.
    if (Difficulty() <= 1) {
        timeLeft = SaturatingAdd(timeLeft, TimesFourOnEasiest(Difficulty(), StageTimeMs(StageTime(), 1000.0f)));
    }

    frameTick = 0;
    checkersPassed = 0;
    gaugeAccumulator = 0;
    gauge = 0;
    if (infiniteBombs) bombs = MAX_BOMBS;
    timeAtStageStart = timeLeft;
    bombsAtStageStart = bombs;
    luckAtStageStart = luck;  // carried over: luck is kept from stage to stage
    power = 1;
    state = PLAY_READY_GO;
    drumAngle = 0;
    drumSpin = 0;
    RespawnAtStart();
    AnimationLibrary::Instance()->Start(READY_GO_ANIMATION);
}

void PlayField::ResumeAfterRoulette()
{
    ClearStageLists();
    timeLeft = TimesFourOnEasiest(Difficulty(), StageTimeMs(StageTime(), 500.0f));
    frameTick = 0;
    gaugeAccumulator = 0;
    gauge = 0;
    bombs = infiniteBombs ? MAX_BOMBS : DEFAULT_BOMBS;
    // The stage's start values stay those of its real start: the recording
    // still begins there, and a replay written after this clear must start
    // the stage as it was started.
    luck = LuckForDifficulty(Difficulty());
    power = 1;
    drumAngle = 0;
    drumSpin = 0;
    state = PLAY_READY_GO;
    AnimationLibrary::Instance()->Start(READY_GO_ANIMATION);
}

int PlayField::AdvanceStage()
{
    if (stage >= 0 && stage < STAGES_PER_WORLD) cleared[stage] = 1;
    if (stage < STAGES_PER_WORLD) ++stage;
    if (stage > STAGES_PER_WORLD - 1) return 1;
    StartNextStage();
    return 0;
}

void PlayField::SetBestTime(std::uint32_t ms) { bestTime = ms == 0 ? 0xFFFFFFFFu : ms; }
