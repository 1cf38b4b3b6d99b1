/*
 * Sets a device up for alpha-blended sprites and draws rectangles in screen coordinates.
 * SetSpriteState must come first, since DrawScreenQuad sets no state itself, not even the vertex
 * format.
 */
#include "tests/support/DrawingVertices.h"

void SetSpriteState(IDirect3DDevice8* device, DWORD filter)
{
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Texture alpha is multiplied by vertex alpha, so one half of each leaves a weight of a
    // quarter.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
    device->SetVertexShader(SCREEN_VERTEX);
}

void DrawScreenQuad(IDirect3DDevice8* device, float left, float top, float right, float bottom, DWORD colour,
                    float u0, float v0, float u1, float v1)
{
    // In this order the strip's two triangles share a diagonal and wind clockwise on screen, which
    // D3DCULL_CCW keeps. Swapping left and right would get the quad culled.
    const ScreenVertex q[4] = {{left, top, 0, 1, colour, 0, u0, v0},
                               {right, top, 0, 1, colour, 0, u1, v0},
                               {left, bottom, 0, 1, colour, 0, u0, v1},
                               {right, bottom, 0, 1, colour, 0, u1, v1}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(ScreenVertex));
}
