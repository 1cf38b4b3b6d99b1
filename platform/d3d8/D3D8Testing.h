// Hooks that let tests shape the drawing stand-in and read back what it drew.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/d3d8/D3D8.h"

namespace platform_testing {

// Puts every hook below back to the platform's own behaviour.
void ResetDrawingHooks();

// Presents wait for the display's next refresh where the swap does not (on
// unless turned off; not a hook ResetDrawingHooks puts back). Test programs
// and benchmarks present as fast as they draw.
void PacePresents(bool on);

// The display modes the adapter lists (width, height), all in the desktop
// format; empty restores 400x300, 512x384, 640x480 and 800x600.
void SetAdapterModes(std::vector<std::pair<UINT, UINT>> modes);

// The adapter's desktop format (X8R8G8B8 unless a test changes it).
void SetDesktopFormat(D3DFORMAT format);

// MaxTextureWidth and MaxTextureHeight; 0 restores 4096.
void SetMaxTextureSize(UINT size);

// Textures of power-of-two sizes only, as on older cards: CreateTexture
// refuses other sizes and D3DX rounds them up.
void SetPowerOfTwoTextures(bool on);

// Direct3DCreate8 answers null.
void FailDirect3DCreate(bool fail);

// CreateDevice fails for the device types given.
void FailCreateDevice(bool hardware, bool reference);

// The answers of the next TestCooperativeLevel calls, in order; then S_OK.
void ScriptCooperativeLevel(std::vector<HRESULT> answers);

// The next `count` calls of Reset fail.
void FailResets(int count);

// After `after` more successful calls, the next `count` calls of
// CreateTexture fail (D3DX creation included).
void FailTextureCreations(int count, int after = 0);

// What the game submitted: every DrawPrimitive and DrawPrimitiveUP call
// while recording is on, with its vertices as they were passed.
struct RecordedDraw {
    D3DPRIMITIVETYPE type;
    UINT primitives;
    DWORD fvf;
    UINT stride;
    IDirect3DTexture8* texture;  // stage 0 at the time (not referenced)
    bool fromBuffer;             // DrawPrimitive through a vertex buffer
    std::vector<BYTE> vertices;
};
void RecordDraws(bool on);
std::vector<RecordedDraw> RecordedDraws();

// GL draw calls made since the process started.
std::uint64_t GlDrawCallCount();

// Objects (textures, surfaces, vertex buffers) alive across all devices.
int LiveResourceCount();

// The pixels of a surface (0xAARRGGBB, top row first); works for render
// targets, the back buffer, depth-less memory surfaces. Alpha reads 0xFF for
// formats without alpha.
std::vector<std::uint32_t> ReadSurface(IDirect3DSurface8* surface, UINT* width = nullptr, UINT* height = nullptr);

// The back buffer stays offscreen (copied to the window at every Present)
// even where it could be the window's own framebuffer; from the next device
// creation, Reset or Present on.
void KeepBackBufferOffscreen(bool on);

// No shortcuts: every draw takes the general texture-stage shader and goes
// to GL, also one that cannot change a pixel.
void TakeNoShortcuts(bool on);

// Every frame is drawn whole at its Present, also one that repeats the frame
// the back buffer holds or differs from it in a few places only.
void DrawWholeFrames(bool on);

// The back-buffer pixels the last Present drew its frame over: all of them
// for a frame drawn whole, those around its changes for one drawn over the
// frame before, none for a repeat.
std::uint64_t PixelsDrawnForLastFrame();

// Whether the device's back buffer is the window's own framebuffer now.
bool DrawsStraightIntoWindow(IDirect3DDevice8* device);

// A yardstick for benchmarks. While recording, every triangle the device
// sends to GL is kept as sent; DrawRecordedFrame then clears the window and
// draws them all as one draw straight into it with a minimal shader (texture
// times colour, the texture of the first recorded draw, alpha blending) and
// presents: the least any frame of those triangles can cost.
void RecordFrame(bool on);
void DrawRecordedFrame(IDirect3DDevice8* device);

// Waits until GL has finished everything asked of it so far.
void FinishDrawing(IDirect3DDevice8* device);

// Keeps a copy of what each Present put in the window (0xAARRGGBB, top row first).
void CapturePresentedFrames(bool on);
std::vector<std::uint32_t> LastPresentedFrame(UINT* width = nullptr, UINT* height = nullptr);

// Where the back buffer lands in a window of the given size: the whole
// window in a window, a centred 4:3 rectangle in full screen.
RECT PresentationRectangle(UINT windowWidth, UINT windowHeight, bool fullScreen);

}  // namespace platform_testing
