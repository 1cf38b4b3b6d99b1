// The busy first stage of the sample worlds: every kind of cell is on it,
// and a ball left alone still falls through its checker into the gate.
#include <gtest/gtest.h>

#include <set>

#include "game/play/CellImages.h"
#include "tests/support/StagePlay.h"
#include "tools/writers/SampleData.h"

namespace {

TEST(SampleStage, TheFirstStageShowsEveryKindAndClearsWithNoInput)
{
    StagePlay play;
    play.map = BuildSampleWorld(0);
    std::set<int> kinds;
    std::set<int> overlays;
    for (int cell = 0; cell < GRID_CELLS; ++cell) {
        const auto kind = static_cast<std::uint32_t>(play.map.Block(0).tiles[cell]);
        kinds.insert(CellKindOf(kind));
        overlays.insert(OverlayOf(kind));
    }
    for (int kind = 1; kind < 256; ++kind) {
        const CellLook look = CellLookOf(kind, 0, false, 0);
        if (look.image.empty() && look.animation == nullptr) continue;
        EXPECT_EQ(kinds.count(kind), 1u) << kind;
    }
    for (int overlay = 1; overlay <= 8; ++overlay) EXPECT_EQ(overlays.count(overlay), 1u) << overlay;

    play.Start(0);
    EXPECT_GT(play.TickUntil(PLAY_STAGE_CLEAR, 1000), 0) << "the ball at " << play.field->balls.mainBall->x << ", "
                                                         << play.field->balls.mainBall->y;
}

}  // namespace
