// The GL side of the device: context, one shader pair for the fixed-function
// subset the game uses, batches of triangles, colour and depth buffers.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "platform/d3d8/D3D8Testing.h"
#include "platform/d3d8/Internal.h"
#include "platform/win32/WindowInternal.h"

namespace d3d8_internal {

namespace {

// Positions arrive in GL clip space (the device converts them), so the
// vertex stage only passes them on.
const char* VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 uv;
out vec4 vertexColour;
out vec2 vertexUv;
void main() {
    gl_Position = position;
    vertexColour = colour;
    vertexUv = uv;
}
)";

// Texture stage 0: op and two arguments each for colour and alpha, packed
// as op * 16 + arg1 * 4 + arg2. Arguments: 0 diffuse, 1 current (the diffuse
// colour on stage 0), 2 texture.
const char* FRAGMENT_SHADER = R"(#version 330 core
in vec4 vertexColour;
in vec2 vertexUv;
uniform sampler2D stageTexture;
uniform int colourOp;
uniform int alphaOp;
uniform int alphaTest;
uniform int alphaFunc;
uniform float alphaRef;
out vec4 fragment;
vec4 Argument(int a, vec4 texel) { return a == 2 ? texel : vertexColour; }
vec4 Combine(int stage, vec4 texel) {
    int op = stage / 16;
    vec4 a1 = Argument((stage / 4) % 4, texel);
    vec4 a2 = Argument(stage % 4, texel);
    if (op == 2) return a1;
    if (op == 3) return a2;
    if (op == 4) return a1 * a2;
    return vertexColour;
}
bool Passes(float a) {
    if (alphaFunc == 1) return false;
    if (alphaFunc == 2) return a < alphaRef;
    if (alphaFunc == 3) return a == alphaRef;
    if (alphaFunc == 4) return a <= alphaRef;
    if (alphaFunc == 5) return a > alphaRef;
    if (alphaFunc == 6) return a != alphaRef;
    if (alphaFunc == 7) return a >= alphaRef;
    return true;
}
void main() {
    vec4 texel = texture(stageTexture, vertexUv);
    vec4 c = vec4(Combine(colourOp, texel).rgb, Combine(alphaOp, texel).a);
    if (alphaTest != 0 && !Passes(floor(c.a * 255.0 + 0.5))) discard;
    fragment = c;
}
)";

unsigned Compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[1024];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "drawing: shader does not compile: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLenum BlendFactor(DWORD d3d)
{
    switch (d3d) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
    }
}

GLint Filter(DWORD d3d) { return d3d == D3DTEXF_POINT || d3d == D3DTEXF_NONE ? GL_NEAREST : GL_LINEAR; }

GLint Address(DWORD d3d)
{
    if (d3d == D3DTADDRESS_CLAMP) return GL_CLAMP_TO_EDGE;
    if (d3d == D3DTADDRESS_MIRROR) return GL_MIRRORED_REPEAT;
    return GL_REPEAT;
}

int PackStage(DWORD op, DWORD arg1, DWORD arg2)
{
    return static_cast<int>((op & 0xF) * 16 + (arg1 & 0x3) * 4 + (arg2 & 0x3));
}

void SetCurrent(DeviceCore& d, bool current)
{
    SDL_GL_MakeCurrent(d.sdl, current ? static_cast<SDL_GLContext>(d.context) : nullptr);
}

void DeleteDeadObjects(DeviceCore& d)
{
    if (!d.deadTextures.empty()) glDeleteTextures(static_cast<GLsizei>(d.deadTextures.size()), d.deadTextures.data());
    if (!d.deadFramebuffers.empty()) {
        glDeleteFramebuffers(static_cast<GLsizei>(d.deadFramebuffers.size()), d.deadFramebuffers.data());
    }
    if (!d.deadRenderbuffers.empty()) {
        glDeleteRenderbuffers(static_cast<GLsizei>(d.deadRenderbuffers.size()), d.deadRenderbuffers.data());
    }
    d.deadTextures.clear();
    d.deadFramebuffers.clear();
    d.deadRenderbuffers.clear();
}

