// The stage camera: the board turned by its angle about the screen axis and
// seen straight on from the eye distance; and the culling frustum's planes
// with the sphere test of the visible-cell build.
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "game/ball/BoardMath.h"
#include "game/play/PlayField.h"

D3DXMATRIX StageCameraView(float eyeDistance)
{
    const D3DXVECTOR3 eye{0.0f, 0.0f, -eyeDistance};
    const D3DXVECTOR3 at{0.0f, 0.0f, 0.0f};
    const D3DXVECTOR3 up{0.0f, 1.0f, 0.0f};
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    return view;
}

void PlayField::SetStageCamera(float eyeDistance, float extraTurn)
{
    D3DXMATRIX world;
    D3DXMatrixRotationZ(&world, (boardAngle - extraTurn) * DEGREES_TO_RADIANS);
    // The culling of the next ticks works with this view: our own copy of it
    // survives a device reset, which puts the device's view back to identity.
    stageView = StageCameraView(eyeDistance * Graphics::Instance()->sprites.screenScale);
    if (g_device == nullptr) return;
    g_device->SetTransform(D3DTS_WORLD, &world);
    g_device->SetTransform(D3DTS_VIEW, &stageView);
}

void BuildFrustumPlanes(FrustumPlanes* out, const D3DXMATRIX* m)
{
    // Column j of m, rows 1..4, is (a, b, c, d) of a plane; each plane is
    // the sum or difference of the fourth column and another.
    struct Combination {
        int column;
        float sign;  // 0: the column alone
    };
    static const Combination combinations[6] = {{0, 1.0f}, {0, -1.0f}, {1, 1.0f}, {1, -1.0f}, {2, 0.0f}, {2, -1.0f}};
    for (int p = 0; p < 6; ++p) {
        const Combination c = combinations[p];
        float v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = c.sign == 0.0f ? m->m[i][c.column] : m->m[i][3] + c.sign * m->m[i][c.column];
        }
        const D3DXPLANE plane{v[0], v[1], v[2], v[3]};
        D3DXPLANE n;
        D3DXPlaneNormalize(&n, &plane);
        out->planes[p][0] = n.a;
        out->planes[p][1] = n.b;
        out->planes[p][2] = n.c;
        out->planes[p][3] = n.d;
    }
}

int SphereInFrustum(const FrustumPlanes* planes, float x, float y, float z, float radius)
{
    for (const auto& p : planes->planes) {
        if (p[0] * x + p[1] * y + p[2] * z + p[3] < -radius) return 0;
    }
    return 1;
}
