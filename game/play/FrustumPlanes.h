// The six culling planes of the visible-cell build: left, right, bottom,
// top, near, far; each (a, b, c, d) with (a, b, c) of unit length.
#pragma once

struct FrustumPlanes {
    float planes[6][4];
};
