// The collide step: the contacts of a ball against the 3x3 cells round it,
// the nearest of them, the cell's effect, the ball's own reaction and the
// bounce; and one tick's movement of the balls.
#include <algorithm>

#include "game/ball/CellKinds.h"
#include "game/ball/CellShapes.h"
#include "game/play/PlayField.h"

const Contact* NearestContact(const std::deque<Contact>& queue)
{
    // The result points into the queue, so it dies when the queue is cleared; Collide copies the
    // contact first.
    if (queue.empty()) return nullptr;
    const Contact* best = &queue.front();
    for (const Contact& contact : queue) {
        if (best->distance > contact.distance) best = &contact;  // the earliest of equals stays
    }
    return best;
}

// Contacts are added to what the queue already holds and the total is returned, so the caller must
// clear it beforehand. A ball off the grid gathers nothing.
int PlayField::GatherContacts(float x, float y, float vx, float vy, std::deque<Contact>* queue)
{
    int column = 0;
    int row = 0;
    if (!CellCoordinate(x, &column) || !CellCoordinate(y, &row)) return 0;
    // Clamped at the border: a ball in column 0 tests columns 0 and 1 only.
    const int firstRow = std::max(row - 1, 0);
    const int lastRow = std::min(row + 1, GRID_SIZE - 1);
    const int firstColumn = std::max(column - 1, 0);
    const int lastColumn = std::min(column + 1, GRID_SIZE - 1);
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            const StageCell& cell = grid[CellIndex(c, r)];
            // Only the bits under the mask decide whether a cell is empty.
            if ((cell.kind & KIND_MASK) == 0) continue;
            AppendCellContacts(cell, c, r, {x, y}, {vx, vy}, frameTick, queue);
        }
    }
    return static_cast<int>(queue->size());
}

void PlayField::CollideMainBall(Ball* ball) { Collide(ball, true); }

void PlayField::CollideCloneBall(Ball* ball) { Collide(ball, false); }

// Only the nearest contact acts in each call. Its effect runs first and may end the matter: a
// block that breaks returns 0, so the ball flies on without a bounce. TouchCell can also refuse
// the bounce by returning 0.
void PlayField::Collide(Ball* ball, bool mainBall)
{
    contacts_.clear();
    if (GatherContacts(ball->x, ball->y, ball->velocityX, ball->velocityY, &contacts_) == 0) return;
    // Copied: the effect may change the cell it names.
    const Contact best = *NearestContact(contacts_);
    contacts_.clear();
    const int effect = mainBall ? ApplyMainBallContact(ball, &best) : ApplyCloneBallContact(ball, &best);
    if (effect == 0) return;
    // Looked up again after the effect, so the restitution comes from the cell as it is now.
    StageCell& cell = CellAt(best.column, best.row);
    if (ball->TouchCell(&cell, &best) == 0) return;
    ball->BounceOffWall(best.pushX, best.pushY, best.contactX, best.contactY, best.distance,
                        RestitutionOf(CellKindOf(cell.kind)));
}

void PlayField::MoveMainBall()
{
    Ball* ball = balls.MainBall();
    if (ball == nullptr) return;
    // Forces come once per tick, from the cells round the ball's place before Step, and are not
    // renewed between substeps.
    ApplyCellForces(ball);
    ball->Step(boardAngle);
    // The test comes last so that every tick collides at least once, even if AdvanceSubstep
    // returns 0 straight away.
    do {
        CollideMainBall(ball);
    } while (ball->AdvanceSubstep() != 0);
}

void PlayField::MoveClones()
{
    balls.UpdateClones();
    for (auto& clone : balls.clones) {
        ApplyCellForces(clone.get());
        clone->Step(boardAngle);
        // Cleared before the collisions, which may set it again. A clone marked here still
        // finishes its substeps, as this loop neither checks the mark nor erases.
        clone->remove = 0;
        do {
            CollideCloneBall(clone.get());
        } while (clone->AdvanceSubstep() != 0);
    }
}
