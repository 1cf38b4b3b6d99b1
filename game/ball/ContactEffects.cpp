// What a touched cell does to the game: time, bombs, gauge and luck from the
// item blocks, the X blocks' damage, bumpers, checkers, the goal gate and the
// black hole; and the forces of one-way floors and holes, which act without
// a touch.
#include <algorithm>
#include <cstdint>

#include "engine/animation/AnimationLibrary.h"
#include "engine/audio/SoundEffects.h"
#include "game/ball/CellKinds.h"
#include "game/play/PlayAnimations.h"
#include "game/play/PlayField.h"
#include "platform/crt/Random.h"

namespace {

const char* const BREAK_SOUND = "A_ブロック破壊.WAV";
const char* const PASS_MARK_ANIMATION = "TQ_アナ_pass_mark.pg8";

constexpr float BREAK_SPEED = 16.0f;  // a block breaks only above it
constexpr float HOLE_FALL_DISTANCE = 19.5f;
constexpr std::int32_t DAMAGE_COOLDOWN_MS = 1000;
constexpr std::uint32_t X_BLOCK_LIGHT_MS = 1000;
constexpr std::int32_t BARRIER_DAMAGE = 50;
constexpr std::uint32_t X_BLOCK_1_PENALTY_MS = 2000;
constexpr std::uint32_t X_BLOCK_2_PENALTY_MS = 5000;
constexpr int CHECKER_BONUS_MS = 3000;
constexpr float ONE_WAY_FORCE = 14.7f;
constexpr float HOLE_FORCE = 9.8f;
constexpr int HOLE_REACH = 3;  // cells each way

enum class Item : std::uint8_t {
    None,
    Breakable,  // nothing but the break
    TimePlus3,
    TimePlus5,
    TimeMinus1,
    TimeMinus3,
    Power,
    BombPlus,
    BombMinus,
    Luck,
    Random,  // one of the eight above, by the random generator
};

// The single-cell blocks that break; each group of four differs only in its picture.
Item ItemOf(int kind)
{
    struct Group {
        int first;
        int last;
        Item item;
    };
    static const Group groups[] = {
        {KIND_BREAKABLE, KIND_BREAKABLE, Item::Breakable},
        {76, 79, Item::TimePlus3},
        {81, 84, Item::TimePlus5},
        {86, 89, Item::TimeMinus1},
        {91, 94, Item::TimeMinus3},
        {96, 99, Item::Power},
        {101, 104, Item::BombPlus},
        {106, 109, Item::BombMinus},
        {111, 114, Item::Random},
        {KIND_LUCK_BLOCK, KIND_LUCK_BLOCK, Item::Luck},
    };
    for (const Group& group : groups) {
        if (kind >= group.first && kind <= group.last) return group.item;
    }
    return Item::None;
}

// What the random block gives, and the message of the block it acts as.
struct RandomOutcome {
    Item item;
    int messageKind;
};
constexpr RandomOutcome RANDOM_OUTCOMES[8] = {
    {Item::TimePlus3, 76}, {Item::TimePlus5, 81}, {Item::TimeMinus1, 86},  {Item::TimeMinus3, 91},
    {Item::Power, 96},     {Item::BombPlus, 101}, {Item::BombMinus, 106}, {Item::Luck, 116},
};

bool Hurts(Item item) { return item == Item::TimeMinus1 || item == Item::TimeMinus3; }

// The parts of an item's effect that change the game's counters.
void GiveItem(PlayField* field, Item item)
{
    switch (item) {
    case Item::TimePlus3: field->AddTime(3000); break;
    case Item::TimePlus5: field->AddTime(5000); break;
    case Item::TimeMinus1: field->SubtractTime(1000); break;
    case Item::TimeMinus3: field->SubtractTime(3000); break;
    // 3000 points, not 3: it always fills the gauge.
    case Item::Power: field->AddGauge(3000); break;
    case Item::BombPlus: field->AddBomb(); break;
    case Item::BombMinus: field->RemoveBombs(1); break;
    case Item::Luck: field->AddLuck(1); break;
    case Item::None:
    case Item::Breakable:
    case Item::Random: break;
    }
}

}  // namespace

