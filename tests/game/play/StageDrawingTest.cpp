// Small scenes of the stage drawn for real (Mesa's llvmpipe through the
// drawing stand-in) and read back: the board through the stage camera, the
// radar in its window, the gauge's mask, a picture shard and a frame of the
// clear sequence.
#include "tests/game/play/StageDrawingFixture.h"

#include "tests/support/AnimationFiles.h"

#include <cmath>

namespace {

// At the normal camera one board unit is 0.9053 pixels (300 / (800 tan 22.5
// degrees)) about the screen's centre, y up.
TEST_F(StageDrawing, AStageCornerThroughTheCamera)
{
    Image("tq0346.png", 64, 64, RED);
    Image("tq0301.png", 128, 128, GREEN);
    Image("tq0386.png", 128, 128, [] {
        std::vector<std::uint32_t> p(128 * 128, 0);  // a transparent overlay with a blue middle
        for (int y = 48; y < 80; ++y) {
            for (int x = 48; x < 80; ++x) p[static_cast<std::size_t>(y) * 128 + x] = BLUE;
        }
        return p;
    }());
    map.SetTile(0, 0, 0, SingleCellKind(66));                 // centre (-100, +100) from the ball
    map.PlaceLargeObject(0, 4, 2, 1 | (2u << OVERLAY_SHIFT));  // centre (+80, 0), with overlay 2
    PutStageOnGrid(field, map);
    field->balls.Respawn(100.0f, 100.0f);

    auto draw = [&] {
        field->SetStageCamera(800.0f, 0.0f);
        field->BuildVisibleCells(100.0f, 100.0f);
        field->DrawCells();
    };
    Frame(draw);
    EXPECT_PIXEL(309, 209, RED);    // 400 - 100 x 0.9053, 300 - 100 x 0.9053
    EXPECT_PIXEL(282, 209, RED);    // the 64-unit quad reaches 29 pixels either side
    EXPECT_PIXEL(276, 209, BLACK);
    EXPECT_PIXEL(472, 300, BLUE);   // the overlay over the wall's middle
    EXPECT_PIXEL(472, 250, GREEN);  // the wall's 128 units reach 58 pixels
    EXPECT_PIXEL(472, 355, GREEN);
    EXPECT_PIXEL(472, 362, BLACK);
    EXPECT_TRUE(field->visibleCells.empty());
    DWORD format = 0;
    g_device->GetVertexShader(&format);
    EXPECT_EQ(format, SCREEN_VERTEX_FORMAT) << "the board leaves screen vertices to what follows";

    // The board turned by 90 degrees: what lay to the upper left lies to the lower left.
    field->boardAngle = 90.0f;
    Frame(draw);
    EXPECT_PIXEL(309, 390, RED);
    EXPECT_PIXEL(309, 209, BLACK);
    EXPECT_PIXEL(400, 227, BLUE);   // the wall right of the ball now above it
    EXPECT_PIXEL(430, 227, GREEN);
}

// The background scrolls a window of the picture as the ball moves over the
// stage's used area; bounds that run backwards scroll it over none.
TEST_F(StageDrawing, TheBackgroundScrollsWithTheBall)
{
    Image("background.png", 512, 384, GREY);
    std::snprintf(field->mapHeader.imageNames[MAP_FIRST_BACKGROUND + 1], MAP_NAME_SIZE, "background.png");
    field->stage = 1;
    std::uint8_t* bounds = field->stageBlocks[1].header.bounds;
    const std::uint8_t used[4] = {34, 0, 30, 0};  // 1360 across, 1200 down: the larger counts
    std::copy(std::begin(used), std::end(used), bounds);
    field->balls.Respawn(1000.0f, 500.0f);
    auto quads = Draws([&] { field->DrawBackground(); });
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].x, 400.0f);
    EXPECT_NEAR(quads[0].u0, 1000.0f / 2160.0f, 1e-5f);
    EXPECT_NEAR(quads[0].v0, 500.0f / 1960.0f, 1e-5f);
    EXPECT_NEAR(quads[0].u1, 1800.0f / 2160.0f, 1e-5f);
    EXPECT_NEAR(quads[0].v1, 1100.0f / 1960.0f, 1e-5f);

    const std::uint8_t backwards[4] = {10, 200, 10, 100};  // a damaged map
    std::copy(std::begin(backwards), std::end(backwards), bounds);
    quads = Draws([&] { field->DrawBackground(); });
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].u0, 1000.0f / 800.0f, 1e-5f);
    EXPECT_NEAR(quads[0].v1, 1100.0f / 600.0f, 1e-5f);

    field->stage = 4;  // past the last stage: no background
    EXPECT_TRUE(Draws([&] { field->DrawBackground(); }).empty());
}

