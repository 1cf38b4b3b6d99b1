// The play field's counters and their limits, the bomb gauge and its
// notice, the roulette's winning slots, item messages and the quarter of the
// cover picture a clear breaks.
#include <gtest/gtest.h>

#include <functional>

#include "game/flow/GameConfig.h"
#include "game/play/PlayField.h"

namespace {

// Checks the play field's rules for its counters, bomb gauge, roulette and floating messages, and
// the choice of cover picture quarter. Most tests share the one PlayField instance, so a test
// writes the fields it depends on before it calls a method and reads them afterwards. The gauge
// runs through several methods: AddGauge empties a full gauge and starts a notice, and
// UpdateBombStock plays the notice and pays the bomb at its end.
struct Counters {
    std::int32_t bombs;
    std::int32_t luck;
    std::uint32_t timeLeft;
    std::int32_t gauge;
};

TEST(PlayCounters, EveryCounterStopsAtItsLimit)
{
    struct Case {
        const char* name;
        Counters before;
        std::function<void(PlayField*)> change;
        Counters after;
    };
    // The limits are 13 bombs, 5 luck and a gauge of 20. The time is unsigned and stops at both
    // ends: 30 - 50 gives 0 instead of wrapping to a huge value, and 0xFFFFFFF0 + 5000 stays at
    // 0xFFFFFFFF instead of wrapping to 4984. A gauge that fills returns to 0 and drops the
    // excess, and the bomb count does not move yet.
    const Case cases[] = {
        {"bomb added", {12, 0, 0, 4}, [](PlayField* f) { f->AddBomb(); }, {13, 0, 0, 4}},
        {"bomb added at 13 fills the gauge", {13, 0, 0, 4}, [](PlayField* f) { f->AddBomb(); }, {13, 0, 0, 20}},
        {"bombs removed", {5, 0, 0, 0}, [](PlayField* f) { f->RemoveBombs(1); }, {4, 0, 0, 0}},
        {"bombs not below 0", {2, 0, 0, 0}, [](PlayField* f) { f->RemoveBombs(3); }, {0, 0, 0, 0}},
        {"luck added", {0, 2, 0, 0}, [](PlayField* f) { f->AddLuck(1); }, {0, 3, 0, 0}},
        {"luck not above 5", {0, 5, 0, 0}, [](PlayField* f) { f->AddLuck(1); }, {0, 5, 0, 0}},
        {"luck far above 5", {0, 0, 0, 0}, [](PlayField* f) { f->AddLuck(10); }, {0, 5, 0, 0}},
        {"time subtracted", {0, 0, 30, 0}, [](PlayField* f) { f->SubtractTime(10); }, {0, 0, 20, 0}},
        {"time not below 0", {0, 0, 30, 0}, [](PlayField* f) { f->SubtractTime(50); }, {0, 0, 0, 0}},
        {"time all gone", {0, 0, 50, 0}, [](PlayField* f) { f->SubtractTime(50); }, {0, 0, 0, 0}},
        {"time added", {0, 0, 100, 0}, [](PlayField* f) { f->AddTime(3000); }, {0, 0, 3100, 0}},
        {"time never wraps", {0, 0, 0xFFFFFFF0u, 0}, [](PlayField* f) { f->AddTime(5000); }, {0, 0, 0xFFFFFFFFu, 0}},
        {"gauge below full", {3, 0, 0, 10}, [](PlayField* f) { f->AddGauge(5); }, {3, 0, 0, 15}},
        {"gauge full", {3, 0, 0, 10}, [](PlayField* f) { f->AddGauge(10); }, {3, 0, 0, 0}},
        {"gauge full at 13 bombs", {13, 0, 0, 0}, [](PlayField* f) { f->AddGauge(3000); }, {13, 0, 0, 0}},
    };
    PlayField* field = PlayField::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four counters are written for each case, because the field still holds what the case
        // before left. Checking all four afterwards also catches a change to the wrong one.
        field->bombs = c.before.bombs;
        field->luck = c.before.luck;
        field->timeLeft = c.before.timeLeft;
        field->gauge = c.before.gauge;
        c.change(field);
        EXPECT_EQ(field->bombs, c.after.bombs);
        EXPECT_EQ(field->luck, c.after.luck);
        EXPECT_EQ(field->timeLeft, c.after.timeLeft);
        EXPECT_EQ(field->gauge, c.after.gauge);
    }

