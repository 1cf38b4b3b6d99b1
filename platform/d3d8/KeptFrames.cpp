// A frame on the back buffer kept step by step until it is presented, and
// the present: a frame that repeats the one shown is drawn again only where
// it can differ from it, then the back buffer reaches the window.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/d3d8/D3D8Testing.h"
#include "platform/d3d8/Internal.h"
#include "platform/d3d8/PresentPacing.h"

namespace d3d8_internal {

namespace {

void DropKeptTextures(std::vector<FrameStep>& steps)
{
    for (FrameStep& step : steps) {
        if (step.state.texture != nullptr) Drop(step.state.texture);
        step.state.texture = nullptr;
    }
}

void DrawStep(DeviceCore& d, const FrameStep& step)
{
    if (step.clear) {
        ClearNow(d, step.area, step.colour);
    } else {
        DrawBatch(d, step.state, step.vertices);
    }
}

// Kept steps belong to the back buffer, whatever the target is by now.
// With areas (none overlapping another), only their pixels are drawn: each
// step in each area it reaches, so every pixel still sees the steps in order.
void DrawSteps(DeviceCore& d, const std::vector<FrameStep>& steps, const Damage* areas = nullptr)
{
    IDirect3DSurface8* target = d.target;
    d.target = d.backBuffer;
    d.glStateDirty = true;
    if (areas == nullptr) {
        for (const FrameStep& step : steps) DrawStep(d, step);
    } else {
        const SurfaceCore& back = *d.backBuffer->core;
        d.redrawLimited = true;
        for (const FrameStep& step : steps) {
            const RECT reach = StepReach(step, back.width, back.height);
            for (const RECT& area : *areas) {
                if (!Overlap(reach, area)) continue;
                d.redrawArea = area;
                DrawStep(d, step);
            }
        }
        d.redrawLimited = false;
    }
    d.target = target;
    d.glStateDirty = true;
}

// Whether the frame can be kept: it draws on the back buffer.
bool KeepsThisStep(DeviceCore& d)
{
    if (!d.keeping) return false;
    if (d.target == d.backBuffer) return true;
    DrawKeptSteps(d);
    return false;
}

// Copies the offscreen back buffer into the window, stretched to the place
// it takes; only what the copy leaves uncovered is cleared.
void CopyBackBufferToWindow(const SurfaceCore& back, int windowWidth, int windowHeight, bool fullScreen)
{
    const RECT place = platform_testing::PresentationRectangle(static_cast<UINT>(windowWidth),
                                                               static_cast<UINT>(windowHeight), fullScreen);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, back.glFramebuffer);
    glClearColor(0, 0, 0, 1);
    glEnable(GL_SCISSOR_TEST);
    // Bars left and right, then above and below (window rows count from the bottom).
    const RECT bars[4] = {{0, 0, place.left, windowHeight},
                          {place.right, 0, windowWidth, windowHeight},
                          {place.left, 0, place.right, windowHeight - place.bottom},
                          {place.left, windowHeight - place.top, place.right, windowHeight}};
    for (const RECT& bar : bars) {
        if (bar.right <= bar.left || bar.bottom <= bar.top) continue;
        glScissor(bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    const bool sameSize = place.right - place.left == static_cast<LONG>(back.width) &&
                          place.bottom - place.top == static_cast<LONG>(back.height);
    // The back buffer's top row is row 0; the window's is its last.
    glBlitFramebuffer(0, 0, static_cast<GLint>(back.width), static_cast<GLint>(back.height), place.left,
                      windowHeight - place.top, place.right, windowHeight - place.bottom, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
}

void CaptureWindow(int windowWidth, int windowHeight)
{
    Hooks& hooks = TheHooks();
    if (!hooks.capturePresented || windowWidth <= 0 || windowHeight <= 0) return;
    std::vector<std::uint32_t> rows(static_cast<size_t>(windowWidth) * static_cast<size_t>(windowHeight));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, windowWidth, windowHeight, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    hooks.presented.resize(rows.size());
    for (int y = 0; y < windowHeight; ++y) {
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(windowHeight - 1 - y) * windowWidth, windowWidth,
                    hooks.presented.begin() + static_cast<std::ptrdiff_t>(y) * windowWidth);
    }
    for (auto& p : hooks.presented) p |= 0xFF000000u;
    hooks.presentedWidth = static_cast<UINT>(windowWidth);
    hooks.presentedHeight = static_cast<UINT>(windowHeight);
}

// A kept frame that repeats the one the back buffer holds is not drawn
// again; any other is drawn now and becomes the one shown.
void FinishFrame(DeviceCore& d)
{
    CloseBatch(d);
    Hooks& hooks = TheHooks();
    const SurfaceCore& back = *d.backBuffer->core;
    const std::uint64_t whole = std::uint64_t{back.width} * back.height;
    if (!d.keeping) {
        RecycleSteps(d, d.shown);
        d.shownIntact = false;
        hooks.redrawnPixels = whole;
        return;
    }
    d.keeping = false;
    const bool backBufferKept = !back.window || d.windowKeepsBackBuffer;
    if (hooks.noShortcuts || hooks.wholeFrames || !d.shownIntact || !backBufferKept) {
        DrawSteps(d, d.kept);
        hooks.redrawnPixels = whole;
    } else {
        // Over the frame shown, only where this one can differ from it; a
        // frame that changes over half the picture is drawn whole in one
        // pass (the same pixels, without drawing steps once per area).
        const Damage damage = FindDamage(d.shown, d.kept, back.width, back.height);
        std::uint64_t pixels = 0;
        for (const RECT& r : damage) pixels += std::uint64_t(r.right - r.left) * std::uint64_t(r.bottom - r.top);
        if (pixels * 2 > whole) {
            DrawSteps(d, d.kept);
            pixels = whole;
        } else if (!damage.empty()) {
            DrawSteps(d, d.kept, &damage);
        }
        hooks.redrawnPixels = pixels;
    }
    // Swapped, so that both lists keep their room for the next frame.
    RecycleSteps(d, d.shown);
    d.shown.swap(d.kept);
    DropKeptTextures(d.shown);
    d.shownIntact = true;
}

}  // namespace

void CloseBatch(DeviceCore& d)
{
    if (d.batch.empty()) return;
    if (KeepsThisStep(d)) {
        FrameStep step;
        step.state = CurrentDrawState(d);
        if (step.state.texture != nullptr) Retain(step.state.texture);
        HandOverBatch(d, step.vertices);
        d.kept.push_back(std::move(step));
        return;
    }
    if (d.context == nullptr || !OwnsContext(d)) return;
    DrawBatch(d, CurrentDrawState(d), d.batch);
    d.batch.clear();
}

void DrawKeptSteps(DeviceCore& d)
{
    if (!d.keeping || d.kept.empty()) return;
    if (d.context == nullptr || !OwnsContext(d)) return;
    d.keeping = false;
    d.shownIntact = false;
    DrawSteps(d, d.kept);
    DropKeptTextures(d.kept);
    RecycleSteps(d, d.kept);
}

void Flush(DeviceCore& d)
{
    CloseBatch(d);
    DrawKeptSteps(d);
}

void ForgetFrames(DeviceCore& d)
{
    DropKeptTextures(d.kept);
    d.kept.clear();
    d.shown.clear();
    d.spareVertices.clear();
    d.keeping = false;
    d.shownIntact = false;
}

void ClearTarget(DeviceCore& d, const RECT& area, DWORD flags, D3DCOLOR colour, float)
{
    // No draw tests depth (the device keeps GL's depth test off), so a depth
    // clear would change nothing anyone reads: only colour is cleared.
    if ((flags & D3DCLEAR_TARGET) == 0) return;
    CloseBatch(d);
    if (KeepsThisStep(d)) {
        FrameStep step;
        step.clear = true;
        step.area = area;
        step.colour = colour;
        d.kept.push_back(std::move(step));
        return;
    }
    ClearNow(d, area, colour);
}

void PresentBackBuffer(DeviceCore& d)
{
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GL_GetDrawableSize(d.sdl, &windowWidth, &windowHeight);
    // The driver gives the window's framebuffer its new size at the first
    // swap after the window changed: that frame and the next are drawn whole.
    if (windowWidth != d.presentedWidth || windowHeight != d.presentedHeight) d.wholeFramesLeft = 2;
    d.presentedWidth = windowWidth;
    d.presentedHeight = windowHeight;
    if (d.wholeFramesLeft > 0) {
        --d.wholeFramesLeft;
        d.shownIntact = false;
    }
    FinishFrame(d);
    SurfaceCore& back = *d.backBuffer->core;
    const bool intoWindow = WindowCanHoldBackBuffer(d);
    if (intoWindow != back.window) MoveBackBuffer(d, back, intoWindow);
    if (!back.window) CopyBackBufferToWindow(back, windowWidth, windowHeight, d.parameters.Windowed == 0);
    CaptureWindow(windowWidth, windowHeight);
    SDL_GL_SwapWindow(d.sdl);
    platform_internal::WaitForNextRefresh(d.sdl, d.lastPresent);
    d.glStateDirty = true;
    // The next frame is kept until it shows whether it repeats this one.
    d.keeping = !TheHooks().noShortcuts;
}

}  // namespace d3d8_internal
