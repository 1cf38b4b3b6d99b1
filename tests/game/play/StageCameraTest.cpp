// The stage camera's culling: the planes of the frustum against worked
// numbers, and the visible-cell build's scan window, records and clocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "game/flow/GameConfig.h"
#include "game/play/PlayField.h"
#include "tests/support/StageOnGrid.h"

namespace {

// The culling frustum of the normal camera, 800 units above the board.
FrustumPlanes NormalCulling()
{
    const D3DXMATRIX view = StageCameraView(800.0f);
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 1.2566371f, 1.3333334f, 1.0f, 800.0f);
    D3DXMATRIX m;
    D3DXMatrixMultiply(&m, &view, &projection);
    FrustumPlanes planes{};
    BuildFrustumPlanes(&planes, &m);
    return planes;
}

TEST(StageCamera, FrustumPlanesOfTheNormalCamera)
{
    const FrustumPlanes f = NormalCulling();
    // Left, normalised.
    EXPECT_NEAR(f.planes[0][0], 0.7182498f, 1e-6f);
    EXPECT_FLOAT_EQ(f.planes[0][1], 0.0f);
    EXPECT_NEAR(f.planes[0][2], 0.6957853f, 1e-6f);  // 1 / |(1.0322864, 0, 1)|
    EXPECT_NEAR(f.planes[0][3], 556.6283f, 1e-3f);
    for (const auto& p : f.planes) EXPECT_NEAR(p[0] * p[0] + p[1] * p[1] + p[2] * p[2], 1.0f, 1e-6f);

    // A sphere of radius 1 at z = 0 reaches as far as x = -776 (775 plus 1.39 r).
    EXPECT_EQ(SphereInFrustum(&f, -776.0f, 0, 0, 1.0f), 1);
    EXPECT_EQ(SphereInFrustum(&f, -776.4f, 0, 0, 1.0f), 0);
    // A point at z = 0: +-775 across, +-581 up and down.
    EXPECT_EQ(SphereInFrustum(&f, 774.9f, 0, 0, 0.0f), 1);
    EXPECT_EQ(SphereInFrustum(&f, 775.3f, 0, 0, 0.0f), 0);
    EXPECT_EQ(SphereInFrustum(&f, -774.9f, 0, 0, 0.0f), 1);
    EXPECT_EQ(SphereInFrustum(&f, 0, 580.9f, 0, 0.0f), 1);
    EXPECT_EQ(SphereInFrustum(&f, 0, -581.3f, 0, 0.0f), 0);
    // The board lies on the far plane: only the radius keeps it, so beyond
    // it (away from the eye) a sphere goes, in front of the eye too.
    EXPECT_EQ(SphereInFrustum(&f, 0, 0, 0, 40.0f), 1);
    EXPECT_EQ(SphereInFrustum(&f, 0, 0, 50.0f, 40.0f), 0);
    EXPECT_EQ(SphereInFrustum(&f, 0, 0, -900.0f, 40.0f), 0);
}

class VisibleCells : public ::testing::Test {
protected:
    void TearDown() override
    {
        PlayField::DestroyInstance();
        GameConfig::DestroyInstance();
    }

    // The ball at the centre of cell (column, row), and the cells as queued.
    void BuildAround(float x, float y)
    {
        PutStageOnGrid(field, map);
        field->balls.Respawn(x, y);
        field->BuildVisibleCells(x, y);
    }

    PlayField* field = PlayField::Instance();
    WorldMapBuilder map;
};

TEST_F(VisibleCells, TheScanWindowEndsOneShortOfTheGridsEdges)
{
    for (int c = 0; c < GRID_SIZE; ++c) map.SetTile(0, c, 10, SingleCellKind(66));
    struct Case {
        int ballColumn;
        int first;
        int last;
    };
    for (const Case& k : {Case{3, 0, 16}, Case{250, 236, 254}, Case{100, 86, 113}}) {
        const float camX = 40.0f * static_cast<float>(k.ballColumn);
        BuildAround(camX, 400.0f);
        std::vector<int> columns;
        for (const CellDrawRecord& r : field->visibleCells) columns.push_back(static_cast<int>((r.x + camX) / 40.0f));
        ASSERT_FALSE(columns.empty()) << k.ballColumn;
        EXPECT_EQ(columns.front(), k.first) << k.ballColumn;
        EXPECT_EQ(columns.back(), k.last) << k.ballColumn;
        EXPECT_EQ(columns.size(), static_cast<std::size_t>(k.last - k.first + 1)) << k.ballColumn;
    }
    // Rows the same way: row 255 is never scanned.
    for (int r = 0; r < GRID_SIZE; ++r) map.SetTile(0, 5, r, SingleCellKind(66));
    BuildAround(200.0f, 40.0f * 250.0f);
    float lowest = 1e9f;
    for (const CellDrawRecord& r : field->visibleCells) lowest = std::min(lowest, r.y);
    EXPECT_FLOAT_EQ(lowest, 40.0f * 250.0f - 40.0f * 254.0f);
}

