/*
 * Tests a ball against one cell and appends a contact for each part of the cell's shape that it
 * meets. The kind gives a shape, the shape a table, and the cell's place in its 2x2 object the
 * quarter of that table to run. Faces are stored relative to the cell's own centre, while arcs and
 * circles are placed from the object's top-left cell, the anchor. The queue is neither cleared nor
 * sorted here, and one cell can add several contacts.
 */
#include "game/ball/CellShapes.h"

#include "game/ball/CellKinds.h"

namespace {

// Half the square root of 2, so that (H, -H) and its like are unit normals for the 45-degree
// slopes.
constexpr float H = 0.7071067f;
// One unit short of the 80-unit side of a 2x2 block, on whose corner the arc is centred.
constexpr float ARC_RADIUS = 79.0f;
constexpr float ARC_REACH = 80.0f;  // cheap pre-test before the arc's square roots
constexpr float CIRCLE_RADIUS = 40.0f;
constexpr float PIN_RADIUS = 4.0f;

enum class TestKind : std::uint8_t { Face, Arc, Circle, Pin };

// A face: the segment a-b relative to the quarter's cell centre, with its
// outward unit normal.
struct Face {
    // y grows downwards, so -20 is the top edge and 20 the bottom one.
    float ax, ay, bx, by;
    // Must point out of the solid part, because AppendCellContacts skips a face when the ball
    // moves along this direction.
    float nx, ny;
};

// Only a Face test reads `face`; the other tests take their geometry from the cell's shape or kind
// and leave it zero.
struct ShapeTest {
    TestKind kind;
    Face face;
};

struct QuarterTests {
    // How many of the four slots are in use; the rest are zero-filled and must not be run.
    int count;
    ShapeTest tests[4];
};

// Quarters in the order top-left, top-right, bottom-left, bottom-right.
struct ShapeTable {
    // Indexed by right + 2 * bottom, so the order of the entries matters.
    QuarterTests quarters[4];
};

constexpr ShapeTest F(Face face) { return {TestKind::Face, face}; }
constexpr ShapeTest ARC = {TestKind::Arc, {}};
constexpr ShapeTest CIRCLE = {TestKind::Circle, {}};
constexpr ShapeTest PIN = {TestKind::Pin, {}};

constexpr Face LEFT = {-20, -20, -20, 20, -1, 0};
constexpr Face TOP = {-20, -20, 20, -20, 0, -1};
constexpr Face RIGHT = {20, -20, 20, 20, 1, 0};
constexpr Face BOTTOM = {-20, 20, 20, 20, 0, 1};
// The two diagonals of a cell, named by their course from left to right. The caller passes the
// normal because either side can be the open one: (H, -H) faces up and right, (-H, H) down and
// left.
constexpr Face Falling(float nx, float ny) { return {-20, -20, 20, 20, nx, ny}; }
constexpr Face Rising(float nx, float ny) { return {-20, 20, 20, -20, nx, ny}; }

// The goal gate's faces lie 8 units inside the square's.
constexpr Face GATE_LEFT = {-12, -20, -12, 20, -1, 0};
constexpr Face GATE_TOP = {-20, -12, 20, -12, 0, -1};
constexpr Face GATE_RIGHT = {12, -20, 12, 20, 1, 0};
constexpr Face GATE_BOTTOM = {-20, 12, 20, 12, 0, 1};

// A horizontal bar is 40 thick between the top quarters' and the bottom
// quarters' centre lines.
constexpr Face BAR_UPPER = {-20, 0, 20, 0, 0, -1};
constexpr Face BAR_LOWER = {-20, 0, 20, 0, 0, 1};
// Only half a cell high, since the bar fills the lower half of the top quarters and the upper half
// of the bottom ones. The two halves, 0 to 20 and -20 to 0, join into one end of 40 units.
constexpr Face BAR_LEFT_END_TOP = {-20, 0, -20, 20, -1, 0};
constexpr Face BAR_LEFT_END_BOTTOM = {-20, -20, -20, 0, -1, 0};
constexpr Face BAR_RIGHT_END_TOP = {20, 0, 20, 20, 1, 0};
constexpr Face BAR_RIGHT_END_BOTTOM = {20, -20, 20, 0, 1, 0};
// A vertical bar between the left and the right quarters' centre lines.
constexpr Face BAR_LEFT_SIDE = {0, -20, 0, 20, -1, 0};
constexpr Face BAR_RIGHT_SIDE = {0, -20, 0, 20, 1, 0};
// Half a cell wide for the same reason: the left quarters are solid from their centre line
// rightwards, the right quarters up to theirs.
constexpr Face BAR_UPPER_END_LEFT = {0, -20, 20, -20, 0, -1};
constexpr Face BAR_UPPER_END_RIGHT = {-20, -20, 0, -20, 0, -1};
constexpr Face BAR_LOWER_END_LEFT = {0, 20, 20, 20, 0, 1};
constexpr Face BAR_LOWER_END_RIGHT = {-20, 20, 0, 20, 0, 1};

// For a quarter that the object leaves open, such as the corner opposite a slope's solid part.
constexpr QuarterTests NONE = {0, {}};
constexpr QuarterTests Q(ShapeTest a) { return {1, {a}}; }
constexpr QuarterTests Q(ShapeTest a, ShapeTest b) { return {2, {a, b}}; }
constexpr QuarterTests Q(ShapeTest a, ShapeTest b, ShapeTest c) { return {3, {a, b, c}}; }

// Each quarter lists just its two outer faces. The edges between quarters are left out, so a ball
// rolling over the block does not catch on the seams inside it.
constexpr ShapeTable SQUARE = {{Q(F(LEFT), F(TOP)), Q(F(RIGHT), F(TOP)), Q(F(LEFT), F(BOTTOM)), Q(F(RIGHT), F(BOTTOM))}};
// The diagonal crosses the top-left and bottom-right quarters; the bottom-left one is solid behind
// it and the top-right one is open.
constexpr ShapeTable SLOPE_LOWER_LEFT = {
    {Q(F(Falling(H, -H)), F(LEFT)), NONE, Q(F(LEFT), F(BOTTOM)), Q(F(Falling(H, -H)), F(BOTTOM))}};
constexpr ShapeTable SLOPE_UPPER_LEFT = {
    {Q(F(LEFT), F(TOP)), Q(F(Rising(H, H)), F(TOP)), Q(F(LEFT), F(Rising(H, H))), NONE}};
constexpr ShapeTable SLOPE_UPPER_RIGHT = {
    {Q(F(TOP), F(Falling(-H, H))), Q(F(TOP), F(RIGHT)), NONE, Q(F(Falling(-H, H)), F(RIGHT))}};
constexpr ShapeTable SLOPE_LOWER_RIGHT = {
    {NONE, Q(F(Rising(-H, -H)), F(RIGHT)), Q(F(Rising(-H, -H)), F(BOTTOM)), Q(F(BOTTOM), F(RIGHT))}};
// The three solid quarters test the same arc, and the block's outer faces still stop a ball that
// comes from behind the curve.
constexpr ShapeTable PIPE_LOWER_LEFT = {{Q(ARC, F(LEFT)), NONE, Q(ARC, F(LEFT), F(BOTTOM)), Q(ARC, F(BOTTOM))}};
constexpr ShapeTable PIPE_UPPER_LEFT = {{Q(F(LEFT), F(TOP), ARC), Q(F(TOP), ARC), Q(F(LEFT), ARC), NONE}};
constexpr ShapeTable PIPE_UPPER_RIGHT = {{Q(F(TOP), ARC), Q(F(TOP), F(RIGHT), ARC), NONE, Q(F(RIGHT), ARC)}};
constexpr ShapeTable PIPE_LOWER_RIGHT = {{NONE, Q(F(RIGHT), ARC), Q(F(BOTTOM), ARC), Q(F(BOTTOM), F(RIGHT), ARC)}};
constexpr ShapeTable ROUND = {{Q(CIRCLE), Q(CIRCLE), Q(CIRCLE), Q(CIRCLE)}};
constexpr ShapeTable GATE = {{Q(F(GATE_LEFT), F(GATE_TOP)), Q(F(GATE_RIGHT), F(GATE_TOP)),
                              Q(F(GATE_LEFT), F(GATE_BOTTOM)), Q(F(GATE_RIGHT), F(GATE_BOTTOM))}};
constexpr ShapeTable HORIZONTAL_BAR = {{Q(F(BAR_UPPER), F(BAR_LEFT_END_TOP)), Q(F(BAR_UPPER), F(BAR_RIGHT_END_TOP)),
                                        Q(F(BAR_LOWER), F(BAR_LEFT_END_BOTTOM)),
                                        Q(F(BAR_LOWER), F(BAR_RIGHT_END_BOTTOM))}};
constexpr ShapeTable VERTICAL_BAR = {{Q(F(BAR_LEFT_SIDE), F(BAR_UPPER_END_LEFT)),
                                      Q(F(BAR_RIGHT_SIDE), F(BAR_UPPER_END_RIGHT)),
                                      Q(F(BAR_LEFT_SIDE), F(BAR_LOWER_END_LEFT)),
                                      Q(F(BAR_RIGHT_SIDE), F(BAR_LOWER_END_RIGHT))}};
// One-cell objects ignore the quarter bits: only the first entry is used.
constexpr ShapeTable SINGLE = {{{4, {F(LEFT), F(TOP), F(RIGHT), F(BOTTOM)}}, NONE, NONE, NONE}};
// A pin lies within one cell, so its quarter is always 0 and the other entries stay empty.
constexpr ShapeTable PIN_SHAPE = {{Q(PIN), NONE, NONE, NONE}};

const ShapeTable* TableOf(CellShape shape)
{
    switch (shape) {
    case CellShape::Square: return &SQUARE;
    case CellShape::SlopeLowerLeft: return &SLOPE_LOWER_LEFT;
    case CellShape::SlopeUpperLeft: return &SLOPE_UPPER_LEFT;
    case CellShape::SlopeUpperRight: return &SLOPE_UPPER_RIGHT;
    case CellShape::SlopeLowerRight: return &SLOPE_LOWER_RIGHT;
    case CellShape::PipeLowerLeft: return &PIPE_LOWER_LEFT;
    case CellShape::PipeUpperLeft: return &PIPE_UPPER_LEFT;
    case CellShape::PipeUpperRight: return &PIPE_UPPER_RIGHT;
    case CellShape::PipeLowerRight: return &PIPE_LOWER_RIGHT;
    case CellShape::Circle: return &ROUND;
    case CellShape::GoalGate: return &GATE;
    case CellShape::HorizontalBar: return &HORIZONTAL_BAR;
    case CellShape::VerticalBar: return &VERTICAL_BAR;
    case CellShape::SingleCell: return &SINGLE;
    case CellShape::Pin: return &PIN_SHAPE;
    case CellShape::None: break;
    }
    // A kind without a shape has no table, and AppendCellContacts then adds nothing.
    return nullptr;
}

// The arc's centre relative to the object's anchor cell centre.
BoardVector ArcCentreOffset(CellShape shape)
{
    // The anchor's centre lies 20 units inside the block's top-left corner, so the corners of the
    // 80-unit block are at -20 and 60. The centre is the corner opposite the solid part: (60,
    // -20), the top right, for a lower-left pipe. The default serves the lower-right pipe.
    switch (shape) {
    case CellShape::PipeLowerLeft: return {60, -20};
    case CellShape::PipeUpperLeft: return {60, 60};
    case CellShape::PipeUpperRight: return {-20, 60};
    default: return {-20, -20};
    }
}

// Pins 121..125: the centre, then towards the top-left, top-right,
// bottom-right and bottom-left corner.
BoardVector PinOffset(int kind)
{
    // 16 units out plus the pin's radius of 4 reaches 20, so the corner pins just touch the cell's
    // edges.
    constexpr BoardVector offsets[5] = {{0, 0}, {-16, -16}, {16, -16}, {16, 16}, {-16, 16}};
    // Needs a kind from 121 to 125. ShapeOf gives the Pin shape to those kinds alone, which keeps
    // the index within 0 to 4.
    return offsets[kind - KIND_PIN_CENTRE];
}

void Append(std::deque<Contact>* queue, int column, int row, float distance, BoardVector contact,
            BoardVector push, BoardVector centre)
{
    // The values are matched by position, so this order has to follow Contact's own.
    queue->push_back({distance, column, row, contact.x, contact.y, push.x, push.y, centre.x, centre.y});
}

}  // namespace