bool OwnsContext(const DeviceCore& d) { return d.contextOwner == std::this_thread::get_id(); }

void Upload(TextureCore& t)
{
    if (t.levels.empty()) return;
    SurfaceCore& top = *t.levels[0]->core;
    if (t.glTexture == 0) {
        glGenTextures(1, &t.glTexture);
        glBindTexture(GL_TEXTURE_2D, t.glTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        if (!HasAlpha(t.format)) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(top.width), static_cast<GLsizei>(top.height), 0,
                     GL_BGRA, GL_UNSIGNED_BYTE, top.pixels.data());
    } else {
        glBindTexture(GL_TEXTURE_2D, t.glTexture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(top.width), static_cast<GLsizei>(top.height),
                        GL_BGRA, GL_UNSIGNED_BYTE, top.pixels.data());
    }
    t.dirty = false;
}

void ApplyState(DeviceCore& d)
{
    const DWORD* rs = d.renderStates;
    const DWORD* s0 = d.stageStates[0];
    BindTarget(d);
    const SurfaceCore& target = *d.target->core;
    glViewport(0, 0, static_cast<GLsizei>(target.width), static_cast<GLsizei>(target.height));
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(d.viewport.X), static_cast<GLint>(d.viewport.Y),
              static_cast<GLsizei>(d.viewport.Width), static_cast<GLsizei>(d.viewport.Height));
    glDisable(GL_DEPTH_TEST);
    if (rs[D3DRS_ALPHABLENDENABLE] != 0) {
        glEnable(GL_BLEND);
        glBlendFunc(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]));
    } else {
        glDisable(GL_BLEND);
    }
    // Direct3D's y runs down the screen and our targets are stored top row
    // first, so its clockwise is GL's counter-clockwise.
    if (rs[D3DRS_CULLMODE] == D3DCULL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CCW ? GL_BACK : GL_FRONT);
    }
    glUseProgram(d.program);
    glUniform1i(d.uniformColourOp, PackStage(s0[D3DTSS_COLOROP], s0[D3DTSS_COLORARG1], s0[D3DTSS_COLORARG2]));
    glUniform1i(d.uniformAlphaOp, PackStage(s0[D3DTSS_ALPHAOP], s0[D3DTSS_ALPHAARG1], s0[D3DTSS_ALPHAARG2]));
    glUniform1i(d.uniformAlphaTest, rs[D3DRS_ALPHATESTENABLE] != 0 ? 1 : 0);
    glUniform1i(d.uniformAlphaFunc, static_cast<GLint>(rs[D3DRS_ALPHAFUNC]));
    glUniform1f(d.uniformAlphaRef, static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF));
    glSamplerParameteri(d.sampler, GL_TEXTURE_MIN_FILTER, Filter(s0[D3DTSS_MINFILTER]));
    glSamplerParameteri(d.sampler, GL_TEXTURE_MAG_FILTER, Filter(s0[D3DTSS_MAGFILTER]));
    glSamplerParameteri(d.sampler, GL_TEXTURE_WRAP_S, Address(s0[D3DTSS_ADDRESSU]));
    glSamplerParameteri(d.sampler, GL_TEXTURE_WRAP_T, Address(s0[D3DTSS_ADDRESSV]));
    glBindSampler(0, d.sampler);
    glActiveTexture(GL_TEXTURE0);
    IDirect3DTexture8* texture = d.textures[0];
    glBindTexture(GL_TEXTURE_2D, texture != nullptr && texture->core->glTexture != 0 ? texture->core->glTexture
                                                                                     : d.whiteTexture);
    glBindVertexArray(d.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, d.vertexBuffer);
    d.glStateDirty = false;
}

}  // namespace

