// The play screen composed for real: the layers in their order, what each
// play state adds and where, the hole cameras, the replay labels; and the
// balls and debris as the renderer receives them.
#include "tests/game/play/StageDrawingFixture.h"

#include "tests/support/FakeClock.h"

namespace {

constexpr std::uint32_t YELLOW = 0xFFFFFF00u;
constexpr std::uint32_t MAGENTA = 0xFFFF00FFu;
constexpr std::uint32_t CYAN = 0xFF00FFFFu;

class PlayScreen : public StageDrawing {
protected:
    void SetUp() override
    {
        StageDrawing::SetUp();
        Image("background.png", 64, 48, 0xFF204060u);
        std::snprintf(field->mapHeader.imageNames[MAP_FIRST_BACKGROUND], MAP_NAME_SIZE, "background.png");
        Image("tq0346.png", 64, 64, RED);
        Image("tq0106.png", 64, 64, WHITE);
        Image("tq1061.png", 224, 128, BLUE);
        for (const char* piece : {"tq0115.png", "tq0116.png", "tq0117.png", "tq0118.png"}) Image(piece, 32, 32, MAGENTA);
        Image("tq1066.png", 180, 64, YELLOW);
        Image("tq1028.png", 160, 32, CYAN);
        Image("tq1053.png", 240, 128, GREEN);
        Image("tq1041.png", 800, 96, WHITE);
        Image("tq1052.png", 640, 128, GREEN);
        map.SetTile(0, 12, 10, SingleCellKind(66));  // 80 units right of the ball
        PutStageOnGrid(field, map);
        field->world = 0;
        field->balls.Respawn(400.0f, 400.0f);
        field->balls.mainBall->state = BALL_NORMAL;
        field->state = PLAY_PLAYING;
        field->power = 1;
    }
    void Build() { field->BuildVisibleCells(400.0f, 400.0f); }
};

TEST_F(PlayScreen, TheLayersInTheirOrder)
{
    field->debris.Spawn(100.0f, 500.0f);
    Build();
    Frame([&] { field->Draw(); });
    EXPECT_PIXEL(50, 300, 0xFF204060u);  // the background under everything
    EXPECT_PIXEL(472, 300, RED);         // the cell
    EXPECT_PIXEL(400, 300, WHITE);       // the ball at the centre
    EXPECT_PIXEL(400, 100, BLUE);        // the top panel
    EXPECT_PIXEL(100, 500, MAGENTA);     // the debris
    EXPECT_PIXEL(100, 568, CYAN);        // the power drum's front label

    // Paused: the label over everything, the debris included.
    field->paused = 1;
    field->debris.Spawn(400.0f, 300.0f);
    Build();
    Frame([&] { field->Draw(); });
    EXPECT_PIXEL(400, 300, YELLOW);
    EXPECT_PIXEL(495, 300, RED);

    // A replay shows its labels for the drum and no pause label.
    Build();
    Frame([&] { field->DrawReplay(); });
    EXPECT_PIXEL(100, 568, GREEN);
    EXPECT_PIXEL(400, 300, MAGENTA);
}

TEST_F(PlayScreen, WhatTheStatesAddOnTop)
{
    field->fade = 0.5f;
    field->state = PLAY_ROULETTE_SPIN;
    Build();
    Frame([&] { field->Draw(); });
    EXPECT_PIXEL(400, 50, WHITE);         // the panel over the dimming
    EXPECT_PIXEL(50, 300, 0xFF102030u);   // the background dimmed by half

    field->state = PLAY_ROULETTE_LOST;
    Build();
    Frame([&] { field->Draw(); });
    EXPECT_PIXEL(400, 50, 0xFF808080u);   // the panel under the dimming
    EXPECT_PIXEL(400, 300, GREEN);        // the loss banner
    Build();
    Frame([&] { field->DrawReplay(); });
    EXPECT_PIXEL(400, 300, 0xFF808080u);  // no banner in a replay: the dimmed ball

    // No state: only the debris.
    field->state = 0;
    field->debris.Spawn(200.0f, 200.0f);
    Build();
    Frame([&] { field->Draw(); });
    EXPECT_PIXEL(200, 200, MAGENTA);
    EXPECT_PIXEL(400, 300, BLACK);
    EXPECT_PIXEL(50, 300, BLACK);
}

TEST_F(PlayScreen, TheHoleCamerasDiveAndClimbWithinTheBoardsReach)
{
    struct Case {
        std::int32_t state;
        std::int32_t n;
        float eye;
    };
    const Case cases[] = {{PLAY_BLACK_HOLE_FALL, 0, 800}, {PLAY_BLACK_HOLE_FALL, 1, 778}, {PLAY_BLACK_HOLE_FALL, 36, 8},
                          {PLAY_BLACK_HOLE_FALL, 37, 8},  {PLAY_BLACK_HOLE_FALL, 90, 8},  {PLAY_WHITE_HOLE_EXIT, 0, 8},
                          {PLAY_WHITE_HOLE_EXIT, 1, 30},  {PLAY_WHITE_HOLE_EXIT, 36, 800}, {PLAY_WHITE_HOLE_EXIT, 50, 800}};
    field->boardAngle = 30.0f;
    for (const Case& c : cases) {
        field->state = c.state;
        field->blackHoleFall = c.n;
        field->whiteHoleExit = c.n;
        field->Draw();
        D3DMATRIX view{};
        D3DMATRIX world{};
        g_device->GetTransform(D3DTS_VIEW, &view);
        g_device->GetTransform(D3DTS_WORLD, &world);
        EXPECT_FLOAT_EQ(view._43, c.eye) << c.state << " " << c.n;  // the eye on the viewer's side
        EXPECT_FLOAT_EQ(field->stageView._43, c.eye);
        D3DXMATRIX turn;
        D3DXMatrixRotationZ(&turn, (30.0f - 10.0f * static_cast<float>(c.n)) * 0.017453292f);
        EXPECT_FLOAT_EQ(world._11, turn._11) << c.state << " " << c.n;
        EXPECT_FLOAT_EQ(world._12, turn._12) << c.state << " " << c.n;
    }
}

TEST_F(PlayScreen, TheReplayLabelBlinks)
{
    Image("tq1054.png", 144, 48, WHITE);
    FakeClock clock(0);
    const std::pair<std::uint32_t, std::uint32_t> blinks[] = {
        {0, 0xFF404040u},       // sin 0 + 0.25
        {450, WHITE},           // sin 90 degrees + 0.25, shown whole
        {1350, BLACK},          // sin 270 degrees + 0.25, hidden
        {1800u * 2000000u + 450u, WHITE},  // a machine up for six weeks blinks as on its first day
    };
    for (const auto& [t, colour] : blinks) {
        clock.now = t;
        Frame([&] { field->DrawReplayLabels(); });
        EXPECT_PIXEL(400, 220, colour) << t;
    }
}

// The draws the balls make, as the device received them (every animation
// is empty here, so the images alone are drawn).
using BallDrawing = StageDrawing;

TEST_F(BallDrawing, TheTrailEveryOtherPointAndTheClonesWhereTheyLie)
{
    Image("tq0106.png", 64, 64, WHITE);
    Image("tq0107.png", 64, 64, RED);
    Image("tq0114.png", 64, 64, GREEN);
    field->balls.Respawn(1000.0f, 1000.0f);
    Ball& ball = *field->balls.mainBall;
    ball.state = BALL_NORMAL;
    ball.boardAngle = 0.0f;
    ball.accelerating = 1;
    for (int i = 0; i < 10; ++i) ball.trail.push_back({1000.0f - 10.0f * static_cast<float>(10 - i), 1000.0f, 0.0f});

    auto quads = Draws([&] { field->balls.Draw(); });
    ASSERT_EQ(quads.size(), 6u);
    const std::uint32_t alphas[5] = {51, 102, 153, 204, 255};  // 0.2, 0.4, 0.6, 0.8, 1.0
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(quads[k].alpha, alphas[k]) << k;
        EXPECT_FLOAT_EQ(quads[k].x, 400.0f - 100.0f + 20.0f * static_cast<float>(k)) << k;  // points 1, 3, 5, 7, 9
        EXPECT_EQ(quads[k].texture, TextureOf("tq0106.png"));
    }
    EXPECT_FLOAT_EQ(quads[5].x, 400.0f);
    EXPECT_FLOAT_EQ(quads[5].y, 300.0f);

