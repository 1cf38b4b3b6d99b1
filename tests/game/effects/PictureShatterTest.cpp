// A picture breaking into shards: the cuts, where the shards start and how
// they fly, and when they are gone.
#include "tests/engine/GraphicsFixture.h"

#include <cmath>
#include <map>

#include "game/effects/PictureShatter.h"
#include "tests/support/ImageBytes.h"

namespace {

// The cut runs from the first corner to a point on the opposite side, and that point becomes the
// first corner of both halves, so cutting a half again starts from there. a keeps the old p2 and
// p0, and b ends with the old p1.
TEST(PictureCuts, SplitTriangleFromItsFirstCorner)
{
    ShardTriangle a{{{0, 0}, {0, 300}, {400, 0}}};
    ShardTriangle b{};
    SplitTriangle(&a, &b);
    // a = 300, b = 400: the new point 4/7 of the way from p1 to p2.
    EXPECT_NEAR(a.p[0].x, 228.5714f, 1e-3f);
    EXPECT_NEAR(a.p[0].y, 128.5714f, 1e-3f);
    EXPECT_FLOAT_EQ(a.p[1].x, 400.0f);
    EXPECT_FLOAT_EQ(a.p[2].x, 0.0f);
    EXPECT_FLOAT_EQ(a.p[2].y, 0.0f);
    EXPECT_FLOAT_EQ(b.p[0].x, a.p[0].x);
    EXPECT_FLOAT_EQ(b.p[1].y, 0.0f);
    EXPECT_FLOAT_EQ(b.p[2].y, 300.0f);

    ShardRectangle quarters[4];
    // Corners and quarters share one order: top left, top right, bottom left, bottom right.
    // Halving 400 x 300 gives quarters of 200 x 150, so quarter 1 starts at x = 200 and quarter 2
    // at y = 150.
    SplitQuad(ShardRectangle{{{0, 0}, {400, 0}, {0, 300}, {400, 300}}}, quarters);
    EXPECT_FLOAT_EQ(quarters[1].p[0].x, 200.0f);
    EXPECT_FLOAT_EQ(quarters[1].p[3].y, 150.0f);
    EXPECT_FLOAT_EQ(quarters[2].p[0].y, 150.0f);
    EXPECT_FLOAT_EQ(quarters[3].p[3].x, 400.0f);
}

class Shatter : public GraphicsFixture {
protected:
    void Load(const char* name, int w, int h)
    {
        const std::vector<unsigned char> png = PngBytes(w, h, Solid(w, h, 0xFF336699u));
        ASSERT_EQ(TextureManager::Instance()->LoadFromMemory(name, NewCopy(png), static_cast<std::int32_t>(png.size()), 0),
                  1);
    }
    PictureShatter shatter;
};

TEST_F(Shatter, AOneTilePictureBreaksInto258TrianglesFlyingFromTheQuarter)
{
    ASSERT_EQ(Create(), 0);
    Load("cover.png", 800, 600);
    shatter.StartQuarter("cover.png", 400.0f, 0.0f);
    ASSERT_EQ(shatter.shards.size(), 258u);
    float area = 0.0f;
    for (const auto& shard : shatter.shards) {
        EXPECT_EQ(shard->rectangle, 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(shard->world[i].x, 400.0f - 1e-3f);
            EXPECT_LE(shard->world[i].x, 800.0f + 1e-3f);
            EXPECT_GE(shard->world[i].y, -1e-3f);
            EXPECT_LE(shard->world[i].y, 300.0f + 1e-3f);
            // texture holds u, v pairs, so 2 * i is the u of corner i. For a picture in one tile
            // it is a fraction of the 800 pixel width: x = 600 gives 0.75.
            EXPECT_NEAR(shard->texture[2 * i], shard->world[i].x / 800.0f, 1e-6f);
        }
        const ShardVector* w = shard->world;
        // Half the cross product of two edges is the triangle's area; fabs is needed because its
        // sign depends on the order of the corners.
        area += std::fabs((w[1].x - w[0].x) * (w[2].y - w[0].y) - (w[2].x - w[0].x) * (w[1].y - w[0].y)) / 2.0f;
        // Away from (600, 150), one pixel faster than its distance.
        const float dx = shard->centre.x - 600.0f;
        const float dy = shard->centre.y - 150.0f;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float v = std::sqrt(shard->velocity.x * shard->velocity.x + shard->velocity.y * shard->velocity.y);
        // A centre at (630, 190) is 30 and 40 from the middle, so d = 50 and the speed is 51.
        // Speed alone has no direction; the dot product below checks that.
        EXPECT_NEAR(v, d + 1.0f, 1e-2f);
        EXPECT_GT(shard->velocity.x * dx + shard->velocity.y * dy, 0.0f);
        EXPECT_FLOAT_EQ(shard->angle, 1.0f);
    }
    EXPECT_NEAR(area, 400.0f * 300.0f, 1.0f);  // the quarter, cut without gaps

    // Each update moves every shard once; the far ones leave the screen first.
    shatter.Update();
    EXPECT_LT(shatter.shards.size(), 258u);
    // The angle starts at 1 and an update adds 3, so 4 means exactly one update; a shard moved
    // twice would show 7.
    for (const auto& shard : shatter.shards) EXPECT_FLOAT_EQ(shard->angle, 4.0f);
    // The limit of 60 ends the loop even if a shard never leaves, so the test fails instead of
    // hanging.
    for (int k = 0; k < 60 && !shatter.shards.empty(); ++k) shatter.Update();
    EXPECT_TRUE(shatter.shards.empty());
}

TEST_F(Shatter, ATiledPictureBreaksInto193RectanglesAndTheFullScreenAtTenPixels)
{
    // With textures limited to 512, an 800 x 600 picture needs two tiles across and two down.
    platform_testing::SetMaxTextureSize(512);
    ASSERT_EQ(Create(), 0);
    Load("big.png", 800, 600);
    ASSERT_EQ(TextureManager::Instance()->Find("big.png")->tiles.size(), 4u);
    shatter.StartQuarter("big.png", 0.0f, 300.0f);
    ASSERT_EQ(shatter.shards.size(), 193u);
    std::map<int, int> sizes;  // width in pixels x 100 -> count
    for (const auto& shard : shatter.shards) {
        EXPECT_EQ(shard->rectangle, 1);
        // The shards of a tiled picture keep texture coordinates in pixels, not fractions, so a
        // width of 37.5 would be counted under 3750.
        ++sizes[static_cast<int>((shard->texture[2] - shard->texture[0]) * 100.0f)];
        EXPECT_GE(shard->texture[1], 300.0f);
    }
    // The counts fit an 8 x 8 grid of 50 pixel cells: 21 stay whole and 43 are cut in four, 43 * 4
    // = 172, and 21 + 172 = 193.
    EXPECT_EQ(sizes[5000], 21);
    EXPECT_EQ(sizes[2500], 172);

    shatter.StartFullScreen("big.png");
    // Still 193, not 386: a new start replaces the shards of the one before.
    ASSERT_EQ(shatter.shards.size(), 193u);
    for (const auto& shard : shatter.shards) {
        const float v = std::sqrt(shard->velocity.x * shard->velocity.x + shard->velocity.y * shard->velocity.y);
        EXPECT_NEAR(v, 10.0f, 1e-4f);
    }
}

TEST_F(Shatter, AMissingPictureLeavesTheEffectEmpty)
{
    ASSERT_EQ(Create(), 0);
    Load("cover.png", 800, 600);
    shatter.StartQuarter("cover.png", 0.0f, 0.0f);
    ASSERT_FALSE(shatter.shards.empty());
    // A start that finds no picture must also drop the shards still flying from the earlier
    // picture.
    shatter.StartQuarter("missing.png", 0.0f, 0.0f);
    EXPECT_TRUE(shatter.shards.empty());
    shatter.StartFullScreen("");
    EXPECT_TRUE(shatter.shards.empty());
    shatter.Update();
    shatter.Draw();
}

TEST(ShardMotion, AnUpdateTurnsTheCornersByTheWholeAngleAndMovesTheCentre)
{
    PictureShard shard;
    shard.local[0] = {10, 0, 0};
    shard.local[1] = {0, 10, 0};
    shard.local[2] = {-10, -10, 0};
    shard.centre = {100, 100, 0};
    shard.axis = {0, 0, 5};  // any length: the turn is about its direction
    shard.angle = 90.0f;
    shard.velocity = {3, 4, 0};
    // The corners turn by the angle held before the step and are placed around the moved centre:
    // (0, 10) + (103, 104) = (103, 114). Adding the 3 degrees first would put x near 102.48.
    shard.Update();
    EXPECT_FLOAT_EQ(shard.centre.x, 103.0f);
    EXPECT_FLOAT_EQ(shard.centre.y, 104.0f);
    EXPECT_NEAR(shard.world[0].x, 103.0f, 1e-4f);  // (10, 0) turned a quarter about z
    EXPECT_NEAR(shard.world[0].y, 114.0f, 1e-4f);
    EXPECT_FLOAT_EQ(shard.angle, 93.0f);
    EXPECT_EQ(shard.IsOffScreen(), 0);
    // Only the centre is changed here, while the world corners stay near (103, 104), so the answer
    // depends on the centre alone.
    shard.centre = {801, 10, 0};
    EXPECT_EQ(shard.IsOffScreen(), 1);
    shard.centre = {10, -0.5f, 0};
    EXPECT_EQ(shard.IsOffScreen(), 1);
    shard.centre = {10, 10, 0.5f};
    EXPECT_EQ(shard.IsOffScreen(), 1);
}

}  // namespace
