// Contacts: the geometric tests, the shapes of the cell kinds, the scan of
// the 3x3 cells round a ball, the choice of the nearest contact and the
// collide step's bounce.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/input/FrameTimer.h"
#include "game/ball/CellKinds.h"
#include "game/play/PlayField.h"
#include "tests/support/FakeClock.h"
#include "tests/support/StageOnGrid.h"

namespace {

constexpr float H = 0.70710678f;

TEST(ContactTests, GeometricTests)
{
    EXPECT_EQ(PointInRect({5, 5}, {0, 0}, {10, 10}), 1);
    EXPECT_EQ(PointInRect({10, 0}, {10, 10}, {0, 0}), 1);  // edges, corners in either order
    EXPECT_EQ(PointInRect({10.001f, 5}, {0, 0}, {10, 10}), 0);
    EXPECT_EQ(WithinDistance({0, 0}, {80, 0}, 80), 1);
    EXPECT_EQ(WithinDistance({0, 0}, {80.01f, 0}, 80), 0);

    struct Segment {
        BoardVector a, b, p;
        int hit;
        BoardVector contact;
        float distance;
    };
    const Segment segments[] = {
        {{0, 0}, {40, 0}, {20, 10}, 1, {20, 0}, 10},
        {{0, 0}, {40, 0}, {20, 19.5f}, 1, {20, 0}, 19.5f},
        {{0, 0}, {40, 0}, {20, 19.6f}, 0, {20, 0}, 0},    // a miss reports distance 0
        {{0, 0}, {40, 0}, {-10, 5}, 1, {0, 0}, 11.18034f},  // before a: the end a
        {{0, 0}, {40, 0}, {50, 5}, 1, {40, 0}, 11.18034f},  // beyond b: the end b
        {{5, 5}, {5, 5}, {10, 5}, 1, {5, 5}, 5},            // a point
    };
    for (const Segment& s : segments) {
        SCOPED_TRACE(testing::Message() << s.p.x << "," << s.p.y);
        BoardVector contact{}, push{};
        float distance = -1;
        EXPECT_EQ(CircleVsSegment(&contact, &push, &distance, s.a, s.b, s.p, BALL_RADIUS), s.hit);
        EXPECT_NEAR(distance, s.distance, 1e-4);
        if (s.hit) {
            EXPECT_EQ(contact.x, s.contact.x);
            EXPECT_EQ(contact.y, s.contact.y);
            EXPECT_EQ(push.x, s.p.x - s.contact.x);
            EXPECT_EQ(push.y, s.p.y - s.contact.y);
        }
    }

    BoardVector contact{}, push{};
    float distance = 0;
    // Inside a circle of 79 about the origin: touching from within.
    EXPECT_EQ(CircleVsConcaveArc(&contact, &push, &distance, {60, 0}, {0, 0}, 79, {60, 0}, BALL_RADIUS), 1);
    EXPECT_EQ(contact.x, 79.0f);
    EXPECT_EQ(push.x, -60.0f);
    EXPECT_EQ(distance, 60.0f);
    EXPECT_EQ(CircleVsConcaveArc(&contact, &push, &distance, {60, 0}, {0, 0}, 79, {59, 0}, BALL_RADIUS), 0);
    EXPECT_EQ(CircleVsConcaveArc(&contact, &push, &distance, {20, 0}, {0, 0}, 79, {60, 0}, BALL_RADIUS), 0);
    EXPECT_EQ(CircleVsConcaveArc(&contact, &push, &distance, {39.5f, 0}, {0, 0}, 79, {60, 0}, BALL_RADIUS), 1);
    // Outside a circle of 40: strictly nearer than 59.5, touching point in the cell.
    EXPECT_EQ(CircleVsConvexArc(&contact, &push, &distance, {0, -20}, {0, 0}, 40, {0, -59}, BALL_RADIUS), 1);
    EXPECT_EQ(contact.y, -40.0f);
    EXPECT_EQ(distance, 59.0f);
    EXPECT_EQ(CircleVsConvexArc(&contact, &push, &distance, {0, -20}, {0, 0}, 40, {0, -59.5f}, BALL_RADIUS), 0);
    EXPECT_EQ(CircleVsConvexArc(&contact, &push, &distance, {0, 20}, {0, 0}, 40, {0, -59}, BALL_RADIUS), 0);
    EXPECT_EQ(CircleVsConvexArc(&contact, &push, &distance, {0, 0}, {3, 4}, 4, {3, 4}, BALL_RADIUS), 1);
    EXPECT_EQ(contact.x, 3.0f);  // centre on centre: the touching point is the centre
    EXPECT_EQ(distance, 0.0f);
}

class ContactsTest : public ::testing::Test {
protected:
    void SetUp() override { field = PlayField::Instance(); }