// The radar: marks copied into its texture, drawn 120 % and turned against
// the board through the window (32, 32)-(224, 224); the viewport comes back.
TEST_F(StageDrawing, TheRadarInItsWindow)
{
    std::vector<std::uint32_t> strip(64 * 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 64; ++x) {
            std::uint32_t c = x < 8 ? RED : (x >= 40 && x < 48 ? BLUE : 0xFFFF00FFu);
            if (x >= 51 && x < 55 && y >= 3 && y < 7) c = GREY;  // the radar's background
            strip[static_cast<std::size_t>(y) * 64 + x] = c;
        }
    }
    Image("tq1001.png", 64, 8, strip);
    Image("tq1005.png", 256, 256, 0xFF000080u);  // the radar's frame
    map.SetTile(0, 50, 50, SingleCellKind(66));    // under the ball: a 4 x 4 mark
    map.PlaceLargeObject(0, 55, 50, 38);            // a checker 200 units right: an 8 x 8 mark
    PutStageOnGrid(field, map);
    field->balls.Respawn(2000.0f, 2000.0f);
    const D3DVIEWPORT8 before{0, 0, 800, 600, 0.0f, 1.0f};

    Frame([&] {
        field->DrawRadar();
        const RectF after{250, 250, 260, 260};
        graphics->sprites.FillRect(&after, 1.0f, 0xFFFFFF);
    });
    D3DVIEWPORT8 viewport{};
    g_device->GetViewport(&viewport);
    EXPECT_EQ(viewport.X, before.X);
    EXPECT_EQ(viewport.Y, before.Y);
    EXPECT_EQ(viewport.Width, before.Width);
    EXPECT_EQ(viewport.Height, before.Height);
    EXPECT_EQ(viewport.MinZ, before.MinZ);
    EXPECT_EQ(viewport.MaxZ, before.MaxZ);
    EXPECT_PIXEL(255, 255, WHITE);       // drawn after the radar, outside its window
    EXPECT_PIXEL(130, 130, RED);         // texel 128..132 at 120 %
    EXPECT_PIXEL(156, 132, BLUE);        // texels 148..156: pixels 152..161
    EXPECT_PIXEL(100, 100, GREY);        // background inside the window
    EXPECT_PIXEL(20, 20, 0xFF000080u);   // the frame outside the window
    EXPECT_PIXEL(240, 128, 0xFF000080u);
    EXPECT_PIXEL(300, 100, BLACK);

    // Turned against the board: with the board at 90 degrees what lies right
    // of the ball shows above it, as on the board.
    field->boardAngle = 90.0f;
    Frame([&] { field->DrawRadar(); });
    EXPECT_PIXEL(132, 100, BLUE);
    EXPECT_PIXEL(156, 132, GREY);

    // Nothing on a skipped frame.
    graphics->sprites.drawEnabled = 0;
    Frame([&] { field->DrawRadar(); });
    graphics->sprites.drawEnabled = 1;
    EXPECT_PIXEL(130, 130, BLACK);

    // A ball far off the grid, where 40 units no longer move a float, samples
    // a bounded square and shows the background alone.
    for (float far : {1e10f, -1e10f, std::nanf("")}) {
        field->balls.mainBall->x = far;
        field->balls.mainBall->y = far;
        Frame([&] { field->DrawRadar(); });
        EXPECT_PIXEL(130, 130, GREY) << far;
    }
}

