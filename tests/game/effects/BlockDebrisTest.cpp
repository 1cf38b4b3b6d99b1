// The pieces of a broken block: where they start, how they fly and fall,
// and when they are gone.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/FrameTimer.h"
#include "game/effects/BlockDebris.h"

namespace {

TEST(BlockDebris, FourPiecesFlyAndFall)
{
    BlockDebris debris;
    debris.Spawn(400.0f, 300.0f);
    ASSERT_EQ(debris.pieces.size(), 4u);
    struct Piece {
        int type;
        float x, y, vx, vy, spin;
    };
    // After one update of 34 ms: moved by the spawn velocity, gravity 4.9 x 0.85^2 added.
    const Piece expected[] = {
        {1, 392, 268, -8, -28.45975f, -23.8f},
        {2, 408, 268, 8, -28.45975f, 23.8f},
        {3, 392, 284, -8, -12.45975f, -23.8f},
        {4, 408, 284, 8, -12.45975f, 23.8f},
    };
    FrameTimer::Instance()->SetDelta(34);
    debris.Update();
    auto it = debris.pieces.begin();
    for (const Piece& e : expected) {
        SCOPED_TRACE(e.type);
        EXPECT_EQ(it->type, e.type);
        EXPECT_EQ(it->x, e.x);
        EXPECT_EQ(it->y, e.y);
        EXPECT_EQ(it->vx, e.vx);
        EXPECT_NEAR(it->vy, e.vy, 1e-4);
        EXPECT_NEAR(it->spin, e.spin, 1e-4);
        ++it;
    }

    // A tick of 0 ms moves them all the same, but adds no fall.
    FrameTimer::Instance()->SetDelta(0);
    const float vy = debris.pieces.front().vy;
    debris.Update();
    EXPECT_EQ(debris.pieces.front().x, 384.0f);
    EXPECT_EQ(debris.pieces.front().vy, vy);

    // They all fall off the bottom in time; none leaves at the top.
    FrameTimer::Instance()->SetDelta(34);
    int updates = 0;
    while (!debris.pieces.empty() && updates < 100) {
        debris.Update();
        ++updates;
        for (const DebrisPiece& piece : debris.pieces) EXPECT_LE(piece.y, 632.0f);
    }
    EXPECT_TRUE(debris.pieces.empty());
    EXPECT_LT(updates, 40);

    debris.Spawn(1.0f, 2.0f);
    debris.Clear();
    EXPECT_TRUE(debris.pieces.empty());
}

TEST(BlockDebris, PiecesLeaveTheScreenBoxOnly)
{
    FrameTimer::Instance()->SetDelta(0);
    struct Case {
        const char* name;
        DebrisPiece piece;
        bool stays;
    };
    const Case cases[] = {
        {"bottom edge reached", {1, 400, 648, 0, -16, 5}, true},  // y 632: still in
        {"bottom edge passed", {1, 400, 648.5f, 0, -16, 5}, false},
        {"left edge reached", {1, -24, 300, -8, 0, 5}, true},
        {"left edge passed", {1, -24.5f, 300, -8, 0, 5}, false},
        {"right edge passed", {2, 825, 300, 8, 0, 5}, false},
        {"far above the top", {3, 400, -5000, 0, -16, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockDebris debris;
        debris.pieces.push_back(c.piece);
        debris.Update();
        EXPECT_EQ(debris.pieces.size(), c.stays ? 1u : 0u);
    }

    // The first piece leaving does not keep the others from moving once each.
    BlockDebris debris;
    debris.pieces.push_back({1, 900, 0, 8, 0, 1});
    debris.pieces.push_back({2, 100, 0, 8, 0, 1});
    debris.pieces.push_back({3, 200, 0, 8, 0, 1});
    debris.Update();
    ASSERT_EQ(debris.pieces.size(), 2u);
    EXPECT_EQ(debris.pieces.front().x, 108.0f);
    EXPECT_EQ(debris.pieces.back().x, 208.0f);
}

}  // namespace
