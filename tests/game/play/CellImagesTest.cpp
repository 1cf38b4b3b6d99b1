// What each cell kind shows, by its state bits, the goal's checkers and the
// frame tick.
#include <gtest/gtest.h>

#include <string>

#include "game/play/CellImages.h"
#include "game/play/StageMap.h"

namespace {

// Checks a lookup that turns a cell's kind, state bits, gate flag and tick into what to show: a
// still image, an animation with an optional fixed frame, or nothing. One test walks a table of
// inputs and expected looks, the other tries kinds that must show nothing in any of the states it
// gives them. The lookup gets all it needs as arguments, so the rows are independent and may stand
// in any order.
struct Case {
    int kind;
    std::uint32_t state;
    // True in one row only, the open goal gate.
    bool gateOpen;
    // Only the bars, kinds 61 to 64, have rows with a tick other than 0.
    std::uint32_t tick;
    const char* image;      // empty: none
    const char* animation;  // empty: none
    std::int32_t frame;     // -1: the cell's own
};

// Kinds with several looks have a row for each one tested. A checker (38) needs its passed bit to
// show the passed animation; the shown bit then holds it at frame 29, and without the passed bit
// it hides the cell. The bars go by tick mod 180: below 120 the still image, from 120 the
// animation. So 179 is still closed, 180 starts again at 0, and 4294967295 leaves 75, which is
// open.
const Case CASES[] = {
    {1, 0, false, 0, "tq0301.png", "", -1},
    {11, 0, false, 0, "tq0302.png", "", -1},
    {21, 0, false, 0, "tq0303.png", "", -1},
    {2, 0, false, 0, "tq0304.png", "", -1},
    {5, 0, false, 0, "tq0313.png", "", -1},
    {12, 0, false, 0, "tq0305.png", "", -1},
    {25, 0, false, 0, "tq0315.png", "", -1},
    {7, 0, false, 0, "tq0325.png", "", -1},  // the quarter pipes are not in kind order
    {8, 0, false, 0, "tq0316.png", "", -1},
    {10, 0, false, 0, "tq0322.png", "", -1},
    {17, 0, false, 0, "tq0326.png", "", -1},
    {20, 0, false, 0, "tq0323.png", "", -1},
    {27, 0, false, 0, "tq0327.png", "", -1},
    {30, 0, false, 0, "tq0324.png", "", -1},
    {31, 0, false, 0, "", "TQ_Ｘブロック１通常.pg8", -1},
    {31, CELL_TOUCHED, false, 0, "", "TQ_Ｘブロック１接触.pg8", -1},
    {32, 0, false, 0, "", "TQ_Ｘブロック2通常.pg8", -1},
    {32, CELL_TOUCHED, false, 0, "", "TQ_Ｘブロック2接触.pg8", -1},
    {36, 0, false, 0, "tq0328.png", "", -1},
    {36, CELL_BUMPER_HIT, false, 0, "", "TQ_バンパー当たった.pg8", -1},
    {37, 0, false, 0, "tq0331.png", "", -1},
    {38, 0, false, 0, "", "TQ_チェッカー通常.pg8", -1},
    {38, CELL_CHECKER_PASSED, false, 0, "", "TQ_チェッカー通過.pg8", -1},
    {38, CELL_CHECKER_PASSED | CELL_CHECKER_SHOWN, false, 0, "", "TQ_チェッカー通過.pg8", 29},
    {38, CELL_CHECKER_SHOWN, false, 0, "", "", -1},
    {39, 0, false, 0, "", "TQ_ゴールゲート閉鎖.pg8", -1},
    {39, 0, true, 0, "", "TQ_ゴールゲート開放.pg8", -1},
    {41, 0, false, 0, "", "TQ_一通左から右.pg8", -1},
    {42, 0, false, 0, "", "TQ_一通下から上.pg8", -1},
    {43, 0, false, 0, "", "TQ_一通右から左.pg8", -1},
    {44, 0, false, 0, "", "TQ_一通上から下.pg8", -1},
    {46, 0, false, 0, "", "TQ_黒穴.pg8", -1},
    {47, 0, false, 0, "", "TQ_白穴.pg8", -1},
    // The bars open for 120 ticks and close for 60, all together.
    {61, 0, false, 119, "tq0345.png", "", -1},
    {61, 0, false, 120, "", "TQ_通行禁止Ａ.pg8", -1},
    {62, 0, false, 179, "", "TQ_通行禁止Ｂ.pg8", -1},
    {63, 0, false, 180, "tq0345b.png", "", -1},
    {64, 0, false, 0, "tq0345c.png", "", -1},
    {64, 0, false, 150, "", "TQ_通行禁止Ｄ.pg8", -1},
    {64, 0, false, 4294967295u, "tq0345c.png", "", -1},  // unsigned: 4294967295 mod 180 = 15
    {66, 0, false, 0, "tq0346.png", "", -1},
    {68, 0, false, 0, "tq0348.png", "", -1},
    {71, 0, false, 0, "tq0349.png", "", -1},
    {76, 0, false, 0, "tq0352.png", "", -1},
    {79, 0, false, 0, "tq0355.png", "", -1},
    {81, 0, false, 0, "tq0356.png", "", -1},
    {104, 0, false, 0, "tq0375.png", "", -1},
    {109, 0, false, 0, "tq0379.png", "", -1},
    {111, 0, false, 0, "tq0380.png", "", -1},
    {114, 0, false, 0, "tq0383.png", "", -1},
    {116, 0, false, 0, "tq0384.png", "", -1},
    {121, 0, false, 0, "tq0393.png", "", -1},
    {125, 0, false, 0, "tq0397.png", "", -1},
};

TEST(CellImages, EveryKindAndState)
{
    for (const Case& c : CASES) {
        const CellLook look = CellLookOf(c.kind, c.state, c.gateOpen, c.tick);
        // Several kinds have more than one row, so the state and tick go into the failure text as
        // well.
        const std::string what = std::to_string(c.kind) + " state " + std::to_string(c.state) + " tick " +
                                 std::to_string(c.tick);
        EXPECT_EQ(look.image, c.image) << what;
        // A null animation is turned into an empty string first, because building a std::string
        // from null is undefined. The comparison is then by text, not by pointer.
        EXPECT_EQ(std::string(look.animation != nullptr ? look.animation : ""), c.animation) << what;
        EXPECT_EQ(look.frame, c.frame) << what;
    }
}

TEST(CellImages, KindsThatShowNothing)
{
    // Many of these sit right beside kinds that do show something, such as 60 and 65 around the
    // bars or 45 between 44 and 46, so a range that is one too wide fails here.
    const int none[] = {0, 6, 16, 26, 33, 34, 35, 40, 45, 48, 55, 60, 65, 69, 70, 72, 75, 80, 85, 90,
                        95, 100, 105, 110, 115, 117, 120, 126, 200, 255};
    for (int kind : none) {
        for (std::uint32_t state : {0u, CELL_TOUCHED | CELL_BUMPER_HIT | CELL_CHECKER_PASSED}) {
            // Gate open and tick 150, in the bars' closed stretch, so that neither input can bring
            // up a picture for these kinds.
            const CellLook look = CellLookOf(kind, state, true, 150);
            EXPECT_TRUE(look.image.empty()) << kind;
            EXPECT_EQ(look.animation, nullptr) << kind;
        }
    }
}

}  // namespace