    // One unit left is not yet a time-out; exactly 0 is.
    field->timeLeft = 1;
    EXPECT_EQ(field->CheckTimeOut(), 0);
    field->SubtractTime(50);
    EXPECT_EQ(field->CheckTimeOut(), 1);
}

TEST(PlayCounters, AFullGaugePaysItsBombWhenTheNoticeHasPlayed)
{
    PlayField* field = PlayField::Instance();
    // One below the limit, so there is room for the single bomb the notice pays.
    field->bombs = 12;
    field->AddGauge(3000);
    // A reference to the field's own notice, so it also shows the restart further down.
    FloatingMessage& notice = field->gaugeFullMessage;
    EXPECT_EQ(notice.animation, "TQ_ボムゲージＭＡＸ.pg8");
    EXPECT_EQ(notice.x, 736.0f);
    EXPECT_EQ(notice.y, 64.0f);
    EXPECT_EQ(notice.frame, 0);
    EXPECT_EQ(field->gauge, 0);

    // The notice's length is its animation's frame count; say 5.
    notice.length = 5;
    // Four ticks of a five-frame notice: one short of the end, so nothing is paid yet.
    for (int tick = 1; tick < 5; ++tick) field->UpdateBombStock();
    EXPECT_EQ(field->bombs, 12);
    field->AddGauge(25);  // a second fill restarts the notice
    EXPECT_EQ(notice.frame, 0);
    // Set again, since the second fill started the notice afresh. All five ticks are needed from
    // here; the four played before do not count.
    notice.length = 5;
    for (int tick = 1; tick <= 5; ++tick) field->UpdateBombStock();
    EXPECT_EQ(field->bombs, 13);  // one bomb for the two fills
    EXPECT_TRUE(notice.animation.empty());
    field->UpdateBombStock();
    EXPECT_EQ(field->bombs, 13);

    // No animation data: the notice pays on the next tick.
    field->bombs = 3;
    // The gauge stands at 0 here, so 20 is exactly enough to fill it.
    field->AddGauge(20);
    field->UpdateBombStock();
    EXPECT_EQ(field->bombs, 4);

    // With infinite bombs, an update puts both the stock and the gauge at their full values,
    // whatever they were.
    field->infiniteBombs = CONFIG_INFINITE_BOMBS;
    field->bombs = 0;
    field->UpdateBombStock();
    EXPECT_EQ(field->bombs, 13);
    EXPECT_EQ(field->gauge, 20);
}

TEST(PlayCounters, RouletteSlotsByLuck)
{
    // One row per luck value, 1 marking a winning slot. Luck 0 to 5 gives that many winning slots.
    // Luck 6 is more than AddLuck allows and gives none.
    const std::uint32_t expected[][ROULETTE_SLOTS] = {
        {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0}, {1, 0, 1, 0, 1, 0},
        {0, 1, 1, 0, 1, 1}, {1, 1, 1, 0, 1, 1}, {0, 0, 0, 0, 0, 0},
    };
    PlayField* field = PlayField::Instance();
    for (int luck = 0; luck <= 6; ++luck) {
        SCOPED_TRACE(luck);
        // Filled with 7, which is neither result, so a slot that SetupRoulette leaves untouched
        // shows up.
        std::fill(std::begin(field->rouletteSlots), std::end(field->rouletteSlots), 7u);
        field->spinCounter = 40;
        field->luck = luck;
        field->SetupRoulette();
        EXPECT_EQ(field->spinCounter, 0);
        for (int slot = 0; slot < ROULETTE_SLOTS; ++slot) EXPECT_EQ(field->rouletteSlots[slot], expected[luck][slot]);
    }
}