void AppendCellContacts(const StageCell& cell, int column, int row, BoardVector p, BoardVector v,
                        std::uint32_t frameTick, std::deque<Contact>* queue)
{
    const int kind = CellKindOf(cell.kind);
    const CellShape shape = KindInfo(kind).shape;
    const ShapeTable* table = TableOf(shape);
    if (table == nullptr) return;
    // A bar is solid only in the later part of each period, from BAR_CLOSED_FROM on.
    if ((shape == CellShape::HorizontalBar || shape == CellShape::VerticalBar) &&
        frameTick % BAR_PERIOD < BAR_CLOSED_FROM) {
        return;  // the bar is open
    }

    const int right = (cell.kind & OBJECT_RIGHT_COLUMN) != 0 ? 1 : 0;
    const int bottom = (cell.kind & OBJECT_BOTTOM_ROW) != 0 ? 1 : 0;
    // The bottom-left cell gives 0 + 2 = 2, the third entry. One-cell objects must use 0, as their
    // other entries are empty.
    const int quarter = shape == CellShape::SingleCell || shape == CellShape::Pin ? 0 : right + 2 * bottom;
    // Cell centres, not corners, lie on multiples of CELL_UNITS: the cell in column 0 is centred
    // on x = 0.
    const BoardVector centre = {static_cast<float>(CELL_UNITS * column), static_cast<float>(CELL_UNITS * row)};
    // The anchor's centre; only geometry is derived from it.
    const BoardVector anchor = {centre.x - static_cast<float>(CELL_UNITS * right),
                                centre.y - static_cast<float>(CELL_UNITS * bottom)};

    const QuarterTests& tests = table->quarters[quarter];
    for (int i = 0; i < tests.count; ++i) {
        const ShapeTest& test = tests.tests[i];
        BoardVector contact{};
        BoardVector push{};
        float distance = 0.0f;
        switch (test.kind) {
        case TestKind::Face: {
            const Face& f = test.face;
            // A positive product means the ball is heading along the outward normal. A ball at
            // rest or sliding along the face gives 0 and is still tested. The break leaves only
            // the switch, so the next face is tried.
            if (f.nx * v.x + f.ny * v.y > 0.0f) break;  // moving away from it
            if (CircleVsSegment(&contact, &push, &distance, {centre.x + f.ax, centre.y + f.ay},
                                {centre.x + f.bx, centre.y + f.by}, p, BALL_RADIUS)) {
                Append(queue, column, row, distance, contact, push, {0, 0});
            }
            break;
        }
        case TestKind::Arc: {
            const BoardVector offset = ArcCentreOffset(shape);
            const BoardVector arc = {anchor.x + offset.x, anchor.y + offset.y};
            // The arc test runs only when the ball is within reach of the arc's centre.
            if (WithinDistance(p, arc, ARC_REACH) &&
                CircleVsConcaveArc(&contact, &push, &distance, centre, arc, ARC_RADIUS, p, BALL_RADIUS)) {
                Append(queue, column, row, distance, contact, push, {0, 0});
            }
            break;
        }
        case TestKind::Circle: {
            // The middle of the 2x2 object: its cells are centred 0 and 40 units from the anchor,
            // so their common corner is at 20.
            const BoardVector object = {anchor.x + 20.0f, anchor.y + 20.0f};
            if (CircleVsConvexArc(&contact, &push, &distance, centre, object, CIRCLE_RADIUS, p, BALL_RADIUS)) {
                // Only round objects hand on their centre; the other tests store (0, 0) there.
                Append(queue, column, row, distance, contact, push, object);
            }
            break;
        }
        case TestKind::Pin: {
            const BoardVector offset = PinOffset(kind);
            // Measured from the cell's own centre, since a pin belongs to a single cell and not to
            // a 2x2 object.
            const BoardVector pin = {centre.x + offset.x, centre.y + offset.y};
            if (CircleVsConvexArc(&contact, &push, &distance, centre, pin, PIN_RADIUS, p, BALL_RADIUS)) {
                Append(queue, column, row, distance, contact, push, {0, 0});
            }
            break;
        }
        }
    }
}
