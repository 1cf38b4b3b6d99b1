// What a touched cell does to the game, for the main ball and for a clone,
// kind by kind; the cell forces; and the end of the cells' own animations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/animation/AnimationLibrary.h"
#include "engine/input/FrameTimer.h"
#include "game/ball/CellKinds.h"
#include "game/play/PlayField.h"
#include "platform/crt/Random.h"
#include "tests/support/AnimationFiles.h"
#include "tests/support/FakeAudioResources.h"
#include "tests/support/FakeClock.h"
#include "tests/support/StageOnGrid.h"

namespace {

// Plays single contacts of the main ball or a clone with a hand-built cell through the PlayField
// singleton and compares the counters, the cell, the ball and the field's lists with expected
// values. Place rebuilds the field before a case, so what a case needs is set after it, and clones
// come from Burst after that. Run and Expect serve the block tables, while the other tests call
// the contact, force and animation functions themselves. The stage header is not touched by Place
// and is set again by SetUp.
const char* const BREAK_SOUND = "A_ブロック破壊.WAV";

// The object under test sits with its anchor at (20, 20): a single cell, or
// a 2x2 object touched on its bottom-right quarter (21, 21).
constexpr int ANCHOR = 20;

// What the play field and the ball look like after the contact. The
// defaults are the state before it.
struct Outcome {
    // 1 stands for a bounce, 0 lets the ball go on, as after a broken block. The tables use
    // designated initialisers, which have to follow the declaration order, so reordering members
    // breaks them.
    int result = 1;
    // This and the next four counters repeat what Place sets, so a change has to be made in both
    // places.
    std::uint32_t timeLeft = 60000;
    int bombs = 5;
    int gauge = 4;
    int luck = 2;
    int checkersPassed = 0;
    int kindAfter = -1;  // -1: the cell keeps its kind
    int ballState = BALL_NORMAL;
    int remove = 0;
    int message = 0;  // kind of the one floating message, 0 for none
    std::size_t debris = 0;
    std::size_t animating = 0;
    std::size_t timed = 0;
    std::uint32_t anchorState = 0;
    int playState = PLAY_PLAYING;
    int breakSounds = 0;
};

struct Case {
    const char* name;
    std::uint32_t kindWord;  // with SINGLE_CELL_OBJECT for the single-cell kinds
    float speed;             // of the touching ball, straight down the board
    Outcome after;
};

// The fixture object is new for each test, but the field it points to is a shared singleton and
// carries its state over.
class ContactEffects : public ::testing::Test {
protected:
    void SetUp() override
    {
        field = PlayField::Instance();
        // With two checkers the first pass leaves the gate closed and the second opens it. One
        // test sets this to 0, which is undone here for the next.
        field->stageBlocks[0].header.checkerCount = 2;
        // A fall without a usable destination ends at this start cell, at (40 * 3 + 20, 40 * 4 +
        // 20) = (140, 180).
        field->stageBlocks[0].header.startColumn = 3;
        field->stageBlocks[0].header.startRow = 4;
        field->stageBlocks[0].header.holeDestinations[5] = {30, 31};
        field->stageBlocks[0].header.holeDestinations[9] = {-1, 300};  // off the grid
    }

    // A fresh stage with the object in place, the counters at the defaults of
    // Outcome, the main ball just above the object.
    void Place(std::uint32_t kindWord)
    {
        for (StageCell& cell : field->grid) cell = {};
        // A single-cell object fills the anchor alone. Other kinds fill four cells, whose column
        // and row flags tell where in the object a cell lies, so the anchor can be found from the
        // quarter the ball touched.
        if (kindWord & SINGLE_CELL_OBJECT) {
            field->CellAt(ANCHOR, ANCHOR).kind = kindWord;
        } else {
            field->CellAt(ANCHOR, ANCHOR).kind = kindWord;
            field->CellAt(ANCHOR + 1, ANCHOR).kind = kindWord | OBJECT_RIGHT_COLUMN;
            field->CellAt(ANCHOR, ANCHOR + 1).kind = kindWord | OBJECT_BOTTOM_ROW;
            field->CellAt(ANCHOR + 1, ANCHOR + 1).kind = kindWord | OBJECT_RIGHT_COLUMN | OBJECT_BOTTOM_ROW;
        }
        field->state = PLAY_PLAYING;
        field->timeLeft = 60000;
        field->bombs = 5;
        field->gauge = 4;
        field->luck = 2;
        field->checkersPassed = 0;
        // A tick other than 0, so a lastUpdate copied from it can be told from that of a cleared
        // cell.
        field->frameTick = 77;
        field->timedCells.clear();
        field->animatingCells.clear();
        field->floatingMessages.clear();
        field->debris.Clear();
        // This is (800, 760), one cell above the anchor.
        field->balls.Respawn(40.0f * ANCHOR, 40.0f * ANCHOR - 40.0f);
    }