class Gauge : public StageDrawing {
protected:
    void SetUp() override
    {
        StageDrawing::SetUp();
        // Fill: red left of x 60, green from it; mask: opaque left of x 50.
        std::vector<std::uint32_t> fill(220 * 50);
        for (std::size_t i = 0; i < fill.size(); ++i) fill[i] = i % 220 < 60 ? RED : GREEN;
        Image("tq1008.png", 220, 50, fill);
        std::vector<std::uint32_t> mask(100 * 50);
        for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = i % 100 < 50 ? WHITE : 0x7FFFFFFFu;
        Image("tq1013.png", 100, 50, mask);
        Image("tq1006.png", 128, 64, 0x00000000u);  // the frame, left clear
    }
    // The gauge over a grey screen.
    void DrawGaugeOverGrey()
    {
        Frame([&] {
            graphics->sprites.FillRect(nullptr, 1.0f, 0x808080);
            field->DrawGauge();
        });
    }
};

TEST_F(Gauge, TheFillShowsThroughTheMask)
{
    field->gauge = 20;  // the fill from source x 0
    DrawGaugeOverGrey();
    EXPECT_PIXEL(700, 60, RED);   // fill x 14
    EXPECT_PIXEL(730, 60, RED);   // fill x 44, mask still opaque
    EXPECT_PIXEL(740, 60, GREY);  // mask x 54: cut away
    EXPECT_PIXEL(780, 80, GREY);
    EXPECT_PIXEL(680, 60, GREY);  // outside the gauge

    field->gauge = 10;  // slid by 6 x 10: source from x 60
    DrawGaugeOverGrey();
    EXPECT_PIXEL(700, 60, GREEN);
    EXPECT_PIXEL(740, 60, GREY);

    // The device as the set-up left it: the screen as target, the alpha test
    // off with its reference and comparison, the usual blending.
    IDirect3DSurface8* target = nullptr;
    IDirect3DSurface8* back = nullptr;
    g_device->GetRenderTarget(&target);
    g_device->GetBackBuffer(0, 0, &back);
    EXPECT_EQ(target, back);
    target->Release();
    back->Release();
    const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
        {D3DRS_ALPHATESTENABLE, FALSE},        {D3DRS_ALPHAREF, 0},
        {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL}, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}};
    for (const auto& [state, value] : states) {
        DWORD now = 0;
        g_device->GetRenderState(state, &now);
        EXPECT_EQ(now, value) << state;
    }
}

TEST_F(Gauge, SkipsWithoutDrawingOrItsObjects)
{
    field->gauge = 20;
    DrawGaugeOverGrey();
    // The copy in the managed texture as a marker: a skipped gauge leaves it.
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(graphics->managedTexture->LockRect(0, &locked, nullptr, 0), S_OK);
    static_cast<std::uint32_t*>(locked.pBits)[0] = 0x12345678u;
    graphics->managedTexture->UnlockRect(0);
    auto marker = [&] {
        D3DLOCKED_RECT l{};
        graphics->managedTexture->LockRect(0, &l, nullptr, 0);
        const std::uint32_t v = static_cast<std::uint32_t*>(l.pBits)[0];
        graphics->managedTexture->UnlockRect(0);
        return v;
    };

    graphics->sprites.drawEnabled = 0;
    field->DrawGauge();
    graphics->sprites.drawEnabled = 1;
    EXPECT_EQ(marker(), 0x12345678u);

    // Objects the device manager could not make: no gauge, nothing called through them.
    IDirect3DTexture8* target = graphics->renderTargetTexture;
    graphics->renderTargetTexture = nullptr;
    DrawGaugeOverGrey();
    graphics->renderTargetTexture = target;
    EXPECT_EQ(marker(), 0x12345678u);
    EXPECT_PIXEL(700, 60, GREY);
    IDirect3DTexture8* managed = graphics->managedTexture;
    graphics->managedTexture = nullptr;
    DrawGaugeOverGrey();
    graphics->managedTexture = managed;
    EXPECT_PIXEL(700, 60, GREY);
}

