// Matrices and vectors as Direct3D uses them: row vectors (v' = v * M),
// left-handed, float[16] row-major. Sines and cosines are taken in double and
// rounded once, so results are the same on every machine.
#include <cmath>

#include "platform/d3dx/D3DX8.h"

namespace {

// Builds rotation, view and projection matrices, multiplies them, and normalises or transforms
// vectors and planes. Angles are in radians. The single-axis rotations start from the identity and
// the projection from zero, then set only what differs; the axis and view matrices are written
// whole through Rows. Each public function returns `out`, so calls can be nested, and finishes
// reading its inputs before writing there, so an input may also be the output.
float Sin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
float Cos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }

D3DXVECTOR3 Sub(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void Rows(D3DXMATRIX* out, float r0[4], float r1[4], float r2[4], float r3[4])
{
    float* rows[4] = {r0, r1, r2, r3};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) out->m[i][j] = rows[i][j];
    }
}

}  // namespace

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX{};
    out->_11 = out->_22 = out->_33 = out->_44 = 1.0f;
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    // Built apart from out, which may be a or b; writing in place would spoil elements still to be
    // read.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                        a->m[i][3] * b->m[3][j];
        }
    }
    *out = r;
    return out;
}

// With row vectors, each row is where that axis ends up. A quarter turn makes the second row (0,
// 1, 0) into (0, 0, 1): +y goes to +z.
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    const float c = Cos(angle);
    const float s = Sin(angle);
    D3DXMatrixIdentity(out);
    out->_22 = c;
    out->_23 = s;
    out->_32 = -s;
    out->_33 = c;
    return out;
}

// The minus sign sits in the first row here, unlike the X and Z rotations: a quarter turn takes +z
// to +x.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    const float c = Cos(angle);
    const float s = Sin(angle);
    D3DXMatrixIdentity(out);
    out->_11 = c;
    out->_13 = -s;
    out->_31 = s;
    out->_33 = c;
    return out;
}

// A quarter turn takes +x to +y.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    const float c = Cos(angle);
    const float s = Sin(angle);
    D3DXMatrixIdentity(out);
    out->_11 = c;
    out->_12 = s;
    out->_21 = -s;
    out->_22 = c;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll)
{
    D3DXMATRIX z;
    D3DXMATRIX x;
    D3DXMATRIX y;
    D3DXMatrixRotationZ(&z, roll);
    D3DXMatrixRotationX(&x, pitch);
    D3DXMatrixRotationY(&y, yaw);
    D3DXMATRIX zx;
    // A row vector meets the leftmost matrix first, hence z, x, y. Rotations do not commute, so
    // another order gives another orientation.
    D3DXMatrixMultiply(&zx, &z, &x);
    return D3DXMatrixMultiply(out, &zx, &y);
}

// Rodrigues' rotation formula laid out for row vectors; the axis need not have unit length. For
// axis (0, 0, 1) it gives the same matrix as D3DXMatrixRotationZ. A zero axis stays zero and
// leaves cos(angle) on the first three diagonal places, which is not a rotation.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    const float c = Cos(angle);
    const float s = Sin(angle);
    const float t = 1.0f - c;
    float r0[4] = {t * n.x * n.x + c, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y, 0.0f};
    float r1[4] = {t * n.x * n.y - s * n.z, t * n.y * n.y + c, t * n.y * n.z + s * n.x, 0.0f};
    float r2[4] = {t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c, 0.0f};
    float r3[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    Rows(out, r0, r1, r2, r3);
    return out;
}

// The camera's axes become the columns, so multiplying a point takes its dot product with each
// one, and the last row moves the eye to the origin. With the eye at (0, 0, -5) looking at the
// origin, the origin lands at depth 5. If eye equals at, or up is parallel to the view, some axes
// come out zero and the matrix is degenerate.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    D3DXVECTOR3 z;
    D3DXVECTOR3 forward = Sub(*at, *eye);
    D3DXVec3Normalize(&z, &forward);
    D3DXVECTOR3 x;
    D3DXVECTOR3 side = Cross(*up, z);
    D3DXVec3Normalize(&x, &side);
    // Needs no normalising: z and x are already perpendicular and of unit length.
    const D3DXVECTOR3 y = Cross(z, x);
    float r0[4] = {x.x, y.x, z.x, 0.0f};
    float r1[4] = {x.y, y.y, z.y, 0.0f};
    float r2[4] = {x.z, y.z, z.z, 0.0f};
    float r3[4] = {-Dot(x, *eye), -Dot(y, *eye), -Dot(z, *eye), 1.0f};
    Rows(out, r0, r1, r2, r3);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zNear, float zFar)
{
    // Cotangent of half the vertical angle: 90 degrees gives 1. Dividing by aspect, width over
    // height, keeps shapes undistorted.
    const float ys = static_cast<float>(1.0 / std::tan(static_cast<double>(fovY * 0.5f)));
    const float xs = ys / aspect;
    // Maps depth zNear to 0 and zFar to 1 after the division by w. With 1 and 101, q is 1.01: z =
    // 101 gives (102.01 - 1.01) / 101 = 1. The two distances must differ.
    const float q = zFar / (zFar - zNear);
    *out = D3DXMATRIX{};
    out->_11 = xs;
    out->_22 = ys;
    out->_33 = q;
    // Copies the view depth into w, by which the point is later divided.
    out->_34 = 1.0f;
    out->_43 = -zNear * q;
    return out;
}

// d is divided along with the normal, so the plane stays where it is and a*x + b*y + c*z + d
// becomes a signed distance: (0, 0, 2, -10) becomes (0, 0, 1, -5). A zero normal clears all four
// values, d too.
D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* plane)
{
    const float length = std::sqrt(plane->a * plane->a + plane->b * plane->b + plane->c * plane->c);
    if (length == 0.0f) {
        *out = D3DXPLANE{0.0f, 0.0f, 0.0f, 0.0f};
        return out;
    }
    *out = D3DXPLANE{plane->a / length, plane->b / length, plane->c / length, plane->d / length};
    return out;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    const float length = std::sqrt(Dot(*v, *v));
    // Avoids 0 / 0, which would put NaN into whatever uses the result.
    if (length == 0.0f) {
        *out = D3DXVECTOR3{0.0f, 0.0f, 0.0f};
        return out;
    }
    *out = D3DXVECTOR3{v->x / length, v->y / length, v->z / length};
    return out;
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    const float x = v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + m->_41;
    const float y = v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + m->_42;
    const float z = v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + m->_43;
    const float w = v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + m->_44;
    // Such a point has no finite position; the zero vector stands in for the division.
    if (w == 0.0f) {
        *out = D3DXVECTOR3{0.0f, 0.0f, 0.0f};
        return out;
    }
    *out = D3DXVECTOR3{x / w, y / w, z / w};
    return out;
}

// The fourth row is left out, so translation has no effect on directions. The result is not
// normalised: a matrix that scales also changes its length.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    const float x = v->x * m->_11 + v->y * m->_21 + v->z * m->_31;
    const float y = v->x * m->_12 + v->y * m->_22 + v->z * m->_32;
    const float z = v->x * m->_13 + v->y * m->_23 + v->z * m->_33;
    *out = D3DXVECTOR3{x, y, z};
    return out;
}