    // The contact with the touched cell: the object's quarter, its centre
    // where a round object has it.
    Contact ContactWith(std::uint32_t kindWord, BoardVector ballAt) const
    {
        const bool single = (kindWord & SINGLE_CELL_OBJECT) != 0;
        const int cell = single ? ANCHOR : ANCHOR + 1;
        // Cell centres lie at 40 times the index, so a 2x2 object anchored at 20 has its middle
        // halfway between 800 and 840, at 820.
        const float centre = 40.0f * ANCHOR + 20.0f;
        // The contact point is 19.5 below the ball's centre and (0, -1) points from it straight
        // up, as for a ball landing on top.
        return {10.0f, cell, cell, ballAt.x, ballAt.y + 19.5f, 0.0f, -1.0f, centre, centre};
    }

    // An object's state, frame and timer are kept in its anchor, even when the ball touched
    // another of its cells.
    StageCell& Anchor() { return field->CellAt(ANCHOR, ANCHOR); }

    // touchedColumn serves as the row too, since the touched cells, (20, 20) and (21, 21), lie on
    // the diagonal.
    void Expect(const Outcome& o, const Ball& ball, int result, int touchedColumn, int breakSoundsBefore)
    {
        EXPECT_EQ(result, o.result);
        EXPECT_EQ(field->timeLeft, o.timeLeft);
        EXPECT_EQ(field->bombs, o.bombs);
        EXPECT_EQ(field->gauge, o.gauge);
        EXPECT_EQ(field->luck, o.luck);
        EXPECT_EQ(field->checkersPassed, o.checkersPassed);
        if (o.kindAfter >= 0) {
            EXPECT_EQ(field->CellAt(touchedColumn, touchedColumn).kind, std::uint32_t(o.kindAfter));
        }
        EXPECT_EQ(ball.state, o.ballState);
        EXPECT_EQ(ball.remove, o.remove);
        if (o.message == 0) {
            EXPECT_TRUE(field->floatingMessages.empty());
        } else {
            // A failed ASSERT leaves Expect at once, which keeps front() off an empty list.
            ASSERT_EQ(field->floatingMessages.size(), 1u);
            // The low byte alone is compared, so higher bits in the message's kind do not matter
            // here.
            EXPECT_EQ(field->floatingMessages.front().kind & 0xFF, o.message);
        }
        EXPECT_EQ(field->debris.pieces.size(), o.debris);
        EXPECT_EQ(field->animatingCells.size(), o.animating);
        EXPECT_EQ(field->timedCells.size(), o.timed);
        EXPECT_EQ(Anchor().state, o.anchorState);
        EXPECT_EQ(field->state, o.playState);
        // The request count runs on through the whole test, so the count from before the contact
        // is taken off.
        EXPECT_EQ(sounds.Requests(BREAK_SOUND) - breakSoundsBefore, o.breakSounds);
    }

    void Run(const Case& c, bool clone)
    {
        SCOPED_TRACE(testing::Message() << c.name << (clone ? " (clone)" : " (main ball)"));
        const int breakSounds = sounds.Requests(BREAK_SOUND);
        Place(c.kindWord);
        Ball* main = field->balls.MainBall();
        Ball* ball = main;
        if (clone) {
            // Burst fills the clone list between Place and the contact, so the defaults in Outcome
            // also require that it leaves the counters alone.
            field->balls.Burst();
            ball = field->balls.clones.front().get();
        }
        ball->velocityX = 0.0f;
        ball->velocityY = c.speed;
        const Contact contact = ContactWith(c.kindWord, {ball->x, ball->y});
        // Comparing the generator's state before and after the contact reveals a draw without
        // knowing its value.
        const std::uint32_t generator = GameRandState();
        const int result =
            clone ? field->ApplyCloneBallContact(ball, &contact) : field->ApplyMainBallContact(ball, &contact);
        Expect(c.after, *ball, result, contact.column, breakSounds);
        if (clone) {
            EXPECT_EQ(main->state, BALL_NORMAL) << "the main ball is untouched";
        }
        // Only the main ball's random block draws from the generator.
        const bool draws = !clone && (c.kindWord & KIND_MASK) >= 111 && (c.kindWord & KIND_MASK) <= 114 &&
                           c.after.result == 0;
        // Blocks outside kinds 111 to 114 throw debris when they break and still expect an
        // unchanged state, so debris must not draw from this generator.
        EXPECT_EQ(GameRandState() != generator, draws);
    }