// The gauge and then the radar fill the one managed texture in the same
// frame: each draw shows what was in it when the draw was made.
TEST_F(Gauge, AndTheRadarShareTheirTextureInOneFrame)
{
    Image("tq1001.png", 64, 8, [] {
        std::vector<std::uint32_t> strip(64 * 8, BLUE);
        for (int y = 3; y < 7; ++y) {
            for (int x = 51; x < 55; ++x) strip[static_cast<std::size_t>(y) * 64 + x] = WHITE;  // the background
        }
        return strip;
    }());
    PutStageOnGrid(field, map);
    field->balls.Respawn(2000.0f, 2000.0f);
    field->gauge = 20;
    Frame([&] {
        graphics->sprites.FillRect(nullptr, 1.0f, 0x808080);
        field->DrawGauge();
        field->DrawRadar();
    });
    EXPECT_PIXEL(700, 60, RED);     // the gauge's fill, not the radar
    EXPECT_PIXEL(740, 60, GREY);
    EXPECT_PIXEL(100, 100, WHITE);  // the radar's background, not the gauge
}

// A shard turned face down is still drawn; culling is back afterwards.
TEST_F(StageDrawing, AShardDrawsWithCullingOffAndRestoresIt)
{
    Image("picture.png", 800, 600, RED);
    PictureShatter shatter;
    auto shard = std::make_unique<PictureShard>();
    shard->picture = "picture.png";
    // Counter-clockwise on the screen: culled as the device normally culls.
    const float corners[3][2] = {{100, 100}, {100, 200}, {200, 100}};
    for (int i = 0; i < 3; ++i) {
        shard->world[i] = {corners[i][0], corners[i][1], 0.0f};
        shard->texture[2 * i] = corners[i][0] / 800.0f;
        shard->texture[2 * i + 1] = corners[i][1] / 600.0f;
    }
    shatter.shards.push_back(std::move(shard));
    const float texture[6] = {0.5f, 0.5f, 0.5f, 0.6f, 0.6f, 0.5f};
    const float vertices[9] = {500, 100, 0, 500, 200, 0, 600, 100, 0};
    Frame([&] {
        shatter.Draw();
        graphics->sprites.DrawTriangle(TextureManager::Instance()->Get("picture.png"), texture, vertices, 1.0f);
    });
    EXPECT_PIXEL(120, 120, 0xFF800000u);  // half of red over black
    EXPECT_PIXEL(520, 120, BLACK);        // the same winding outside the shatter: culled
    DWORD cull = 0;
    g_device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CCW));
}

