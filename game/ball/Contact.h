// One surface a ball touches, and the geometric tests that find it.
#pragma once

#include <cstdint>

#include "game/ball/BoardMath.h"

constexpr float BALL_RADIUS = 19.5f;

struct Contact {
    // A face: ball centre to touching point (at most the radius). A round
    // object or a pin: centre to centre. A concave arc: ball centre to the
    // arc's centre. The nearest contact is the smallest of these as they are.
    float distance;
    std::int32_t column;  // the touched cell (a quarter's own cell, not its anchor)
    std::int32_t row;
    float contactX;  // the touching point
    float contactY;
    float pushX;  // from the surface towards the ball's centre, any length
    float pushY;
    float centreX;  // a round object's centre (bumper, checker, holes)
    float centreY;
};

// 1 when p lies in the rectangle with opposite corners a and b (either
// order), edges included.
int PointInRect(BoardVector p, BoardVector a, BoardVector b);
// 1 when |p - q| <= r.
int WithinDistance(BoardVector p, BoardVector q, float r);
// Ball of radius r at p against the segment a-b. On a miss the distance is 0.
int CircleVsSegment(BoardVector* contact, BoardVector* push, float* distance, BoardVector a, BoardVector b,
                    BoardVector p, float r);
// Ball inside a circle of radius R about o, touching it from within; only
// touching points within 39.5 of the cell centre count.
int CircleVsConcaveArc(BoardVector* contact, BoardVector* push, float* distance, BoardVector cellCentre,
                       BoardVector o, float R, BoardVector p, float r);
// Ball outside a circle of radius R about o; only touching points inside
// the cell (centre +- 20) count.
int CircleVsConvexArc(BoardVector* contact, BoardVector* push, float* distance, BoardVector cellCentre,
                      BoardVector o, float R, BoardVector p, float r);
