// The two vertex layouts the game draws with, as the drawing tests submit them.
#pragma once

#include "platform/d3d8/D3D8.h"

// Screen-space vertices (0x1C4): target pixels and a reciprocal w.
struct ScreenVertex {
    float x, y, z, rhw;
    DWORD diffuse, specular;
    float u, v;
};
// World vertices (0x1C2), through the world, view and projection matrices.
struct WorldVertex {
    float x, y, z;
    DWORD diffuse, specular;
    float u, v;
};
constexpr DWORD SCREEN_VERTEX = 0x1C4;
constexpr DWORD WORLD_VERTEX = 0x1C2;

// The state the game draws its sprites with: blended by their alpha, texture
// times diffuse in colour and alpha, no depth, no lighting, counter-clockwise culled.
void SetSpriteState(IDirect3DDevice8* device, DWORD filter);

// An axis-aligned screen quad in the game's corner order (top-left,
// top-right, bottom-left, bottom-right), one colour, the texture's (u0, v0)
// to (u1, v1) over it, drawn as a strip of two triangles.
void DrawScreenQuad(IDirect3DDevice8* device, float left, float top, float right, float bottom, DWORD colour,
                    float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);