// Clearing stage 0 of world 0 with the pieces {3, 1, 4, 2}: piece 1, the
// top-right quarter, is uncovered at frame 75 while the cover's quarter
// breaks away over it. The clear motion has no frames here: the pictures
// stand untransformed and the board stays at the normal camera.
TEST_F(StageDrawing, AClearSequenceFrame)
{
    Image("tq_cg0202.png", 800, 600, GREEN);
    Image("cover.png", 800, 600, RED);
    Image("tq0346.png", 64, 64, BLUE);
    std::snprintf(field->mapHeader.imageNames[MAP_COVER_PICTURE], MAP_NAME_SIZE, "cover.png");
    const std::int32_t pieces[4] = {3, 1, 4, 2};
    std::copy(std::begin(pieces), std::end(pieces), field->mapHeader.quadrantPieces);
    map.SetTile(0, 2, 2, SingleCellKind(66));
    PutStageOnGrid(field, map);
    field->world = 0;
    field->balls.Respawn(100.0f, 100.0f);
    field->state = PLAY_STAGE_CLEAR;

    field->clearFrame = 10;
    field->BuildVisibleCells(100.0f, 100.0f);
    Frame([&] { field->Draw(); });
    EXPECT_PIXEL(200, 500, 0xFF800000u);  // every quarter the half-transparent cover
    EXPECT_PIXEL(600, 100, 0xFF800000u);
    EXPECT_PIXEL(381, 281, BLUE);         // the cell, under the ball, over the picture

    field->clearFrame = 74;
    Frame([&] { field->Draw(); });
    EXPECT_PIXEL(600, 100, 0xFF800000u);
    EXPECT_PIXEL(381, 281, 0xFF800000u);  // no board from frame 31

    field->clearFrame = 75;
    field->ShatterPictureQuarter();
    EXPECT_EQ(field->shatter.shards.size(), 258u);
    Frame([&] { field->Draw(); });
    EXPECT_PIXEL(200, 100, 0xFF800000u);
    EXPECT_PIXEL(200, 500, 0xFF800000u);
    EXPECT_PIXEL(600, 500, 0xFF800000u);
    EXPECT_PIXEL(650, 200, 0xFF808000u);  // the world picture under the cover's shards at half alpha
    field->shatter.Clear();
    Frame([&] { field->Draw(); });
    EXPECT_PIXEL(650, 200, GREEN);

    // A motion whose camera track has no scale: the board at the normal camera.
    AnimationFiles files;
    AnimationBuilder motion;
    for (int n = 0; n < 76; ++n) motion.AddPicture().layers[2].scaleX = 0;
    files.Write("クリアー時演出.pg8", motion);
    field->clearFrame = 10;
    field->BuildVisibleCells(100.0f, 100.0f);
    Frame([&] { field->Draw(); });
    EXPECT_PIXEL(381, 281, BLUE);
}

// Which picture each quarter shows: the stages cleared before (and from
// frame 75 the one just cleared) from the world's picture, the rest from
// the half-transparent cover; the tutorial has its own picture.
TEST_F(StageDrawing, TheClearPictureQuartersByWorldStageAndFrame)
{
    Image("tq_cg0202.png", 800, 600, GREEN);
    Image("tq_cg0102.png", 800, 600, BLUE);
    Image("cover.png", 800, 600, RED);
    std::snprintf(field->mapHeader.imageNames[MAP_COVER_PICTURE], MAP_NAME_SIZE, "cover.png");
    const std::int32_t pieces[4] = {2, 4, 1, 3};  // top-left, top-right, bottom-left, bottom-right
    std::copy(std::begin(pieces), std::end(pieces), field->mapHeader.quadrantPieces);
    struct Case {
        std::int32_t world;
        std::int32_t stage;
        std::uint32_t frame;
        const char* shown[4];  // by quarter
    };
    const Case cases[] = {
        {0, 0, 74, {"cover.png", "cover.png", "cover.png", "cover.png"}},
        {0, 0, 75, {"cover.png", "cover.png", "tq_cg0202.png", "cover.png"}},
        {0, 3, 74, {"tq_cg0202.png", "cover.png", "tq_cg0202.png", "tq_cg0202.png"}},
        {0, 3, 75, {"tq_cg0202.png", "tq_cg0202.png", "tq_cg0202.png", "tq_cg0202.png"}},
        {-1, 1, 75, {"tq_cg0102.png", "cover.png", "tq_cg0102.png", "cover.png"}},
    };
    const float centres[4][2] = {{200, 150}, {600, 150}, {200, 450}, {600, 450}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "world " << c.world << " stage " << c.stage << " frame " << c.frame);
        field->world = c.world;
        field->stage = c.stage;
        field->clearFrame = c.frame;
        const std::vector<Quad> quads = Draws([&] { field->DrawClearPicture(); });
        ASSERT_EQ(quads.size(), 4u);
        for (int q = 0; q < 4; ++q) {
            const Quad* drawn = nullptr;
            for (const Quad& quad : quads) {
                if (quad.x == centres[q][0] && quad.y == centres[q][1]) drawn = &quad;
            }
            ASSERT_NE(drawn, nullptr) << q;
            EXPECT_EQ(drawn->texture, TextureOf(c.shown[q])) << q;
            EXPECT_EQ(drawn->alpha, std::string(c.shown[q]) == "cover.png" ? 128u : 255u) << q;
        }
    }
}