void PlayField::BreakBlock(Ball* ball, const Contact& contact, int messageKind, bool damage, bool clone)
{
    // The message sits at the cell's centre relative to the main ball, which
    // the camera follows; the debris where that point is on the screen.
    const BoardVector main = balls.GetMainPosition();
    const BoardVector m = {static_cast<float>(CELL_UNITS * contact.column) - main.x,
                           static_cast<float>(CELL_UNITS * contact.row) - main.y};
    const Ball* mainBall = balls.MainBall();
    const BoardVector turned = Turned(m, -(mainBall != nullptr ? mainBall->boardAngle : 0.0f));
    ShowItemMessage(m.x, m.y, messageKind);
    debris.Spawn(turned.x + 400.0f, turned.y + 300.0f);
    SoundEffects::Instance()->Play(BREAK_SOUND);
    CellAt(contact.column, contact.row).kind = 0;
    if (damage) ball->SetState(BALL_DAMAGE);
    if (clone) ball->remove = 1;
}

int PlayField::ApplyItemBlock(Ball* ball, const Contact& contact, int kind, bool clone)
{
    const Item item = ItemOf(kind);
    if (!(Length({ball->velocityX, ball->velocityY}) > BREAK_SPEED)) return 1;
    if (item == Item::Random) {
        // A clone breaks the random block without drawing from the generator.
        if (clone) {
            BreakBlock(ball, contact, 0, false, true);
            return 0;
        }
        const RandomOutcome outcome = RANDOM_OUTCOMES[GameRand() % 8];
        GiveItem(this, outcome.item);
        BreakBlock(ball, contact, outcome.messageKind, false, false);
        return 0;
    }
    GiveItem(this, item);
    BreakBlock(ball, contact, item == Item::Breakable ? 0 : kind, Hurts(item), clone);
    return 0;
}

StageCell& PlayField::AnchorOf(const Contact& contact, CellPosition* at)
{
    *at = ObjectAnchor(contact.column, contact.row, CellAt(contact.column, contact.row).kind);
    return CellAt(at->column, at->row);
}

void PlayField::HitBumper(const Contact& contact)
{
    // Straight onto the gauge: a full gauge waits for the next AddGauge.
    ++gauge;
    CellPosition at;
    StageCell& anchor = AnchorOf(contact, &at);
    anchor.state |= CELL_BUMPER_HIT;
    animatingCells.push_back(at);
    anchor.frame = 0;
    anchor.lastUpdate = frameTick;
}

bool PlayField::PassChecker(const Contact& contact)
{
    CellPosition at;
    StageCell& anchor = AnchorOf(contact, &at);
    if ((anchor.state & (CELL_CHECKER_SHOWN | CELL_CHECKER_PASSED)) != 0) return false;
    animatingCells.push_back(at);
    anchor.state |= CELL_CHECKER_PASSED;
    ++checkersPassed;
    anchor.frame = 0;
    anchor.lastUpdate = frameTick;
    return true;
}

