// Ball physics under any cells and any recorded ticks: the first 64 bytes
// are the kinds of the 8 x 8 cells round the start (with the 2x2 quarter
// bits taken from their top bits), then every 7 bytes one tick: frame time
// (u32), aim (i8), flags (accelerate, burst, hold) and the bar phase. The
// ball may go anywhere; it must stay a number and never index off the grid.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/input/FrameTimer.h"
#include "game/play/PlayField.h"

namespace {

constexpr int AREA = 8;
constexpr int FIRST = 124;  // the area covers cells 124..131 both ways

void CheckFinite(const Ball& ball)
{
    if (!std::isfinite(ball.x) || !std::isfinite(ball.y) || !std::isfinite(ball.velocityX) ||
        !std::isfinite(ball.velocityY)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < AREA * AREA) return 0;
    // Each run starts clean: without the play tick nothing empties the lists
    // that the contacts fill (timed and animating cells, messages, debris).
    PlayField* field = PlayField::Instance();
    field->timedCells.clear();
    field->animatingCells.clear();
    field->floatingMessages.clear();
    field->debris.Clear();
    for (int r = 0; r < AREA; ++r) {
        for (int c = 0; c < AREA; ++c) {
            const std::uint8_t byte = data[r * AREA + c];
            std::uint32_t kind = static_cast<std::uint32_t>(byte) & 0x7F;
            if (byte & 0x80) kind |= (c & 1 ? OBJECT_RIGHT_COLUMN : 0) | (r & 1 ? OBJECT_BOTTOM_ROW : 0);
            field->CellAt(FIRST + c, FIRST + r) = {kind, 0, 0, 0, 0};
        }
    }
    field->balls.fast = data[0] & 1;
    field->balls.Respawn(40.0f * 128 + 20, 40.0f * 128 + 20);
    field->boardAngle = 0.0f;
    Ball* ball = field->balls.MainBall();
    for (std::size_t at = AREA * AREA; at + 7 <= size; at += 7) {
        std::uint32_t ms = 0;
        std::memcpy(&ms, data + at, 4);
        const std::int8_t aim = static_cast<std::int8_t>(data[at + 4]);
        const std::uint8_t flags = data[at + 5];
        FrameTimer::Instance()->SetDelta(ms);
        field->frameTick = data[at + 6];
        field->boardAngle -= static_cast<float>(aim);
        if (flags & 1) ball->StartAcceleration();
        else ball->StopAcceleration();
        if (flags & 2) field->balls.Burst();
        if (flags & 4) ball->holdTimer = 1000;
        field->MoveMainBall();
        field->MoveClones();
        CheckFinite(*ball);
        for (const auto& clone : field->balls.clones) CheckFinite(*clone);
    }
    return 0;
}
