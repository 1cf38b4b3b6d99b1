// Colour and depth buffers in GL, and where the back buffer lives: the
// window's own framebuffer where the window's drawable has its size (no copy
// at present), else a buffer of its own copied into the window.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "platform/d3d8/Internal.h"

namespace d3d8_internal {

bool CreateColourBuffer(DeviceCore& d, SurfaceCore& s, unsigned existingTexture)
{
    GLuint texture = existingTexture;
    if (texture == 0) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // Direct3D reads no alpha from a target without it: sampled alpha is 1.
        if (!HasAlpha(s.format)) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(s.width), static_cast<GLsizei>(s.height), 0,
                     GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    }
    s.glTexture = texture;
    glGenFramebuffers(1, &s.glFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, s.glFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // A new colour buffer starts black, as a fresh video-memory surface would on our platform.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    d.glStateDirty = true;
    return complete;
}

bool CreateDepthBuffer(DeviceCore& d, SurfaceCore& s)
{
    glGenRenderbuffers(1, &s.glRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, s.glRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, static_cast<GLsizei>(s.width),
                          static_cast<GLsizei>(s.height));
    d.glStateDirty = true;
    return glGetError() == GL_NO_ERROR;
}

void ReleaseGlObjects(DeviceCore& d, SurfaceCore& s)
{
    const bool ownTexture = s.container == nullptr;
    if (s.glFramebuffer != 0) d.deadFramebuffers.push_back(s.glFramebuffer);
    if (s.glTexture != 0 && ownTexture) d.deadTextures.push_back(s.glTexture);
    if (s.glRenderbuffer != 0) d.deadRenderbuffers.push_back(s.glRenderbuffer);
    s.glFramebuffer = 0;
    s.glTexture = 0;
    s.glRenderbuffer = 0;
    if (OwnsContext(d) && d.context != nullptr) DeleteDeadObjects(d);
}

void ReleaseGlTexture(DeviceCore& d, TextureCore& t)
{
    if (t.glTexture != 0) d.deadTextures.push_back(t.glTexture);
    t.glTexture = 0;
    t.dirty = true;
    if (OwnsContext(d) && d.context != nullptr) DeleteDeadObjects(d);
}

bool WindowCanHoldBackBuffer(const DeviceCore& d)
{
    const SurfaceCore& back = *d.backBuffer->core;
    if (!d.clipControl || TheHooks().keepBackBufferOffscreen || d.parameters.Windowed == 0 || HasAlpha(back.format)) {
        return false;
    }
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(d.sdl, &width, &height);
    return static_cast<UINT>(width) == back.width && static_cast<UINT>(height) == back.height;
}

bool CreateBackBuffer(DeviceCore& d, SurfaceCore& s)
{
    if (!WindowCanHoldBackBuffer(d)) return CreateColourBuffer(d, s, 0);
    s.window = true;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    d.glStateDirty = true;
    return true;
}

// The back buffer changes home when the window's drawable starts or stops
// having its size; its pixels go along, turned over.
void MoveBackBuffer(DeviceCore& d, SurfaceCore& back, bool intoWindow)
{
    const auto w = static_cast<GLint>(back.width);
    const auto h = static_cast<GLint>(back.height);
    glDisable(GL_SCISSOR_TEST);
    if (intoWindow) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, back.glFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        ReleaseGlObjects(d, back);
        back.window = true;
    } else {
        back.window = false;
        CreateColourBuffer(d, back, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, back.glFramebuffer);
        glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    d.glStateDirty = true;
}

void BindTarget(DeviceCore& d)
{
    // Depth is never tested, so no depth buffer is attached.
    const SurfaceCore& target = *d.target->core;
    glBindFramebuffer(GL_FRAMEBUFFER, target.window ? 0 : target.glFramebuffer);
    // The window's rows run from the bottom: its projection turns y over
    // with an upper-left origin, which keeps the rasteriser's rule for
    // pixels on an edge (left and top in) the same as offscreen.
    if (d.clipControl) glClipControl(target.window ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
}

void ReadColourBuffer(DeviceCore& d, SurfaceCore& s, const RECT& r, std::uint32_t* out)
{
    Flush(d);
    const GLsizei w = r.right - r.left;
    const GLsizei h = r.bottom - r.top;
    if (!s.window) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.glFramebuffer);
        glReadPixels(r.left, r.top, w, h, GL_BGRA, GL_UNSIGNED_BYTE, out);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(r.left, static_cast<GLint>(s.height) - r.bottom, w, h, GL_BGRA, GL_UNSIGNED_BYTE, out);
        const auto row = static_cast<size_t>(w);
        for (size_t top = 0, bottom = static_cast<size_t>(h) - 1; top < bottom; ++top, --bottom) {
            std::swap_ranges(out + top * row, out + top * row + row, out + bottom * row);
        }
    }
    d.glStateDirty = true;
}

void WriteColourBuffer(DeviceCore& d, SurfaceCore& s, const RECT& r, const std::uint32_t* words)
{
    Flush(d);
    if (&s == d.backBuffer->core) d.shownIntact = false;
    if (s.container != nullptr) ++s.container->core->version;
    const GLsizei w = r.right - r.left;
    const GLsizei h = r.bottom - r.top;
    if (!s.window) {
        glBindTexture(GL_TEXTURE_2D, s.glTexture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, r.left, r.top, w, h, GL_BGRA, GL_UNSIGNED_BYTE, words);
    } else {
        // The window has no texture to write into: the words go through one, turned over.
        GLuint texture = 0;
        GLuint framebuffer = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, words);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        const auto height = static_cast<GLint>(s.height);
        glBlitFramebuffer(0, 0, w, h, r.left, height - r.top, r.right, height - r.bottom, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
    }
    d.glStateDirty = true;
}

void DiscardManagedCopies(DeviceCore& d)
{
    for (TextureCore* t : d.textureSet) {
        if (t->pool == D3DPOOL_MANAGED) ReleaseGlTexture(d, *t);
    }
}

}  // namespace d3d8_internal
