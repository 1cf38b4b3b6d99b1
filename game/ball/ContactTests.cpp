/*
 * Finds where a ball touches a rectangle, disc, segment or arc by plain vector arithmetic, with no
 * state kept between calls. The circle tests return 1 for a touch and write the touching point, a
 * push vector towards the free side and a distance. Some misses also write these outputs, so they
 * mean something only when the result is 1.
 */
#include <algorithm>

#include "game/ball/Contact.h"

namespace {
BoardVector Minus(BoardVector a, BoardVector b) { return {a.x - b.x, a.y - b.y}; }
float Dot(BoardVector a, BoardVector b) { return a.x * b.x + a.y * b.y; }
}  // namespace

int PointInRect(BoardVector p, BoardVector a, BoardVector b)
{
    const bool insideX = std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x);
    const bool insideY = std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
    return insideX && insideY ? 1 : 0;
}

int WithinDistance(BoardVector p, BoardVector q, float r)
{
    const BoardVector d = Minus(p, q);
    return Dot(d, d) <= r * r ? 1 : 0;
}

// The ball's centre is projected onto the segment. With a = (0, 0), b = (40, 0) and p = (10, 15),
// t is 0.25, the touching point (10, 0) and the distance 15, a touch for radius 19.5.
int CircleVsSegment(BoardVector* contact, BoardVector* push, float* distance, BoardVector a, BoardVector b,
                    BoardVector p, float r)
{
    const BoardVector u = Minus(b, a);
    const float uu = Dot(u, u);
    const BoardVector pa = Minus(p, a);
    bool onSegment = false;
    BoardVector touching = b;
    // A segment of zero length has no direction to divide by, so it is tested by its end points
    // alone.
    if (uu != 0.0f) {
        const float t = Dot(pa, u) / uu;
        if (t >= 0.0f && t <= 1.0f) {
            touching = {a.x + t * u.x, a.y + t * u.y};
            onSegment = true;
        }
    }
    if (!onSegment && Length(pa) <= r) touching = a;
    *push = Minus(p, touching);
    *contact = touching;
    *distance = Length(*push);
    if (*distance <= r) return 1;
    *distance = 0.0f;
    return 0;
}

int CircleVsConcaveArc(BoardVector* contact, BoardVector* push, float* distance, BoardVector cellCentre,
                       BoardVector o, float R, BoardVector p, float r)
{
    const float d = Length(Minus(o, p));
    // The ball touches from within once its far edge passes the arc: for R = 40 and r = 19.5, when
    // d exceeds 20.5. While r is at most R, d = 0 fails here, which keeps the divisions below from
    // dividing by zero.
    if (!(d + r > R)) return 0;
    *push = Minus(o, p);
    *distance = d;
    *contact = {o.x + R * (p.x - o.x) / d, o.y + R * (p.y - o.y) / d};
    const float half = 39.5f;
    return PointInRect(*contact, {cellCentre.x - half, cellCentre.y - half},
                       {cellCentre.x + half, cellCentre.y + half});
}

int CircleVsConvexArc(BoardVector* contact, BoardVector* push, float* distance, BoardVector cellCentre,
                      BoardVector o, float R, BoardVector p, float r)
{
    const float d = Length(Minus(p, o));
    if (!(d < R + r)) return 0;
    *push = Minus(p, o);
    *distance = d;
    *contact = d == 0.0f ? o : BoardVector{o.x + R * (p.x - o.x) / d, o.y + R * (p.y - o.y) / d};
    const float half = 20.0f;
    return PointInRect(*contact, {cellCentre.x - half, cellCentre.y - half},
                       {cellCentre.x + half, cellCentre.y + half});
}