namespace {

// One GL context per window for the whole run: a device re-created at the
// window/full-screen toggle takes the window's context again.
SDL_GLContext ContextOf(SDL_Window* window)
{
    static std::map<Uint32, SDL_GLContext> contexts;
    const Uint32 id = SDL_GetWindowID(window);
    auto found = contexts.find(id);
    if (found != contexts.end()) {
        SDL_GL_MakeCurrent(window, found->second);
        return found->second;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context != nullptr) contexts[id] = context;
    return context;
}

}  // namespace

bool CreateContext(DeviceCore& d)
{
    SDL_GLContext context = ContextOf(d.sdl);
    if (context == nullptr) {
        std::fprintf(stderr, "drawing: no OpenGL 3.3 context: %s\n", SDL_GetError());
        return false;
    }
    d.context = context;
    d.contextOwner = std::this_thread::get_id();
    d.creatorThread = d.contextOwner;
    platform_internal::KeepDriverLoaded();
    SDL_GL_SetSwapInterval(1);

    const unsigned vs = Compile(GL_VERTEX_SHADER, VERTEX_SHADER);
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
    if (vs == 0 || fs == 0) return false;
    d.program = glCreateProgram();
    glAttachShader(d.program, vs);
    glAttachShader(d.program, fs);
    glLinkProgram(d.program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(d.program, GL_LINK_STATUS, &linked);
    if (linked == 0) return false;
    d.uniformTexture = glGetUniformLocation(d.program, "stageTexture");
    d.uniformColourOp = glGetUniformLocation(d.program, "colourOp");
    d.uniformAlphaOp = glGetUniformLocation(d.program, "alphaOp");
    d.uniformAlphaTest = glGetUniformLocation(d.program, "alphaTest");
    d.uniformAlphaFunc = glGetUniformLocation(d.program, "alphaFunc");
    d.uniformAlphaRef = glGetUniformLocation(d.program, "alphaRef");
    glUseProgram(d.program);
    glUniform1i(d.uniformTexture, 0);

    glGenVertexArrays(1, &d.vertexArray);
    glBindVertexArray(d.vertexArray);
    glGenBuffers(1, &d.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, d.vertexBuffer);
    const GLsizei stride = sizeof(GlVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GlVertex, x)));
    glEnableVertexAttribArray(1);
    // D3DCOLOR words are B, G, R, A in memory.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(GlVertex, colour)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GlVertex, u)));

    glGenSamplers(1, &d.sampler);
    glGenTextures(1, &d.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, d.whiteTexture);
    const std::uint32_t white = 0xFFFFFFFFu;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    d.glStateDirty = true;
    return true;
}

void DestroyContext(DeviceCore& d)
{
    if (d.context == nullptr) return;
    if (!OwnsContext(d)) SetCurrent(d, true);
    DeleteDeadObjects(d);
    glDeleteProgram(d.program);
    glDeleteVertexArrays(1, &d.vertexArray);
    glDeleteBuffers(1, &d.vertexBuffer);
    glDeleteSamplers(1, &d.sampler);
    glDeleteTextures(1, &d.whiteTexture);
    SetCurrent(d, false);
    d.context = nullptr;
    d.lastOwner = d.contextOwner;
    d.contextOwner = std::thread::id{};
    d.contextFree.notify_all();
}

void AcquireContext(DeviceCore& d, Guard& guard)
{
    if (d.context == nullptr || OwnsContext(d)) return;
    d.contextFree.wait(guard, [&d] { return d.contextOwner == std::thread::id{}; });
    SetCurrent(d, true);
    d.contextOwner = std::this_thread::get_id();
    // Work another thread flushed is not always finished when the context
    // moves (seen with Mesa): wait for it before building on it.
    if (d.lastOwner != std::thread::id{} && d.lastOwner != d.contextOwner) glFinish();
    d.glStateDirty = true;
    DeleteDeadObjects(d);
}

void EndWork(DeviceCore& d)
{
    if (d.inScene || !OwnsContext(d)) return;
    Flush(d);
    glFlush();
    SetCurrent(d, false);
    // SDL keeps the current context per thread; a drawing thread of ours
    // may end at any time, so its record goes now.
    if (std::this_thread::get_id() != d.creatorThread) SDL_TLSCleanup();
    d.lastOwner = d.contextOwner;
    d.contextOwner = std::thread::id{};
    d.contextFree.notify_all();
}