TEST_F(VisibleCells, RecordsOfAnchorsAndOverlays)
{
    map.SetTile(0, 10, 10, SingleCellKind(66));
    map.PlaceLargeObject(0, 12, 10, 1);
    map.SetTile(0, 10, 12, 34 | (3u << OVERLAY_SHIFT));           // never drawn, overlay neither
    map.SetTile(0, 11, 12, 5u << OVERLAY_SHIFT);                  // overlay only, on a 2x2 quad
    map.SetTile(0, 13, 12, SINGLE_CELL_OBJECT | (2u << OVERLAY_SHIFT));  // overlay only, one cell
    map.SetTile(0, 15, 12, 66 | SINGLE_CELL_OBJECT | (8u << OVERLAY_SHIFT));  // its overlay twice
    map.SetTile(0, 17, 12, 1 | OBJECT_RIGHT_COLUMN | (9u << OVERLAY_SHIFT));  // a quarter with an overlay record
    const float camX = 410.0f;
    const float camY = 430.0f;
    BuildAround(camX, camY);

    struct Expected {
        std::uint32_t kind;
        float x;
        float y;
        float half;
        float radius;
    };
    const Expected expected[] = {
        {SingleCellKind(66), 400 - camX, camY - 400, 32, 40},
        {1, 480 + 20 - camX, camY - 400 - 20, 64, 80},
        {5u << OVERLAY_SHIFT, 440 + 20 - camX, camY - 480 - 20, 64, 80},
        {SINGLE_CELL_OBJECT | (2u << OVERLAY_SHIFT), 520 - camX, camY - 480, 32, 40},
        {66 | SINGLE_CELL_OBJECT | (8u << OVERLAY_SHIFT), 600 - camX, camY - 480, 32, 40},
        {8u << OVERLAY_SHIFT, 600 + 20 - camX, camY - 480 - 20, 64, 80},
        {9u << OVERLAY_SHIFT, 680 + 20 - camX, camY - 480 - 20, 64, 80},
    };
    ASSERT_EQ(field->visibleCells.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const CellDrawRecord& r = field->visibleCells[i];
        const Expected& e = expected[i];
        EXPECT_EQ(r.kind, e.kind) << i;
        EXPECT_FLOAT_EQ(r.x, e.x) << i;
        EXPECT_FLOAT_EQ(r.y, e.y) << i;
        EXPECT_FLOAT_EQ(r.z, 0.0f) << i;
        EXPECT_FLOAT_EQ(r.radius, e.radius) << i;
        EXPECT_FLOAT_EQ(r.corners.x0, e.x - e.half) << i;
        EXPECT_FLOAT_EQ(r.corners.y0, e.y + e.half) << i;
        EXPECT_FLOAT_EQ(r.corners.x1, e.x + e.half) << i;
        EXPECT_FLOAT_EQ(r.corners.y1, e.y - e.half) << i;
        EXPECT_FLOAT_EQ(r.source.right, 2 * e.half) << i;
        EXPECT_FLOAT_EQ(r.source.bottom, 2 * e.half) << i;
    }
}

TEST_F(VisibleCells, AnAnchorLeftOfTheWindowIsNotDrawnThoughItsRightHalfIsInside)
{
    map.PlaceLargeObject(0, 85, 10, 1);  // the window of a ball in column 100 starts at 86
    BuildAround(4000.0f, 400.0f);
    EXPECT_TRUE(field->visibleCells.empty());
}

TEST_F(VisibleCells, ClocksAdvanceInTheWindowVisibleOrNotAndRecordsLag)
{
    map.SetTile(0, 10, 10, SingleCellKind(66));  // under the ball
    map.SetTile(0, 20, 10, SingleCellKind(66));  // in the window, out of a close camera's sight
    map.SetTile(0, 40, 10, SingleCellKind(66));  // out of the window
    PutStageOnGrid(field, map);
    field->balls.Respawn(400.0f, 400.0f);
    field->SetStageCamera(100.0f, 0.0f);  // sees about 97 units either side
    field->frameTick = 7;
    field->BuildVisibleCells(400.0f, 400.0f);
    ASSERT_EQ(field->visibleCells.size(), 1u);
    EXPECT_EQ(field->visibleCells[0].frame, 0);  // as it stood before the build
    EXPECT_EQ(field->CellAt(10, 10).frame, 7);
    EXPECT_EQ(field->CellAt(20, 10).frame, 7);
    EXPECT_EQ(field->CellAt(20, 10).lastUpdate, 7u);
    EXPECT_EQ(field->CellAt(40, 10).frame, 0);

    field->frameTick = 10;
    field->BuildVisibleCells(400.0f, 400.0f);
    EXPECT_EQ(field->visibleCells[0].frame, 7);
    EXPECT_EQ(field->CellAt(20, 10).frame, 10);
}

TEST_F(VisibleCells, LowResolutionCullsTheBoardAsItIsDrawn)
{
    // The board drawn at half size from an eye half as far: a cell at the
    // edge of the view must not be culled as if it were full size.
    GameConfig::Instance()->settingsWord |= CONFIG_LOW_RESOLUTION;
    Graphics::Instance()->sprites.screenScale = 0.5f;
    map.SetTile(0, 12, 0, SingleCellKind(66));
    PutStageOnGrid(field, map);
    field->SetStageCamera(800.0f, 0.0f);
    field->BuildVisibleCells(20.0f, 0.0f);  // the cell's centre 460 units to the right
    EXPECT_EQ(field->visibleCells.size(), 1u);
    Graphics::Instance()->Shutdown();
}

TEST_F(VisibleCells, ABallFarOffTheGridScansNothing)
{
    map.SetTile(0, 0, 0, SingleCellKind(66));
    PutStageOnGrid(field, map);
    for (float at : {-1e30f, 1e30f, -600.0f, 11000.0f}) {
        field->BuildVisibleCells(at, 0.0f);
        EXPECT_TRUE(field->visibleCells.empty()) << at;
    }
    field->BuildVisibleCells(0.0f, std::nanf(""));
    EXPECT_TRUE(field->visibleCells.empty());
}

}  // namespace
