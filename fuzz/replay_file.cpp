// Replays from any bytes: the decoded content of a replay file. The reader
// must refuse what does not hold its frames or names a stage, world or bomb
// count the game cannot play, and never read past the end. What it accepts
// is played, at most 200 ticks of it, through the replay tick on a small
// stage of blocks, items and holes round the start: any recorded input and
// frame time must leave the ball a number and the play field in its states.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>

#include "engine/input/Controls.h"
#include "engine/input/FrameTimer.h"
#include "game/ball/CellKinds.h"
#include "game/flow/ReplayFile.h"
#include "game/play/PlayField.h"

namespace {

constexpr int START = 128;
constexpr std::size_t MAX_TICKS = 200;

// A few of every kind of cell round the start: walls, items, bumpers,
// checkers, holes, one-way floors and the goal gate.
void BuildStage(PlayField* field)
{
    const std::uint32_t kinds[] = {1,  22, 31, 36, 37, 38, 39,  41,  44,  46,  47,  61,
                                   62, 71, 76, 86, 96, 101, 106, 111, 116, 121, 124, 9};
    for (StageCell& cell : field->grid) cell = {};
    int k = 0;
    for (int r = START - 6; r <= START + 6; r += 3) {
        for (int c = START - 6; c <= START + 6; c += 3) {
            const std::uint32_t kind = kinds[k++ % (sizeof(kinds) / sizeof(kinds[0]))];
            if (kind >= 71) {
                field->CellAt(c, r).kind = kind | SINGLE_CELL_OBJECT;
                continue;
            }
            field->CellAt(c, r).kind = kind;
            field->CellAt(c + 1, r).kind = kind | OBJECT_RIGHT_COLUMN;
            field->CellAt(c, r + 1).kind = kind | OBJECT_BOTTOM_ROW;
            field->CellAt(c + 1, r + 1).kind = kind | OBJECT_RIGHT_COLUMN | OBJECT_BOTTOM_ROW;
        }
    }
    field->CellAt(START, START).kind = 0;
    field->stageBlocks[0].header.checkerCount = 2;
    field->stageBlocks[0].header.startColumn = START;
    field->stageBlocks[0].header.startRow = START;
}

bool Finite(const Ball& ball)
{
    return std::isfinite(ball.x) && std::isfinite(ball.y) && std::isfinite(ball.velocityX) &&
           std::isfinite(ball.velocityY);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReplayHeader header = {};
    std::deque<ReplayFrame> frames;
    if (!ReadReplay(data, size, &header, &frames)) {
        if (!frames.empty()) __builtin_trap();
        return 0;
    }
    if (frames.size() != header.frameCount) __builtin_trap();
    if (sizeof(ReplayHeader) + std::uint64_t{header.frameCount} * sizeof(ReplayFrame) > size) __builtin_trap();
    if (header.stage < 0 || header.stage > 3 || header.world < -1 || header.world > 7) __builtin_trap();
    if (header.bombsAtStart < 0 || header.bombsAtStart > 13) __builtin_trap();
    if (!frames.empty() &&
        std::memcmp(&frames.front().input, data + sizeof(ReplayHeader) + 4, sizeof(InputSnapshot)) != 0) {
        __builtin_trap();
    }

    // The start of a replayed stage, without its map file.
    PlayField* field = PlayField::Instance();
    BuildStage(field);
    field->live = 0;
    field->stage = 0;
    field->state = PLAY_READY_GO;
    field->timeLeft = header.timeAtStart;
    field->bombs = header.bombsAtStart != 0 ? header.bombsAtStart : 3;
    field->infiniteBombs = header.infiniteBombs;
    field->luck = 3;
    field->checkersPassed = 0;
    field->frameTick = 0;
    field->boardAngle = 0.0f;
    field->timedCells.clear();
    field->animatingCells.clear();
    field->floatingMessages.clear();
    field->debris.Clear();
    field->balls.fast = header.fastBall != 0 ? 1 : 0;
    field->balls.Respawn(40.0f * START + 20.0f, 40.0f * START + 20.0f);

    Controls* controls = Controls::Instance();
    for (std::size_t tick = 0; tick < frames.size() && tick < MAX_TICKS; ++tick) {
        controls->EndFrame();
        controls->ApplySnapshot(frames[tick].input);
        FrameTimer::Instance()->SetDelta(frames[tick].frameTime);
        const int result = field->UpdateReplay();
        if (result != 0 && result != 1 && result != 3) __builtin_trap();
        if (field->state < PLAY_READY_GO || field->state > PLAY_CLEAR_DONE) __builtin_trap();
        if (!Finite(*field->balls.MainBall())) __builtin_trap();
        for (const auto& clone : field->balls.clones) {
            if (!Finite(*clone)) __builtin_trap();
        }
        if (result != 0) break;
    }
    return 0;
}
