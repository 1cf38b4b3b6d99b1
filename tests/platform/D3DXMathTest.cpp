// D3DX matrices and vectors against hand-computed values (row vectors,
// left-handed).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/d3dx/D3DX8.h"

namespace {

void ExpectMatrix(const D3DXMATRIX& m, const float (&expected)[16], float tolerance = 1e-6f)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i / 4][i % 4], expected[i], tolerance) << "element " << i;
}

TEST(D3DXMath, LookAtOfTheDeviceSetUpIsATranslationOf100)
{
    const D3DXVECTOR3 eye{0, 0, -100}, at{0, 0, 0}, up{0, 1, 1};
    D3DXMATRIX m;
    D3DXMatrixLookAtLH(&m, &eye, &at, &up);
    ExpectMatrix(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 100, 1});
}

TEST(D3DXMath, LookAtFromTheSide)
{
    // Looking along +x from the origin: view z is world x, view x is world -z.
    const D3DXVECTOR3 eye{0, 0, 0}, at{10, 0, 0}, up{0, 1, 0};
    D3DXMATRIX m;
    D3DXMatrixLookAtLH(&m, &eye, &at, &up);
    ExpectMatrix(m, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1});
}

TEST(D3DXMath, PerspectiveOfTheDrawingAndCullingProjections)
{
    D3DXMATRIX m;
    D3DXMatrixPerspectiveFovLH(&m, 0.7853982f, 1.3333334f, 1.0f, 800.0f);
    ExpectMatrix(m, {1.8106600f, 0, 0, 0, 0, 2.4142134f, 0, 0, 0, 0, 1.0012516f, 1, 0, 0, -1.0012516f, 0}, 1e-5f);
    D3DXMatrixPerspectiveFovLH(&m, 1.2566371f, 1.3333334f, 1.0f, 800.0f);
    EXPECT_NEAR(m._11, 1.0322864f, 1e-5f);
    EXPECT_NEAR(m._22, 1.3763819f, 1e-5f);
}

TEST(D3DXMath, BoardOnTheFarPlaneLandsExactlyOnIt)
{
    // Eye 800 units back: the board's clip depth equals w, not beyond it.
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.3333334f, 1.0f, 800.0f);
    const D3DXVECTOR3 eye{0, 0, -800}, at{0, 0, 0}, up{0, 1, 0};
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMATRIX both;
    D3DXMatrixMultiply(&both, &view, &projection);
    // A board point (x, y, 0, 1) gets z = _43 and w = _44.
    EXPECT_EQ(both._43, 800.0f);
    EXPECT_EQ(both._44, 800.0f);
}

TEST(D3DXMath, Rotations)
{
    const float a = 0.5f;
    const float c = static_cast<float>(std::cos(0.5));
    const float s = static_cast<float>(std::sin(0.5));
    D3DXMATRIX m;
    D3DXMatrixRotationX(&m, a);
    ExpectMatrix(m, {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1});
    D3DXMatrixRotationY(&m, a);
    ExpectMatrix(m, {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1});
    D3DXMatrixRotationZ(&m, a);
    ExpectMatrix(m, {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // An axis rotation about z is the z rotation.
    const D3DXVECTOR3 z{0, 0, 2};
    D3DXMATRIX axis;
    D3DXMatrixRotationAxis(&axis, &z, a);
    ExpectMatrix(axis, {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // Yaw, pitch, roll: roll about z first, then pitch about x, then yaw about y.
    D3DXMATRIX ypr;
    D3DXMatrixRotationYawPitchRoll(&ypr, 0.3f, 0.2f, 0.1f);
    D3DXMATRIX rz, rx, ry, zx, expected;
    D3DXMatrixRotationZ(&rz, 0.1f);
    D3DXMatrixRotationX(&rx, 0.2f);
    D3DXMatrixRotationY(&ry, 0.3f);
    D3DXMatrixMultiply(&zx, &rz, &rx);
    D3DXMatrixMultiply(&expected, &zx, &ry);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(ypr.m[i / 4][i % 4], expected.m[i / 4][i % 4]);
}

TEST(D3DXMath, VectorsAndPlanes)
{
    // The power-drum label: (0, 0, -30) turned about x by 90 degrees.
    D3DXMATRIX rx;
    D3DXMatrixRotationX(&rx, 1.5707964f);
    const D3DXVECTOR3 label{0, 0, -30};
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &label, &rx);
    EXPECT_NEAR(out.x, 0.0f, 1e-5f);
    EXPECT_NEAR(out.y, 30.0f, 1e-5f);
    EXPECT_NEAR(out.z, 0.0f, 1e-5f);

    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    m._41 = 1, m._42 = 2, m._43 = 3, m._44 = 2;  // translation, then w = 2
    const D3DXVECTOR3 p{1, 1, 1};
    D3DXVec3TransformCoord(&out, &p, &m);
    EXPECT_FLOAT_EQ(out.x, 1.0f);
    EXPECT_FLOAT_EQ(out.y, 1.5f);
    EXPECT_FLOAT_EQ(out.z, 2.0f);
    D3DXVec3TransformNormal(&out, &p, &m);
    EXPECT_FLOAT_EQ(out.z, 1.0f);  // no translation for a direction

    const D3DXVECTOR3 v{3, 0, 4};
    D3DXVec3Normalize(&out, &v);
    EXPECT_FLOAT_EQ(out.x, 0.6f);
    EXPECT_FLOAT_EQ(out.z, 0.8f);
    const D3DXVECTOR3 zero{0, 0, 0};
    D3DXVec3Normalize(&out, &zero);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);

    const D3DXPLANE plane{0, 3, 4, 10};
    D3DXPLANE n;
    D3DXPlaneNormalize(&n, &plane);
    EXPECT_FLOAT_EQ(n.b, 0.6f);
    EXPECT_FLOAT_EQ(n.c, 0.8f);
    EXPECT_FLOAT_EQ(n.d, 2.0f);
}

}  // namespace