    FakeAudioResources sounds;
    PlayField* field = nullptr;
};

// A broken block: kind 0, four pieces of debris, the break sound; no bounce.
Outcome Broken(Outcome o)
{
    // The caller passes what is special to its block, and the changes common to breaking are put
    // on top.
    o.result = 0;
    o.kindAfter = 0;
    o.debris = 4;
    o.breakSounds += 1;
    return o;
}

TEST_F(ContactEffects, ItemBlocksOnTheMainBall)
{
    auto single = [](int kind) { return SingleCellKind(kind); };
    // Breaking needs a speed above 16: 16.5 breaks the block, while 16 bounces off with the
    // counters untouched. Several kinds share an effect, 76 and 79 both adding 3000 ms, but the
    // message keeps the exact kind. The blocks that take time also put the ball into BALL_DAMAGE.
    const Case cases[] = {
        {"breakable", single(71), 16.5f, Broken({})},
        {"breakable at exactly 16", single(71), 16.0f, {}},
        {"time +3", single(76), 20.0f, Broken({.timeLeft = 63000, .message = 76})},
        {"time +3, other picture", single(79), 20.0f, Broken({.timeLeft = 63000, .message = 79})},
        {"time +5", single(81), 20.0f, Broken({.timeLeft = 65000, .message = 81})},
        {"time -1", single(86), 20.0f, Broken({.timeLeft = 59000, .ballState = BALL_DAMAGE, .message = 86})},
        {"time -3", single(94), 20.0f, Broken({.timeLeft = 57000, .ballState = BALL_DAMAGE, .message = 94})},
        {"power fills the gauge", single(96), 20.0f, Broken({.gauge = 0, .message = 96})},
        {"bomb +1", single(101), 20.0f, Broken({.bombs = 6, .message = 101})},
        {"bomb -1", single(109), 20.0f, Broken({.bombs = 4, .message = 109})},
        {"luck", single(116), 20.0f, Broken({.luck = 3, .message = 116})},
        {"time +3 at 16 bounces", single(76), 16.0f, {}},
        {"luck at 16", single(116), 16.0f, {}},  // only its touch reaction sounds the break
        {"wall", 1, 20.0f, {}},
        {"pin", single(121), 20.0f, {}},
        {"white hole", 47, 20.0f, {}},
        {"one-way floor", 41, 20.0f, {}},
    };
    for (const Case& c : cases) Run(c, false);
}

TEST_F(ContactEffects, ItemBlocksOnAClone)
{
    auto single = [](int kind) { return SingleCellKind(kind); };
    // A clone changes the counters as the main ball does, but is marked for removal by the block
    // it breaks. The random block breaks without an outcome, and an X block or a black hole leaves
    // clone and field as they were.
    const Case cases[] = {
        {"breakable", single(71), 20.0f, Broken({.remove = 1})},
        {"time +3", single(76), 20.0f, Broken({.timeLeft = 63000, .remove = 1, .message = 76})},
        {"time -1 hurts the clone", single(86), 20.0f,
         Broken({.timeLeft = 59000, .ballState = BALL_DAMAGE, .remove = 1, .message = 86})},
        {"power", single(96), 20.0f, Broken({.gauge = 0, .remove = 1, .message = 96})},
        {"bomb -1", single(106), 20.0f, Broken({.bombs = 4, .remove = 1, .message = 106})},
        {"luck", single(116), 20.0f, Broken({.luck = 3, .remove = 1, .message = 116})},
        {"random: no outcome, no message", single(113), 20.0f, Broken({.remove = 1})},
        {"time +5 at 16", single(81), 16.0f, {}},
        {"X block", KIND_X_BLOCK_1, 20.0f, {}},
        {"black hole", KIND_BLACK_HOLE, 1.0f, {}},
    };
    for (const Case& c : cases) Run(c, true);
}

TEST_F(ContactEffects, RoundObjectsAndTheGate)
{
    const std::uint32_t passed = CELL_CHECKER_PASSED;
    struct RoundCase {
        Case c;
        bool clone;
        int passedBefore;
        std::uint32_t anchorStateBefore;
    };
    // A checker counts once: with its passed or shown bit set, a touch changes nothing. The main
    // ball earns 3000 ms for a new checker, while a clone counts it without the time and is
    // removed. The gate clears the stage once checkersPassed reaches the header's count of 2, and
    // for the main ball alone.
    const RoundCase cases[] = {
        {{"bumper", KIND_BUMPER, 8.0f, {.gauge = 5, .animating = 1, .anchorState = CELL_BUMPER_HIT}}, false, 0, 0},
        {{"bumper", KIND_BUMPER, 8.0f, {.gauge = 5, .animating = 1, .anchorState = CELL_BUMPER_HIT}}, true, 0, 0},
        {{"first checker", KIND_CHECKER, 8.0f,
          {.timeLeft = 63000, .checkersPassed = 1, .animating = 1, .anchorState = passed}},
         false, 0, 0},
        {{"last checker shows the pass mark", KIND_CHECKER, 8.0f,
          {.timeLeft = 63000, .checkersPassed = 2, .message = 0, .animating = 1, .anchorState = passed}},
         false, 1, 0},
        {{"checker passed before", KIND_CHECKER, 8.0f, {.checkersPassed = 1, .anchorState = passed}}, false, 1, passed},
        {{"checker shown", KIND_CHECKER, 8.0f, {.anchorState = CELL_CHECKER_SHOWN}}, false, 0, CELL_CHECKER_SHOWN},
        {{"clone's last checker: no time, no mark", KIND_CHECKER, 8.0f,
          {.checkersPassed = 2, .remove = 1, .animating = 1, .anchorState = passed}},
         true, 1, 0},
        {{"closed gate", KIND_GOAL_GATE, 8.0f, {.checkersPassed = 1}}, false, 1, 0},
        {{"open gate", KIND_GOAL_GATE, 8.0f, {.checkersPassed = 2, .playState = PLAY_STAGE_CLEAR}}, false, 2, 0},
        {{"open gate, clone", KIND_GOAL_GATE, 8.0f, {.checkersPassed = 2}}, true, 2, 0},
    };
    for (const RoundCase& rc : cases) {
        Outcome after = rc.c.after;
        // The pass mark is a message of its own kind.
        const bool mark = !rc.clone && rc.c.kindWord == KIND_CHECKER && rc.passedBefore == 1 && rc.anchorStateBefore == 0;
        SCOPED_TRACE(rc.c.name);
        Place(rc.c.kindWord);
        // Set after Place, which puts the passed count and the anchor's state back to 0.
        field->checkersPassed = rc.passedBefore;
        Anchor().state = rc.anchorStateBefore;
        Ball* ball = field->balls.MainBall();
        if (rc.clone) {
            field->balls.Burst();
            ball = field->balls.clones.front().get();
        }
        ball->velocityY = rc.c.speed;
        const Contact contact = ContactWith(rc.c.kindWord, {ball->x, ball->y});
        const int result =
            rc.clone ? field->ApplyCloneBallContact(ball, &contact) : field->ApplyMainBallContact(ball, &contact);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(field->timeLeft, after.timeLeft);
        EXPECT_EQ(field->gauge, after.gauge);
        EXPECT_EQ(field->checkersPassed, after.checkersPassed);
        EXPECT_EQ(ball->remove, after.remove);
        EXPECT_EQ(field->animatingCells.size(), after.animating);
        EXPECT_EQ(Anchor().state, after.anchorState);
        EXPECT_EQ(field->state, after.playState);
        EXPECT_EQ(field->floatingMessages.size(), mark ? 1u : 0u);
        if (mark) {
            EXPECT_EQ(field->floatingMessages.front().kind, FLOATING_PASS_MARK);
        }
        if (after.animating > 0) {
            // The anchor's animation starts again at the current tick.
            EXPECT_EQ(field->animatingCells.front().column, ANCHOR);
            EXPECT_EQ(field->animatingCells.front().row, ANCHOR);
            EXPECT_EQ(Anchor().frame, 0);
            EXPECT_EQ(Anchor().lastUpdate, 77u);
        }
    }

    // A stage without checkers opens its gate from the start.
    Place(KIND_GOAL_GATE);
    // With a count of 0 the 0 checkers passed already suffice.
    field->stageBlocks[0].header.checkerCount = 0;
    // Gate and bumper react without regard to where the ball is, so this contact also serves the
    // bumper below, another 2x2 object touched at (21, 21).
    const Contact contact = ContactWith(KIND_GOAL_GATE, {0, 0});
    field->ApplyMainBallContact(field->balls.MainBall(), &contact);
    EXPECT_EQ(field->state, PLAY_STAGE_CLEAR);
    EXPECT_EQ(field->clearFrame, 0u);

    // A bumper hit again is listed again.
    Place(KIND_BUMPER);
    field->ApplyMainBallContact(field->balls.MainBall(), &contact);
    field->ApplyMainBallContact(field->balls.MainBall(), &contact);
    // This list takes duplicates: two hits leave two entries for one anchor and raise the gauge
    // twice, from 4 to 6.
    EXPECT_EQ(field->animatingCells.size(), 2u);
    EXPECT_EQ(field->gauge, 6);
}

TEST_F(ContactEffects, XBlocksHurtOnceALightAlways)
{
    struct XCase {
        const char* name;
        int kind;
        std::int32_t barrier;
        std::int32_t cooldown;
        std::uint32_t timeLeft;
        std::int32_t barrierAfter;
        int ballState;
    };
    // Block 1 costs 2000 ms and block 2 costs 5000. A raised barrier takes the hit instead and
    // loses 50, going from 120 to 70, but stops at 0 when 30 is left. While the cooldown runs,
    // neither time nor barrier is used.
    const XCase cases[] = {
        {"X block 1", KIND_X_BLOCK_1, 0, 0, 58000, 0, BALL_DAMAGE},
        {"X block 2", KIND_X_BLOCK_2, 0, 0, 55000, 0, BALL_DAMAGE},
        {"within the cooldown", KIND_X_BLOCK_2, 0, 1, 60000, 0, BALL_NORMAL},
        {"barrier up", KIND_X_BLOCK_1, 120, 0, 60000, 70, BALL_NORMAL},
        {"barrier up, within the cooldown", KIND_X_BLOCK_1, 120, 400, 60000, 120, BALL_NORMAL},
        {"barrier used up", KIND_X_BLOCK_1, 30, 0, 60000, 0, BALL_NORMAL},
    };
    for (const XCase& c : cases) {
        SCOPED_TRACE(c.name);
        Place(static_cast<std::uint32_t>(c.kind));
        Ball* ball = field->balls.MainBall();
        ball->barrierCountdown = c.barrier;
        ball->damageCooldown = c.cooldown;
        const Contact contact = ContactWith(static_cast<std::uint32_t>(c.kind), {ball->x, ball->y});
        EXPECT_EQ(field->ApplyMainBallContact(ball, &contact), 1);
        EXPECT_EQ(field->timeLeft, c.timeLeft);
        EXPECT_EQ(ball->barrierCountdown, c.barrierAfter);
        EXPECT_EQ(ball->state, c.ballState);
        // A hit starts the cooldown at 1000 even when the barrier took it, but a touch during the
        // cooldown does not restart it: 1 stays 1.
        EXPECT_EQ(ball->damageCooldown, c.cooldown > 0 ? c.cooldown : 1000);
        // Lit up at every touch: listed once, its timer full.
        EXPECT_EQ(Anchor().state, CELL_TOUCHED);
        EXPECT_EQ(Anchor().timer, 1000u);
        EXPECT_EQ(Anchor().lastUpdate, 77u);
        // Timer and frame are moved off their start values so that the second touch can be seen to
        // reset both.
        Anchor().timer = 10;
        Anchor().frame = 9;
        // The cooldown, still above 0 after the first touch, is what makes this one free.
        EXPECT_EQ(field->ApplyMainBallContact(ball, &contact), 1);
        EXPECT_EQ(field->timeLeft, c.timeLeft) << "the second touch costs nothing";
        EXPECT_EQ(Anchor().timer, 1000u);
        EXPECT_EQ(Anchor().frame, 0);
        // Unlike the animating cells, a lit cell touched twice is listed once.
        ASSERT_EQ(field->timedCells.size(), 1u);
        EXPECT_EQ(field->timedCells.front().column, ANCHOR);
    }
}

TEST_F(ContactEffects, BlackHoleSwallowsOnlyNearItsCentre)
{
    struct HoleCase {
        const char* name;
        float offset;     // of the ball from the hole's centre
        // An index into the header's hole destinations, stored in the word above the kind.
        int link;         // in the anchor's kind word
        int playState;
        BoardVector exit;
    };
    // The distance has to be strictly below 19.5. Link 5 leads to cell (30, 31), so the exit is
    // (40 * 30 + 20, 40 * 31 + 20) = (1220, 1260). Link 0 and a destination off the grid fall back
    // to the start cell.
    const HoleCase cases[] = {
        {"just inside", 19.49f, 5, PLAY_BLACK_HOLE_FALL, {1220, 1260}},
        {"at 19.5 the ball passes over", 19.5f, 5, PLAY_PLAYING, {0, 0}},
        {"link 0: the start cell", 3.0f, 0, PLAY_BLACK_HOLE_FALL, {140, 180}},
        {"destination off the grid: the start cell", 3.0f, 9, PLAY_BLACK_HOLE_FALL, {140, 180}},
    };
    for (const HoleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Place(KIND_BLACK_HOLE | static_cast<std::uint32_t>(c.link) << HOLE_LINK_SHIFT);
        // The two start values show two different resets: the contact sets blackHoleFall to 0 even
        // when the ball passes over, but whiteHoleExit only when it falls in.
        field->blackHoleFall = 12;
        field->whiteHoleExit = 7;
        field->exitX = field->exitY = 0.0f;
        Ball* ball = field->balls.MainBall();
        const float centre = 40.0f * ANCHOR + 20.0f;
        ball->x = centre;
        ball->y = centre - c.offset;
        // The contact carries no link, so the destination has to come from the kind word in the
        // grid.
        Contact contact = ContactWith(KIND_BLACK_HOLE, {ball->x, ball->y});
        EXPECT_EQ(field->ApplyMainBallContact(ball, &contact), 1);
        EXPECT_EQ(field->blackHoleFall, 0);
        EXPECT_EQ(field->state, c.playState);
        EXPECT_EQ(field->exitX, c.exit.x);
        EXPECT_EQ(field->exitY, c.exit.y);
        EXPECT_EQ(field->whiteHoleExit, c.playState == PLAY_BLACK_HOLE_FALL ? 0 : 7);
    }
}

TEST_F(ContactEffects, RandomBlockOutcomes)
{
    struct RandomCase {
        // The first draw modulo 8, which selects the outcome.
        int r;
        std::uint32_t timeLeft;
        int bombs;
        int gauge;
        int luck;
        int message;
    };
    // The time penalties of the random block do not hurt the ball.
    const RandomCase cases[] = {
        {0, 63000, 5, 4, 2, 76}, {1, 65000, 5, 4, 2, 81}, {2, 59000, 5, 4, 2, 86},  {3, 57000, 5, 4, 2, 91},
        {4, 60000, 5, 0, 2, 96}, {5, 60000, 6, 4, 2, 101}, {6, 60000, 4, 4, 2, 106}, {7, 60000, 5, 4, 3, 116},
    };
    for (const RandomCase& c : cases) {
        SCOPED_TRACE(c.r);
        // A seed whose first draw gives r.
        std::uint32_t seed = 0;
        // Searching for a seed ties the test to the modulo of the draw and not to one particular
        // sequence.
        for (;; ++seed) {
            GameSrand(seed);
            if (GameRand() % 8 == c.r) break;
        }
        // The search used up the first draw, so the generator is seeded again to repeat it. Place
        // must not draw in between.
        GameSrand(seed);
        Place(SingleCellKind(112));
        Ball* ball = field->balls.MainBall();
        ball->velocityY = 17.0f;
        const Contact contact = ContactWith(SingleCellKind(112), {ball->x, ball->y});
        EXPECT_EQ(field->ApplyMainBallContact(ball, &contact), 0);
        EXPECT_EQ(field->timeLeft, c.timeLeft);
        EXPECT_EQ(field->bombs, c.bombs);
        EXPECT_EQ(field->gauge, c.gauge);
        EXPECT_EQ(field->luck, c.luck);
        EXPECT_EQ(ball->state, BALL_NORMAL);
        ASSERT_EQ(field->floatingMessages.size(), 1u);
        // The message carries the kind of the drawn outcome and not the block's own 112: a draw of
        // 3 shows 91.
        EXPECT_EQ(field->floatingMessages.front().kind, c.message);
        EXPECT_EQ(field->CellAt(ANCHOR, ANCHOR).kind, 0u);
    }
}

TEST_F(ContactEffects, MessageAndDebrisWhereTheCellIs)
{
    Place(SingleCellKind(101));
    Ball* ball = field->balls.MainBall();  // at (800, 760), the board angle 90 of a fresh ball
    ball->velocityY = 20.0f;
    const Contact contact = ContactWith(SingleCellKind(101), {ball->x, ball->y});
    field->ApplyMainBallContact(ball, &contact);
    ASSERT_EQ(field->floatingMessages.size(), 1u);
    // The cell's centre relative to the main ball, 32 higher.
    EXPECT_EQ(field->floatingMessages.front().x, 0.0f);
    // The cell's centre is (800, 800), so its offset from the ball at (800, 760) is (0, 40), and
    // 40 - 32 = 8.
    EXPECT_EQ(field->floatingMessages.front().y, 8.0f);
    // On the screen that offset (0, 40) turned back by the ball's 90 degrees.
    ASSERT_EQ(field->debris.pieces.size(), 4u);
    // Turned back by 90 degrees, (0, 40) becomes (40, 0), and added to the ball's place on the
    // screen, (400, 300), it gives (440, 300).
    EXPECT_NEAR(field->debris.pieces.front().x, 440.0f, 1e-4);
    EXPECT_NEAR(field->debris.pieces.front().y, 300.0f, 1e-4);
}

TEST_F(ContactEffects, BrokenBlockLetsTheBallOnInTheSameStep)
{
    Place(SingleCellKind(KIND_BREAKABLE));
    FakeClock clock;
    FrameTimer::Instance()->SetDelta(34);
    Ball* ball = field->balls.MainBall();
    // At y 770 the ball is 30 above the block's centre, near enough to touch it within one step.
    ball->y = 40.0f * ANCHOR - 30.0f;
    ball->velocityY = 20.0f;
    // At angle 0 down is +y, straight at the block.
    field->boardAngle = 0.0f;
    field->MoveMainBall();
    EXPECT_EQ(field->CellAt(ANCHOR, ANCHOR).kind, 0u);
    // The velocity of 20 plus gravity is more than the rolling step cap of 16, so an uninterrupted
    // step ends at 770 + 16 = 786, less a little for rounding.
    EXPECT_GT(ball->y, 40.0f * ANCHOR - 30.0f + 16.0f - 1e-3f) << "the whole step was moved, no bounce";
    // A bounce would have turned the velocity upwards, while free rolling adds gravity to the 20.
    EXPECT_GT(ball->velocityY, 20.0f);
}

TEST_F(ContactEffects, CellForces)
{
    struct ForceCase {
        const char* name;
        int kind;
        int column;
        int row;
        BoardVector ball;
        BoardVector force;
    };
    // A hole acts with the same strength at two cells and at three, and just the direction varies.
    // A one-way floor pushes with 1.5 times that, 14.7.
    const float f = 9.8f;
    // A black hole pulls and a white hole pushes along the line between the centres. On the centre
    // itself that line has no direction, and the force has to be 0 instead of a division by zero.
    // For the floors, 439.9 / 40 truncates to cell 10 and 440 / 40 to cell 11. The ball at (-50,
    // 10) feels nothing although the hole is about 51 away, because it is off the grid.
    const ForceCase cases[] = {
        {"one-way right", KIND_ONE_WAY_RIGHT, 10, 10, {400, 400}, {14.7f, 0}},
        {"one-way down", KIND_ONE_WAY_DOWN, 10, 10, {439.9f, 439.9f}, {0, 14.7f}},
        {"one-way left", KIND_ONE_WAY_LEFT, 10, 10, {420, 420}, {-14.7f, 0}},
        {"one-way up", KIND_ONE_WAY_UP, 10, 10, {420, 420}, {0, -14.7f}},
        // The ball's cell is its position truncated: a floor acts over the
        // square whose top-left corner is the cell's centre.
        {"one-way, next cell", KIND_ONE_WAY_RIGHT, 10, 10, {440, 420}, {0, 0}},
        {"one-way, cell before", KIND_ONE_WAY_RIGHT, 10, 10, {399.9f, 420}, {0, 0}},
        {"black hole two cells right", KIND_BLACK_HOLE, 10, 10, {480, 400}, {-f, 0}},
        {"white hole three cells down", KIND_WHITE_HOLE, 10, 10, {400, 520}, {0, f}},
        {"black hole, diagonal", KIND_BLACK_HOLE, 10, 10, {440, 440}, {-f * 0.70710677f, -f * 0.70710677f}},
        {"on the hole's centre", KIND_BLACK_HOLE, 10, 10, {400, 400}, {0, 0}},
        {"four cells away", KIND_BLACK_HOLE, 10, 10, {560, 400}, {0, 0}},
        {"hole at the grid's corner", KIND_WHITE_HOLE, 0, 0, {0, 80}, {0, f}},
        {"ball off the grid", KIND_WHITE_HOLE, 0, 0, {-50, 10}, {0, 0}},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (StageCell& cell : field->grid) cell = {};
        field->CellAt(c.column, c.row).kind = static_cast<std::uint32_t>(c.kind);
        Ball ball;
        ball.x = c.ball.x;
        ball.y = c.ball.y;
        ball.forceX = 1.0f;  // the forces add to what is there
        field->ApplyCellForces(&ball);
        EXPECT_NEAR(ball.forceX, 1.0f + c.force.x, 1e-5);
        EXPECT_NEAR(ball.forceY, c.force.y, 1e-5);
    }

    // Each of the four cells of a 2x2 hole pulls on its own.
    for (StageCell& cell : field->grid) cell = {};
    for (int dc = 0; dc < 2; ++dc) {
        for (int dr = 0; dr < 2; ++dr) field->CellAt(10 + dc, 10 + dr).kind = KIND_BLACK_HOLE;
    }
    Ball ball;
    // Halfway between the hole's columns at 400 and 440, so the sideways pulls cancel.
    ball.x = 420.0f;
    // 540 / 40 truncates to row 13, three below the hole's upper cells, so those are still within
    // reach.
    ball.y = 540.0f;  // below the hole's middle
    field->ApplyCellForces(&ball);
    EXPECT_NEAR(ball.forceX, 0.0f, 1e-5);
    // Two cells pull from 140 above and two from 100 above, each 20 to the side. The fractions are
    // the vertical share of a pull, and the sum is about -38.6.
    EXPECT_NEAR(ball.forceY, -2.0f * f * (140.0f / std::hypot(20.0f, 140.0f)) - 2.0f * f * (100.0f / std::hypot(20.0f, 100.0f)),
                1e-4);

    // In the rolling step one tick of 34 ms turns the floor's push into 4.998.
    for (StageCell& cell : field->grid) cell = {};
    field->CellAt(10, 10).kind = KIND_ONE_WAY_RIGHT;
    FakeClock clock;
    FrameTimer::Instance()->SetDelta(34);
    Ball rolling;
    rolling.Reset(420.0f, 420.0f);
    rolling.SetMaxSpeed(0);
    // The forces have to be added before Step, which uses them and clears them.
    field->ApplyCellForces(&rolling);
    rolling.Step(0.0f);
    // At angle 0 gravity acts along y, so velocityX holds the floor's push alone: 14.7 * 0.34 =
    // 4.998.
    EXPECT_NEAR(rolling.velocityX, 4.998f, 1e-4);
    EXPECT_EQ(rolling.forceX, 0.0f) << "used up by the step";
}

TEST_F(ContactEffects, CellAnimationsEnd)
{
    AnimationFiles animations;
    // The number is the animation's frame count, which decides when a cell's animation is over.
    animations.Write("TQ_バンパー当たった.pg8", 12);
    animations.Write("TQ_チェッカー通過.pg8", 30);
    struct EndCase {
        const char* name;
        int kind;
        std::uint32_t state;
        std::int32_t frame;
        std::uint32_t lastUpdate;
        int result;
        std::uint32_t stateAfter;
    };
    // With the frame tick at 100: n = frame + (100 - last update).
    const EndCase cases[] = {
        {"bumper running", KIND_BUMPER, CELL_BUMPER_HIT, 0, 89, 0, CELL_BUMPER_HIT},
        {"bumper at its end", KIND_BUMPER, CELL_BUMPER_HIT, 0, 88, 1, 0},
        {"bumper's clock moved on", KIND_BUMPER, CELL_BUMPER_HIT, 5, 93, 1, 0},
        {"bumper not hit", KIND_BUMPER, 0, 50, 0, 0, 0},
        {"checker running", KIND_CHECKER, CELL_CHECKER_PASSED, 0, 71, 0, CELL_CHECKER_PASSED},
        {"checker at its end", KIND_CHECKER, CELL_CHECKER_PASSED, 0, 70, 1,
         CELL_CHECKER_PASSED | CELL_CHECKER_SHOWN},
        {"checker ended before", KIND_CHECKER, CELL_CHECKER_PASSED | CELL_CHECKER_SHOWN, 40, 0, 1,
         CELL_CHECKER_PASSED | CELL_CHECKER_SHOWN},
        {"checker not passed", KIND_CHECKER, 0, 40, 0, 0, 0},
        {"another kind", KIND_X_BLOCK_1, CELL_TOUCHED, 40, 0, 0, CELL_TOUCHED},
    };
    // The end comes when n reaches the frame count: 100 - 88 = 12 ends the bumper and 100 - 89 =
    // 11 does not. Frames already shown count too, as in 5 + (100 - 93) = 12.
    field->frameTick = 100;
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        field->CellAt(5, 6) = {static_cast<std::uint32_t>(c.kind), c.state, c.lastUpdate, c.frame, 0};
        EXPECT_EQ(field->CheckCellAnimationEnd(5, 6), c.result);
        // At its end a bumper loses the hit bit, while a checker keeps the passed bit and gains
        // the shown one. Ending a checker a second time leaves its state alone.
        EXPECT_EQ(field->CellAt(5, 6).state, c.stateAfter);
    }
    // An animation without frames ends at once.
    field->CellAt(5, 6) = {KIND_BUMPER, CELL_BUMPER_HIT, 100, 0, 0};
    animations.Write("TQ_バンパー当たった.pg8", 0);
    // The cases above used this name with 12 frames, so it is unloaded to have the rewritten file
    // read.
    AnimationLibrary::Instance()->Unload("TQ_バンパー当たった.pg8");
    // The last update equals the tick, so n is 0, which already reaches a length of 0.
    EXPECT_EQ(field->CheckCellAnimationEnd(5, 6), 1);
}

}  // namespace
