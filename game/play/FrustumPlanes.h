// The six culling planes of the visible-cell build: left, right, bottom,
// top, near, far; each (a, b, c, d) with (a, b, c) of unit length. A point
// p lies inside a plane when a px + b py + c pz + d >= 0.
#pragma once

#include "platform/d3dx/D3DX8.h"

struct FrustumPlanes {
    float planes[6][4];
};

// The planes of the frustum of a view x projection matrix (row vectors).
void BuildFrustumPlanes(FrustumPlanes* out, const D3DXMATRIX* viewProjection);
// 1 when the sphere lies inside the frustum or crosses it, 0 when it lies
// wholly outside one of the planes.
int SphereInFrustum(const FrustumPlanes* planes, float x, float y, float z, float radius);
