// One logic tick of ball physics (the main ball and eight clones on a busy
// stage) and one contact gathering, the work done before every sub-step.
#include <benchmark/benchmark.h>

#include <deque>

#include "engine/input/FrameTimer.h"
#include "game/ball/CellKinds.h"
#include "game/play/PlayField.h"

namespace {

void PlaceLarge(PlayField* field, int column, int row, int kind)
{
    const std::uint32_t k = static_cast<std::uint32_t>(kind);
    field->CellAt(column, row).kind = k;
    field->CellAt(column + 1, row).kind = k | OBJECT_RIGHT_COLUMN;
    field->CellAt(column, row + 1).kind = k | OBJECT_BOTTOM_ROW;
    field->CellAt(column + 1, row + 1).kind = k | OBJECT_RIGHT_COLUMN | OBJECT_BOTTOM_ROW;
}

void PlaceSingle(PlayField* field, int column, int row, int kind)
{
    field->CellAt(column, row).kind = static_cast<std::uint32_t>(kind) | SINGLE_CELL_OBJECT;
}

// A walled box of 32 x 32 cells with an object every few cells: walls,
// slopes, quarter pipes, bumpers, pins, bars and single blocks.
PlayField* BusyStage()
{
    PlayField* field = PlayField::Instance();
    for (StageCell& cell : field->grid) cell = {};
    for (int c = 0; c <= 30; c += 2) {
        PlaceLarge(field, c, 0, 1);
        PlaceLarge(field, c, 30, 21);
        PlaceLarge(field, 0, c, 11);
        PlaceLarge(field, 30, c, 1);
    }
    const int large[] = {2, 3, 4, 5, 7, 8, 9, 10, KIND_BUMPER, 21, 27, 61, 62};
    const int single[] = {66, 68, 121, 122, 123, 124, 125, 67};
    int n = 0;
    for (int r = 4; r < 28; r += 4) {
        for (int c = 4; c < 28; c += 4) {
            if ((r + c) % 8 == 0) PlaceLarge(field, c, r, large[n++ % 13]);
            else PlaceSingle(field, c + 1, r + 1, single[n++ % 8]);
        }
    }
    field->frameTick = 130;  // bars closed
    field->balls.fast = 0;
    field->balls.Respawn(620.0f, 620.0f);
    field->boardAngle = 0.0f;
    FrameTimer::Instance()->SetDelta(34);
    return field;
}

void PhysicsTick(benchmark::State& state)
{
    PlayField* field = BusyStage();
    field->balls.Burst();
    Ball* ball = field->balls.MainBall();
    int tick = 0;
    for (auto _ : state) {
        // Keep all eight clones alive, the board turning, the ball speeding up now and then.
        for (auto& clone : field->balls.clones) clone->lifetime = CLONE_LIFETIME_MS;
        if (++tick % 60 < 30) ball->StartAcceleration();
        else ball->StopAcceleration();
        field->boardAngle += 4.0f;
        field->MoveMainBall();
        field->MoveClones();
    }
    state.counters["clones"] = static_cast<double>(field->balls.clones.size());
}
BENCHMARK(PhysicsTick);

void GatherContacts(benchmark::State& state)
{
    PlayField* field = BusyStage();
    // Inside a quarter pipe, touching its arc where three quarters accept it.
    PlaceLarge(field, 16, 12, 7);
    std::deque<Contact> queue;
    int contacts = 0;
    for (auto _ : state) {
        queue.clear();
        contacts = field->GatherContacts(657.57f, 502.43f, -1.5f, 2.0f, &queue);
        benchmark::DoNotOptimize(queue);
    }
    state.counters["contacts"] = contacts;
}
BENCHMARK(GatherContacts);

}  // namespace