    void Place(int column, int row, int kind, bool large)
    {
        if (large) map.PlaceLargeObject(0, column, row, static_cast<std::uint32_t>(kind));
        else map.SetTile(0, column, row, SingleCellKind(kind));
    }
    void Load() { PutStageOnGrid(field, map); }

    // The main ball at p with velocity and displacement v, then one collide step.
    Ball* CollideAt(BoardVector p, BoardVector v)
    {
        Ball* ball = field->balls.MainBall();
        ball->Reset(p.x, p.y);
        ball->SetMaxSpeed(0);
        ball->velocityX = ball->displacementX = v.x;
        ball->velocityY = ball->displacementY = v.y;
        ball->remainingStep = 3.0f;
        field->CollideMainBall(ball);
        return ball;
    }

    std::deque<Contact> Gather(BoardVector p, BoardVector v)
    {
        std::deque<Contact> queue;
        const int count = field->GatherContacts(p.x, p.y, v.x, v.y, &queue);
        EXPECT_EQ(count, static_cast<int>(queue.size()));
        return queue;
    }

    WorldMapBuilder map;
    PlayField* field = nullptr;
};

// One object anchored at (10, 10) (its centre cell at (400, 400)); the ball
// touches it and bounces: the velocity's part across the surface turns round
// and the speed becomes |v| x restitution x 0.75.
TEST_F(ContactsTest, BounceOffEveryShape)
{
    struct Case {
        const char* name;
        int kind;
        bool large;
        std::uint32_t frameTick;
        BoardVector p, v;
        BoardVector x, newV;
    };
    const float q = 42.426407f;   // 60 h: a ball 60 from an arc's centre
    const float a = 55.861436f;   // 79 h: the arc's point
    const float n = 14.495689f;   // 20.5 h
    const Case cases[] = {
        {"square, top face", 1, true, 0, {410, 362}, {3, 4}, {410, 359.5f}, {2.7f, -3.6f}},
        {"square, left face", 1, true, 0, {362, 410}, {4, 3}, {359.5f, 410}, {-3.6f, 2.7f}},
        {"square, right face", 11, true, 0, {478, 410}, {-4, 3}, {480.5f, 410}, {3.6f, 2.7f}},
        {"square, bottom face", 1, true, 0, {410, 478}, {3, -4}, {410, 480.5f}, {2.7f, 3.6f}},
        {"wooden square", 21, true, 0, {410, 362}, {3, 4}, {410, 359.5f}, {1.575f, -2.1f}},
        {"square, corner", 1, true, 0, {368, 368}, {3, 3}, {380 - n, 380 - n}, {-2.7f, -2.7f}},
        {"slope, lower left", 2, true, 0, {415, 390}, {0, 5}, {402.5f + n, 402.5f - n}, {4.5f, 0}},
        {"slope, upper right", 4, true, 0, {390, 415}, {0, -5}, {402.5f - n, 402.5f + n}, {-4.5f, 0}},
        {"slope, upper left", 3, true, 0, {450, 415}, {-5, 0}, {437.5f + n, 402.5f + n}, {0, 4.5f}},
        {"slope, lower right", 5, true, 0, {430, 385}, {5, 0}, {442.5f - n, 397.5f - n}, {0, -4.5f}},
        {"pipe about the top-right corner", 7, true, 0, {460 - q, 380 + q}, {-4, 4}, {460 - a + n, 380 + a - n},
         {3.6f, -3.6f}},
        {"pipe about the bottom-right corner", 18, true, 0, {460 - q, 460 - q}, {-4, -4}, {460 - a + n, 460 - a + n},
         {3.6f, 3.6f}},
        {"pipe about the bottom-left corner", 9, true, 0, {380 + q, 460 - q}, {4, -4}, {380 + a - n, 460 - a + n},
         {-3.6f, 3.6f}},
        {"pipe about the top-left corner", 10, true, 0, {380 + q, 380 + q}, {4, 4}, {380 + a - n, 380 + a - n},
         {-3.6f, -3.6f}},
        {"wooden pipe", 27, true, 0, {460 - q, 380 + q}, {-4, 4}, {460 - a + n, 380 + a - n}, {2.1f, -2.1f}},
        {"pin at the centre", 121, false, 0, {400, 380}, {0, 5}, {400, 375.5f}, {0, -4.5f}},
        {"pin at the top-right", 123, false, 0, {416, 364}, {0, 5}, {416, 359.5f}, {0, -4.5f}},
        {"pin at the bottom-left", 125, false, 0, {362, 416}, {5, 0}, {359.5f, 416}, {-4.5f, 0}},
        {"single-cell wall", 66, false, 0, {362, 400}, {5, 0}, {359.5f, 400}, {-4.5f, 0}},
        {"item block at low speed", 76, false, 0, {400, 438}, {0, -5}, {400, 440.5f}, {0, 4.5f}},
        {"stopper", 37, true, 0, {410, 362}, {0, 5}, {410, 359.5f}, {0, 0}},
        {"goal gate: passes", 39, true, 0, {410, 372}, {0, 5}, {410, 372}, {0, 5}},
        {"checker: passes", 38, true, 0, {420, 362}, {0, 5}, {420, 362}, {0, 5}},
        {"horizontal bar closed", 61, true, 120, {410, 382}, {0, 5}, {410, 379.5f}, {0, -4.5f}},
        {"horizontal bar open", 63, true, 119, {410, 382}, {0, 5}, {410, 382}, {0, 5}},
        {"vertical bar closed", 62, true, 300, {382, 410}, {5, 0}, {379.5f, 410}, {-4.5f, 0}},
        {"vertical bar open", 64, true, 180, {382, 410}, {5, 0}, {382, 410}, {5, 0}},
        {"nothing: kind 6", 6, true, 0, {410, 362}, {0, 5}, {410, 362}, {0, 5}},
        {"nothing: one-way floor", 41, true, 0, {410, 362}, {0, 5}, {410, 362}, {0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map = WorldMapBuilder();
        Place(10, 10, c.kind, c.large);
        Load();
        field->frameTick = c.frameTick;
        const Ball* ball = CollideAt(c.p, c.v);
        EXPECT_NEAR(ball->x, c.x.x, 2e-4);
        EXPECT_NEAR(ball->y, c.x.y, 2e-4);
        EXPECT_NEAR(ball->velocityX, c.newV.x, 2e-4);
        EXPECT_NEAR(ball->velocityY, c.newV.y, 2e-4);
    }
}

TEST_F(ContactsTest, BumperKicksTheBallBackAt64)
{
    Place(10, 10, KIND_BUMPER, true);
    Load();
    // Straight above the bumper's centre: the touching point lies on the
    // boundary of its two top quarters, which give equal contacts.
    const std::deque<Contact> queue = Gather({420, 362}, {0, 4});
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].column, 10);
    EXPECT_EQ(queue[1].column, 11);
    EXPECT_EQ(queue[0].distance, queue[1].distance);
    EXPECT_EQ(queue[0].centreX, 420.0f);
    EXPECT_EQ(queue[0].centreY, 420.0f);
    EXPECT_EQ(NearestContact(queue), &queue[0]);

    const Ball* ball = CollideAt({420, 362}, {0, 4});
    EXPECT_NEAR(ball->velocityY, -57.6f, 1e-4);  // 64 x 1.2 x 0.75, reflected
    EXPECT_EQ(ball->impulseX, 0.0f);
    EXPECT_EQ(ball->y, 359.5f);
}

// Equally near contacts: the earlier row wins, then the earlier column. The
// winner shows in the restitution: wood 0.7, stone 1.2.
TEST_F(ContactsTest, NearestContactAndItsTieOrder)
{
    struct Case {
        const char* name;
        int firstColumn, firstRow, firstKind;
        int secondColumn, secondRow, secondKind;
        BoardVector p, v;
        BoardVector newV;
    };
    const Case cases[] = {
        {"same row, left wins (wood)", 10, 10, 68, 11, 10, 66, {420, 435}, {0, -2}, {0, 1.05f}},
        {"same row, left wins (stone)", 10, 10, 66, 11, 10, 68, {420, 435}, {0, -2}, {0, 1.8f}},
        {"upper row wins (stone)", 11, 10, 66, 10, 11, 68, {435, 435}, {-1, -1}, {-0.9f, 0.9f}},
        {"upper row wins (wood)", 11, 10, 68, 10, 11, 66, {435, 435}, {-1, -1}, {-0.525f, 0.525f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map = WorldMapBuilder();
        Place(c.firstColumn, c.firstRow, c.firstKind, false);
        Place(c.secondColumn, c.secondRow, c.secondKind, false);
        Load();
        const std::deque<Contact> queue = Gather(c.p, c.v);
        ASSERT_GE(queue.size(), 2u);
        const Contact* best = NearestContact(queue);
        EXPECT_EQ(best->column, c.firstColumn);
        EXPECT_EQ(best->row, c.firstRow);
        const Ball* ball = CollideAt(c.p, c.v);
        EXPECT_NEAR(ball->velocityX, c.newV.x, 1e-5);
        EXPECT_NEAR(ball->velocityY, c.newV.y, 1e-5);
    }

    // A face (distance at most 19.5) beats a round object (centre distance)
    // scanned before it.
    map = WorldMapBuilder();
    Place(10, 9, KIND_BUMPER, true);
    Place(12, 10, 66, false);
    Load();
    const std::deque<Contact> queue = Gather({441, 400}, {1, 0});
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].column, 11);  // the bumper's bottom-right quarter
    EXPECT_EQ(NearestContact(queue), &queue[1]);
    const Ball* ball = CollideAt({441, 400}, {1, 0});
    EXPECT_NEAR(ball->velocityX, -0.9f, 1e-5);
    EXPECT_EQ(NearestContact({}), nullptr);
}

TEST_F(ContactsTest, ScanRangeAndFaceOrientation)
{
    map.SetTile(0, 0, 5, SingleCellKind(66));
    map.SetTile(0, 255, 5, SingleCellKind(66));
    map.SetTile(0, 10, 10, SingleCellKind(66));
    Load();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        BoardVector p, v;
        std::size_t contacts;
    };
    const Case cases[] = {
        {{-39, 200}, {0, 0}, 1},      // x 0.025 truncates to column 0
        {{-40, 200}, {0, 0}, 0},      // column -1: nothing
        {{10239, 200}, {0, 0}, 1},    // column 255
        {{10240, 200}, {0, 0}, 0},    // column 256
        {{std::nanf(""), 200}, {0, 0}, 0},
        {{inf, 200}, {0, 0}, 0},
        {{-inf, 200}, {0, 0}, 0},
        {{200, 1e30f}, {0, 0}, 0},
        {{362, 400}, {-1, 0}, 0},     // moving away from the left face
        {{362, 400}, {0, 3}, 1},      // moving along it
        {{362, 400}, {1, 0}, 1},
        {{362, 400}, {0, 0}, 1},      // at rest: every face
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << " moving " << c.v.x << "," << c.v.y);
        EXPECT_EQ(Gather(c.p, c.v).size(), c.contacts);
    }
}