int PlayField::ApplyMainBallContact(Ball* ball, const Contact* contact)
{
    const int kind = CellKindOf(CellAt(contact->column, contact->row).kind);
    switch (kind) {
    case KIND_X_BLOCK_1:
    case KIND_X_BLOCK_2: {
        if (ball->barrierCountdown > 0) {
            if (ball->damageCooldown <= 0) {
                ball->DamageBarrier(BARRIER_DAMAGE);
                ball->damageCooldown = DAMAGE_COOLDOWN_MS;
            }
        } else if (ball->damageCooldown <= 0) {
            SubtractTime(kind == KIND_X_BLOCK_1 ? X_BLOCK_1_PENALTY_MS : X_BLOCK_2_PENALTY_MS);
            ball->SetState(BALL_DAMAGE);
            ball->damageCooldown = DAMAGE_COOLDOWN_MS;
        }
        // Every touch lights the block up, hurting or not.
        CellPosition at;
        StageCell& anchor = AnchorOf(*contact, &at);
        if ((anchor.state & CELL_TOUCHED) == 0) timedCells.push_back(at);
        anchor.state |= CELL_TOUCHED;
        anchor.timer = X_BLOCK_LIGHT_MS;
        anchor.frame = 0;
        anchor.lastUpdate = frameTick;
        return 1;
    }
    case KIND_BUMPER: HitBumper(*contact); return 1;
    case KIND_CHECKER:
        if (!PassChecker(*contact)) return 1;
        AddTime(CHECKER_BONUS_MS);
        if (checkersPassed >= CurrentStageHeader().checkerCount) {
            floatingMessages.push_back({FLOATING_PASS_MARK, PASS_MARK_ANIMATION,
                                        AnimationLibrary::Instance()->FrameCount(PASS_MARK_ANIMATION), 0, 0.0f, 0.0f});
        }
        return 1;
    case KIND_GOAL_GATE:
        if (checkersPassed >= CurrentStageHeader().checkerCount) {
            AnimationLibrary::Instance()->Start(CLEAR_ANIMATION);
            AnimationLibrary::Instance()->Start(NEW_RECORD_ANIMATION);
            state = PLAY_STAGE_CLEAR;
            clearFrame = 0;
            ShatterPictureQuarter();
        }
        return 1;
    case KIND_BLACK_HOLE: {
        blackHoleFall = 0;
        if (Length({contact->centreX - ball->x, contact->centreY - ball->y}) < HOLE_FALL_DISTANCE) {
            state = PLAY_BLACK_HOLE_FALL;
            CellPosition at;
            const StageCell& anchor = AnchorOf(*contact, &at);
            const CellPosition destination = HoleDestination(CurrentStageHeader(), anchor.kind);
            whiteHoleExit = 0;
            exitX = static_cast<float>(CELL_UNITS * destination.column + 20);
            exitY = static_cast<float>(CELL_UNITS * destination.row + 20);
        }
        return 1;
    }
    default: break;
    }
    if (ItemOf(kind) != Item::None) return ApplyItemBlock(ball, *contact, kind, false);
    return 1;
}

int PlayField::ApplyCloneBallContact(Ball* ball, const Contact* contact)
{
    const int kind = CellKindOf(CellAt(contact->column, contact->row).kind);
    switch (kind) {
    case KIND_BUMPER: HitBumper(*contact); return 1;
    // A clone's checker counts towards the gate, without the bonus or the mark.
    case KIND_CHECKER:
        if (PassChecker(*contact)) ball->remove = 1;
        return 1;
    default: break;
    }
    if (ItemOf(kind) != Item::None) return ApplyItemBlock(ball, *contact, kind, true);
    return 1;
}

void PlayField::ApplyCellForces(Ball* ball)
{
    int column = 0;
    int row = 0;
    if (!CellCoordinate(ball->x, &column) || !CellCoordinate(ball->y, &row)) return;

    switch (CellKindOf(CellAt(column, row).kind)) {
    case KIND_ONE_WAY_RIGHT: ball->forceX += ONE_WAY_FORCE; break;
    case KIND_ONE_WAY_DOWN: ball->forceY += ONE_WAY_FORCE; break;
    case KIND_ONE_WAY_LEFT: ball->forceX -= ONE_WAY_FORCE; break;
    case KIND_ONE_WAY_UP: ball->forceY -= ONE_WAY_FORCE; break;
    default: break;
    }

    // Every hole cell near the ball pulls (black) or pushes (white) with the
    // same strength, whatever its distance; the four cells of a hole each count.
    const int lastRow = std::min(row + HOLE_REACH, GRID_SIZE - 1);
    const int lastColumn = std::min(column + HOLE_REACH, GRID_SIZE - 1);
    for (int r = std::max(row - HOLE_REACH, 0); r <= lastRow; ++r) {
        for (int c = std::max(column - HOLE_REACH, 0); c <= lastColumn; ++c) {
            const int kind = CellKindOf(CellAt(c, r).kind);
            if (kind != KIND_BLACK_HOLE && kind != KIND_WHITE_HOLE) continue;
            const float dx = static_cast<float>(CELL_UNITS * c) - ball->x;
            const float dy = static_cast<float>(CELL_UNITS * r) - ball->y;
            const float d = Length({dx, dy});
            if (!(d > 0.0f)) continue;
            const float sign = kind == KIND_BLACK_HOLE ? 1.0f : -1.0f;
            ball->forceX += sign * (HOLE_FORCE * (dx / d));
            ball->forceY += sign * (HOLE_FORCE * (dy / d));
        }
    }
}