TEST(PlayCounters, ItemMessages)
{
    struct Case {
        int kind;
        const char* animation;  // null: no message
    };
    // 0x100 | 81 picks its message by 81 alone, and 256 has a low byte of 0 and so gets none.
    // Kinds 80, 111 and 71 have no message either.
    const Case cases[] = {
        {76, "TQ_MESタイムP3.pg8"},  {79, "TQ_MESタイムP3.pg8"},  {84, "TQ_MESタイムP5.pg8"},
        {86, "TQ_MESタイムM1.pg8"},  {94, "TQ_MESタイムM3.pg8"},  {96, "TQ_MESパワーP3.pg8"},
        {104, "TQ_MESボムP1.pg8"},   {106, "TQ_MESボムM1.pg8"},   {116, "TQ_MESラッキー.pg8"},
        {0x100 | 81, "TQ_MESタイムP5.pg8"},  // only the low byte counts
        {80, nullptr},  {111, nullptr},  {71, nullptr},  {256, nullptr},
    };
    PlayField* field = PlayField::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        field->floatingMessages.clear();
        field->ShowItemMessage(-30.0f, 50.0f, c.kind);
        if (c.animation == nullptr) {
            EXPECT_TRUE(field->floatingMessages.empty());
            continue;
        }
        ASSERT_EQ(field->floatingMessages.size(), 1u);
        const FloatingMessage& message = field->floatingMessages.front();
        EXPECT_EQ(message.animation, c.animation);
        // The message keeps the whole kind, not just the low byte that chose its animation.
        EXPECT_EQ(message.kind, c.kind);
        EXPECT_EQ(message.frame, 0);
        // A negative x is kept as it is, while y is raised by 32, from 50 to 18.
        EXPECT_EQ(message.x, -30.0f);
        EXPECT_EQ(message.y, 18.0f);
    }

    // Messages whose animation has no frames, a length of 0 among them,
    // each go on their first update.
    field->floatingMessages.clear();
    // Three expired messages in a row: removing one must not make the update skip the one after
    // it.
    field->ShowItemMessage(0, 0, 76);
    field->floatingMessages.push_back({FLOATING_PASS_MARK, "TQ_アナ_pass_mark.pg8", 0, 0, 0, 0});
    field->floatingMessages.push_back({96, "TQ_MESパワーP3.pg8", 12, 3, 0, 100});
    field->UpdateFloatingMessages();
    EXPECT_TRUE(field->floatingMessages.empty());
}

TEST(PlayCounters, TheClearedStagesQuarterOfTheCoverPicture)
{
    struct Case {
        std::int32_t pieces[4];
        int stage;
        float x, y;
    };
    // The stage is looked up as its index plus one, and the position where it is found gives the
    // corner: x is 400 for odd positions, y is 300 from position 2 on. Stage 1 looks for 2, finds
    // it at position 3 and gets (400, 300). In {1, 1, 2, 2}, stage 0 matches positions 0 and 1,
    // and position 1 gives (400, 0). Without a match the corner is (0, 0), the same as for
    // position 0.
    const Case cases[] = {
        {{3, 1, 4, 2}, 0, 400, 0},   {{3, 1, 4, 2}, 1, 400, 300}, {{3, 1, 4, 2}, 2, 0, 0},
        {{3, 1, 4, 2}, 3, 0, 300},   {{1, 1, 2, 2}, 0, 400, 0},   // the last match wins
        {{9, 9, 9, 9}, 0, 0, 0},     // no match
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        StageMapHeader map{};
        std::copy(std::begin(c.pieces), std::end(c.pieces), map.quadrantPieces);
        const BoardVector corner = PictureQuarterCorner(map, c.stage);
        EXPECT_EQ(corner.x, c.x);
        EXPECT_EQ(corner.y, c.y);
    }
}

}  // namespace