TEST_F(ContactsTest, ArcsOnlyWithinReachOfTheirCorner)
{
    Place(10, 10, 7, true);  // arc about (460, 380)
    Load();
    for (float reach : {79.9f, 80.1f}) {
        SCOPED_TRACE(reach);
        const BoardVector p = {460 - reach * H, 380 + reach * H};
        const std::deque<Contact> queue = Gather(p, {0, 0});
        if (reach < 80) {
            // The arc's point is accepted by three quarters; the first scanned is the top-left.
            ASSERT_EQ(queue.size(), 3u);
            EXPECT_EQ(queue[0].column, 10);
            EXPECT_EQ(queue[0].row, 10);
            EXPECT_EQ(queue[1].row, 11);
            EXPECT_EQ(queue[2].column, 11);
            EXPECT_NEAR(queue[0].distance, reach, 1e-3);
        } else {
            EXPECT_TRUE(queue.empty());
        }
    }
}

// Sub-steps of 2 units keep every ball out of the walls, whatever its speed.
TEST_F(ContactsTest, BallsStayInsideAWalledBox)
{
    for (int c = 0; c < 16; c += 2) {
        map.PlaceLargeObject(0, c, 0, 1);
        map.PlaceLargeObject(0, c, 14, 21);
        map.PlaceLargeObject(0, 0, c, 1);
        map.PlaceLargeObject(0, 14, c, 1);
    }
    Place(5, 5, KIND_BUMPER, true);
    Place(10, 9, 121, false);
    Place(8, 4, 3, true);
    Load();
    FakeClock clock;
    FrameTimer::Instance()->SetDelta(34);
    for (std::uint32_t fast : {0u, 1u}) {
        SCOPED_TRACE(fast);
        field->balls.fast = static_cast<std::int32_t>(fast);
        field->balls.Respawn(300.0f, 300.0f);
        field->boardAngle = 0.0f;
        for (int tick = 0; tick < 400; ++tick) {
            if (tick % 90 == 0) field->balls.Burst();
            if (tick % 50 < 30) field->balls.MainBall()->StartAcceleration();
            else field->balls.MainBall()->StopAcceleration();
            field->boardAngle += 7.0f;
            field->MoveMainBall();
            field->MoveClones();
            std::vector<const Ball*> all = {field->balls.MainBall()};
            for (const auto& clone : field->balls.clones) all.push_back(clone.get());
            for (const Ball* ball : all) {
                // Inside the walls' inner faces (x and y from 60 to 540), less what one sub-step can cover.
                ASSERT_GT(ball->x, 60.0f + 17.0f) << "tick " << tick;
                ASSERT_LT(ball->x, 540.0f - 17.0f) << "tick " << tick;
                ASSERT_GT(ball->y, 60.0f + 17.0f) << "tick " << tick;
                ASSERT_LT(ball->y, 540.0f - 17.0f) << "tick " << tick;
            }
        }
    }
}

}  // namespace
