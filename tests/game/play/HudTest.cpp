// Where the HUD puts its pieces: the time, the checker counter, the bomb
// stock's gauge bar and the power drum, as the device received them.
#include "tests/game/play/StageDrawingFixture.h"

#include <string>

#include "game/flow/GameConfig.h"

namespace {

// Calls the play field's HUD drawing methods one at a time and checks the quads that come out:
// which picture each one uses, in what order, and where its centre lies. SetUp registers blank
// pictures of fixed sizes, and the expected centres follow from those sizes. A test sets the
// field's values, captures the quads of one draw call and turns their textures back into picture
// names.
class Hud : public StageDrawing {
protected:
    void SetUp() override
    {
        StageDrawing::SetUp();
        // The widths matter: 24 for a time digit, 16 for a time mark and 32 for a counter digit
        // are what the expected positions add up.
        for (int d = 0; d <= 9; ++d) Image(("time0" + std::to_string(d) + ".png").c_str(), 24, 40, WHITE);
        for (const char* mark : {"time_sdash.png", "time_wdash.png", "time_period.png"}) Image(mark, 16, 40, WHITE);
        for (int d = 0; d <= 9; ++d) Image(("x003" + std::to_string(d) + ".png").c_str(), 32, 40, WHITE);
        Image("tq1064.png", 24, 24, WHITE);
        Image("tq1065.png", 24, 24, WHITE);
    }
    // The images drawn, by name, left to right as drawn.
    std::vector<std::string> Names(const std::vector<Quad>& quads) const
    {
        std::vector<std::string> names;
        for (const Quad& q : quads) {
            for (const auto& [name, entry] : TextureManager::Instance()->Entries()) {
                // A picture is recognised by the texture of its first tile, and entries without
                // tiles are passed over. A quad that matches nothing adds no name, so the result
                // can be shorter than the quads.
                if (!entry.tiles.empty() && entry.tiles[0].texture == q.texture) names.push_back(name);
            }
        }
        return names;
    }
};

TEST_F(Hud, TheTimeInItsPieces)
{
    // The time is in milliseconds and is cut, not rounded: 59.999 seconds shows as 59.99.
    const auto quads = Draws([&] { field->DrawTime(3599999, 328.0f, 568.0f); });  // 59:59.99
    const std::vector<std::string> expected = {"time_sdash.png", "time05.png", "time09.png", "time_wdash.png", "time05.png",
                                               "time09.png",     "time_period.png", "time09.png", "time09.png"};
    EXPECT_EQ(Names(quads), expected);
    // Each piece starts where the last one ended: the first mark covers 328 to 344, centre 336,
    // and the next digit 344 to 368, centre 356.
    const float centres[] = {336, 356, 380, 400, 420, 444, 464, 484, 508};
    ASSERT_EQ(quads.size(), std::size(centres));
    for (std::size_t i = 0; i < quads.size(); ++i) {
        EXPECT_FLOAT_EQ(quads[i].x, centres[i]) << i;
        EXPECT_FLOAT_EQ(quads[i].y, 588.0f) << i;  // 40 high from 568: past the screen's bottom
    }
    // Minutes wrap at an hour.
    EXPECT_EQ(Names(Draws([&] { field->DrawTime(3600000 + 61000, 0, 0); }))[2], "time01.png");
}

TEST_F(Hud, TheCheckerCounterInIconsOrDigits)
{
    // Ten checkers still appear as icons, 24 apart from the right; twelve switch to digits.
    field->stageBlocks[0].header.checkerCount = 10;
    field->checkersPassed = 3;
    auto quads = Draws([&] { field->DrawCheckerCounter(); });
    ASSERT_EQ(quads.size(), 10u);
    EXPECT_FLOAT_EQ(quads[0].x, 774.0f);
    EXPECT_FLOAT_EQ(quads[9].x, 774.0f - 24.0f * 9.0f);
    EXPECT_EQ(Names(quads)[2], "tq1065.png");  // passed, from the right
    EXPECT_EQ(Names(quads)[3], "tq1064.png");

    // 0 of 12, left to right: tq1065, 12, tq1064, 0.
    field->stageBlocks[0].header.checkerCount = 12;
    field->checkersPassed = 0;
    quads = Draws([&] { field->DrawCheckerCounter(); });
    const std::vector<std::string> drawn = {"x0030.png", "tq1064.png", "x0032.png", "x0031.png", "tq1065.png"};
    EXPECT_EQ(Names(quads), drawn);
    // Drawn from the right. The digits of 12 are 32 wide but only 16 apart (712 and 696), so they
    // overlap by half.
    const float centres[] = {776, 740, 712, 696, 668};
    ASSERT_EQ(quads.size(), std::size(centres));
    for (std::size_t i = 0; i < quads.size(); ++i) EXPECT_FLOAT_EQ(quads[i].x, centres[i]) << i;

    // A stage without checkers draws no counter at all.
    field->stageBlocks[0].header.checkerCount = 0;
    EXPECT_TRUE(Draws([&] { field->DrawCheckerCounter(); }).empty());
}

TEST_F(Hud, ThePowerDrumAndItsCentre)
{
    for (const char* label : {"tq1028.png", "tq1029.png", "tq1030.png"}) Image(label, 160, 32, WHITE);
    Image("tq1027.png", 224, 64, WHITE);
    field->power = 3;
    field->bombs = 2;  // one short of the burst: the plain centre
    field->drumAngle = 0;
    auto quads = Draws([&] { field->DrawPowerDrum(); });
    // Behind: labels 1 and 2 (26 units lower and higher); the centre; in front: label 0.
    const std::vector<std::string> order = {"tq1029.png", "tq1030.png", "tq1027.png", "tq1028.png"};
    EXPECT_EQ(Names(quads), order);
    ASSERT_EQ(quads.size(), 4u);
    // 25.98 is 30 × sin 120°: the labels sit a third of a turn apart. Screen y grows downwards, so
    // the plus is the lower one.
    EXPECT_NEAR(quads[0].y, 568.0f + 25.98f, 0.01f);
    EXPECT_NEAR(quads[1].y, 568.0f - 25.98f, 0.01f);
    EXPECT_FLOAT_EQ(quads[3].x, 112.0f);
    EXPECT_FLOAT_EQ(quads[3].y, 568.0f);

    field->bombs = 3;  // affordable: the centre is an animation (empty here)
    EXPECT_EQ(Draws([&] { field->DrawPowerDrum(); }).size(), 3u);
    // Power 0 with no bombs also gives one quad fewer than the plain centre did.
    field->power = 0;
    field->bombs = 0;
    EXPECT_EQ(Draws([&] { field->DrawPowerDrum(); }).size(), 3u);
}

TEST_F(Hud, TheLowResolutionGaugeByItsValue)
{
    GameConfig::Instance()->settingsWord |= CONFIG_LOW_RESOLUTION;
    for (const char* name : {"tq1067.png", "tq1085.png", "tq1086.png"}) Image(name, 128, 64, WHITE);
    // In these rows the picture number is 1067 plus the gauge, up to 19: 18 gives 1085, and from
    // 19 on it stays at 1086.
    const std::pair<std::int32_t, const char*> gauges[] = {
        {0, "tq1067.png"}, {18, "tq1085.png"}, {19, "tq1086.png"}, {20, "tq1086.png"}, {25, "tq1086.png"}};
    for (const auto& [g, name] : gauges) {
        // Written directly, so that a value above the full 20 can be tried.
        field->gauge = g;
        const auto quads = Draws([&] { field->DrawGauge(); });
        ASSERT_EQ(quads.size(), 1u) << g;
        EXPECT_EQ(Names(quads)[0], name) << g;
    }
}

}  // namespace