// The clear motion's keyframes: layer 1 turns and scales the quarters about
// the screen's centre, layer 2 moves the board's camera, layers 4 and 7
// carry the medal, which from frame 31 flies to the cleared quarter.
TEST_F(StageDrawing, TheClearMotionDrivesTheCameraAndTheMedal)
{
    Image("tq_cg0202.png", 800, 600, GREEN);
    Image("tq0346.png", 64, 64, BLUE);
    Image("tq1042.png", 64, 64, WHITE);
    const std::int32_t pieces[4] = {3, 4, 1, 2};  // stage 1 uncovers the bottom-right quarter
    std::copy(std::begin(pieces), std::end(pieces), field->mapHeader.quadrantPieces);
    map.SetTile(0, 2, 2, SingleCellKind(66));  // (-20, +20) from the ball
    PutStageOnGrid(field, map);
    field->world = 0;
    field->stage = 1;  // piece 1, bottom left, is shown from the world picture
    field->balls.Respawn(100.0f, 100.0f);
    field->state = PLAY_STAGE_CLEAR;

    AnimationFiles files;
    AnimationBuilder motion;
    for (int n = 0; n < 76; ++n) {
        AnimationFrame& f = motion.AddPicture();
        f.layers[1].scaleX = 50;  // the quarters at half size until frame 40
        f.layers[1].scaleY = 50;
        f.layers[1].angle = 0x7000000;  // only the low 24 bits count: 0
        f.layers[2].scaleX = 200;         // the eye at 400
        f.layers[2].angle = 0x1000 + 90;  // only the low 12 bits count: 90 degrees
        f.layers[4].scaleX = f.layers[4].scaleY = 100;
        f.layers[7].resource = n >= 40 ? 1 : 0;
        f.layers[7].x = -200.0f;  // the track flies up and left
        f.layers[7].y = -100.0f;
    }
    files.Write("クリアー時演出.pg8", motion);

    field->clearFrame = 10;
    field->BuildVisibleCells(100.0f, 100.0f);
    Frame([&] { field->Draw(); });
    // Turned back by 90 and seen from 400: (-20, 20) goes to (20, 20) at 1.81 pixels a unit.
    EXPECT_PIXEL(436, 264, BLUE);
    EXPECT_PIXEL(400, 300, WHITE);  // the medal at the centre, over the board
    EXPECT_PIXEL(210, 440, GREEN);  // the bottom-left quarter at half size: 200..400 x 300..450
    EXPECT_PIXEL(190, 440, BLACK);
    EXPECT_PIXEL(300, 460, BLACK);
    D3DMATRIX view{};
    g_device->GetTransform(D3DTS_VIEW, &view);
    EXPECT_FLOAT_EQ(view._43, 400.0f);

    field->clearFrame = 35;  // the medal's track not yet shown
    Frame([&] { field->Draw(); });
    EXPECT_PIXEL(400, 300, BLACK);
    field->clearFrame = 45;  // mirrored into the bottom-right quarter, the pictures whole
    Frame([&] { field->Draw(); });
    EXPECT_PIXEL(600, 400, WHITE);
    EXPECT_PIXEL(200, 200, BLACK);
    EXPECT_PIXEL(100, 550, GREEN);
}

}  // namespace