    // Clones: the main ball's place less theirs, turned against the board.
    ball.accelerating = 0;
    ball.hitTimer = 500;  // the main ball flashes, a clone never does
    ball.boardAngle = 90.0f;
    field->balls.Burst();
    field->balls.clones.resize(2);
    field->balls.clones.back()->x = 1000.0f;
    field->balls.clones.back()->y = 1100.0f;  // 100 units down the board
    for (auto& clone : field->balls.clones) {
        clone->state = BALL_NORMAL;
        clone->hitTimer = 500;
    }
    quads = Draws([&] { field->balls.Draw(); });
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].texture, TextureOf("tq0107.png"));
    EXPECT_EQ(quads[1].texture, TextureOf("tq0114.png"));
    EXPECT_FLOAT_EQ(quads[1].x, 400.0f);
    EXPECT_NEAR(quads[2].x, 500.0f, 1e-3f);  // down the board lies to the right with the board at 90
    EXPECT_NEAR(quads[2].y, 300.0f, 1e-3f);
}

TEST_F(BallDrawing, DebrisTumblesByItsSpin)
{
    Image("tq0116.png", 32, 32, WHITE);
    field->debris.Spawn(200.0f, 100.0f);
    field->debris.pieces.front().type = 9;  // no such piece: not drawn
    const auto quads = Draws([&] { field->debris.Draw(); });
    ASSERT_EQ(quads.size(), 1u);  // only tq0116 exists
    EXPECT_FLOAT_EQ(quads[0].x, 200.0f);
    EXPECT_FLOAT_EQ(quads[0].y, 100.0f);
}

TEST(DrawnTurns, WholeDegreesOfAnySpin)
{
    const std::pair<float, std::int32_t> turns[] = {{-5.0f, 355},       {-23.8f, 337},  {-539.2f, 181},
                                                    {4294968320.0f, 304}, {359.9f, 359}, {1e30f, 0}};
    for (const auto& [spin, degrees] : turns) EXPECT_EQ(WholeDegrees(spin), degrees) << spin;
    EXPECT_EQ(WholeDegrees(std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(WholeDegrees(std::nanf("")), 0);
}

}  // namespace