void Flush(DeviceCore& d)
{
    if (d.batch.empty() || d.context == nullptr || !OwnsContext(d)) return;
    IDirect3DTexture8* texture = d.textures[0];
    if (texture != nullptr && texture->core->pool == D3DPOOL_MANAGED && texture->core->dirty) {
        Upload(*texture->core);
        d.glStateDirty = true;
    }
    if (d.glStateDirty) ApplyState(d);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.batch.size() * sizeof(GlVertex)), d.batch.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(d.batch.size()));
    ++TheHooks().drawCalls;
    d.batch.clear();
}

void MarkStateChanged(DeviceCore& d)
{
    Flush(d);
    d.glStateDirty = true;
}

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

void BindTarget(DeviceCore& d)
{
    SurfaceCore& target = *d.target->core;
    glBindFramebuffer(GL_FRAMEBUFFER, target.glFramebuffer);
    const GLuint depth = d.depth != nullptr ? d.depth->core->glRenderbuffer : 0;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
}

void ClearTarget(DeviceCore& d, const RECT& area, DWORD flags, D3DCOLOR colour, float z)
{
    Flush(d);
    BindTarget(d);
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.left, area.top, area.right - area.left, area.bottom - area.top);
    GLbitfield mask = 0;
    if ((flags & D3DCLEAR_TARGET) != 0) {
        glClearColor(static_cast<float>((colour >> 16) & 0xFF) / 255.0f, static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(colour & 0xFF) / 255.0f, static_cast<float>((colour >> 24) & 0xFF) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & D3DCLEAR_ZBUFFER) != 0 && d.depth != nullptr) {
        glDepthMask(GL_TRUE);
        glClearDepth(z);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (mask != 0) glClear(mask);
    d.glStateDirty = true;
}

void PresentBackBuffer(DeviceCore& d)
{
    Flush(d);
    SurfaceCore& back = *d.backBuffer->core;
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GL_GetDrawableSize(d.sdl, &windowWidth, &windowHeight);
    const RECT place = platform_testing::PresentationRectangle(static_cast<UINT>(windowWidth),
                                                               static_cast<UINT>(windowHeight),
                                                               d.parameters.Windowed == 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, back.glFramebuffer);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const bool sameSize = place.right - place.left == static_cast<LONG>(back.width) &&
                          place.bottom - place.top == static_cast<LONG>(back.height);
    // The back buffer's top row is row 0; the window's is its last.
    glBlitFramebuffer(0, 0, static_cast<GLint>(back.width), static_cast<GLint>(back.height), place.left,
                      windowHeight - place.top, place.right, windowHeight - place.bottom, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    Hooks& hooks = TheHooks();
    if (hooks.capturePresented && windowWidth > 0 && windowHeight > 0) {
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
    SDL_GL_SwapWindow(d.sdl);
    d.glStateDirty = true;
}

void ReadColourBuffer(DeviceCore& d, SurfaceCore& s, const RECT& r, std::uint32_t* out)
{
    Flush(d);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.glFramebuffer);
    glReadPixels(r.left, r.top, r.right - r.left, r.bottom - r.top, GL_BGRA, GL_UNSIGNED_BYTE, out);
    d.glStateDirty = true;
}

void WriteColourBuffer(DeviceCore& d, SurfaceCore& s, const RECT& r, const std::uint32_t* words)
{
    Flush(d);
    glBindTexture(GL_TEXTURE_2D, s.glTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, GL_BGRA, GL_UNSIGNED_BYTE,
                    words);
    d.glStateDirty = true;
}

void DiscardManagedCopies(DeviceCore& d)
{
    for (TextureCore* t : d.textureSet) {
        if (t->pool == D3DPOOL_MANAGED) ReleaseGlTexture(d, *t);
    }
}

}  // namespace d3d8_internal
