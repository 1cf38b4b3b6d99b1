// The GL side of the device: its context, shaders for the fixed-function
// subset the game uses, and the state a batch of triangles is drawn with.
//
// On a software renderer pixels cost, not calls: most draws take a lean
// shader, and the state is set again only when a batch needs other state.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/d3d8/Internal.h"
#include "platform/d3d8/PresentPacing.h"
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

// The general shader's result for MODULATE of texture and diffuse in colour
// and alpha without alpha test, to the bit.
const char* TEXTURE_TIMES_DIFFUSE_SHADER = R"(#version 330 core
in vec4 vertexColour;
in vec2 vertexUv;
uniform sampler2D stageTexture;
out vec4 fragment;
void main() { fragment = texture(stageTexture, vertexUv) * vertexColour; }
)";

// The same with no texture bound: white times the diffuse colour.
const char* DIFFUSE_SHADER = R"(#version 330 core
in vec4 vertexColour;
out vec4 fragment;
void main() { fragment = vertexColour; }
)";

enum Shader { GENERAL_SHADER, TEXTURED_SHADER, UNTEXTURED_SHADER };

// Mesa's software renderers keep the window's back buffer through a swap,
// in SDL's offscreen window (one buffer) and in an X window (a copy to the
// screen); elsewhere its pixels after a swap are not to be relied on.
bool SwapKeepsBackBuffer()
{
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* video = SDL_GetCurrentVideoDriver();
    if (renderer == nullptr || video == nullptr) return false;
    const bool software = std::strstr(renderer, "llvmpipe") != nullptr || std::strstr(renderer, "softpipe") != nullptr;
    return software && (std::strcmp(video, "offscreen") == 0 || std::strcmp(video, "x11") == 0);
}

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

unsigned Link(unsigned vertexShader, const char* fragmentSource)
{
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (fs == 0) return 0;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0) {
        glDeleteProgram(program);
        return 0;
    }
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "stageTexture"), 0);
    return program;
}

// One texture-stage operation that multiplies the texture by the diffuse
// colour (stage 0's current colour is the diffuse one).
bool IsTextureTimesDiffuse(DWORD op, DWORD arg1, DWORD arg2)
{
    const auto diffuse = [](DWORD a) { return a == D3DTA_DIFFUSE || a == D3DTA_CURRENT; };
    return op == D3DTOP_MODULATE &&
           ((arg1 == D3DTA_TEXTURE && diffuse(arg2)) || (diffuse(arg1) && arg2 == D3DTA_TEXTURE));
}

Shader ChooseShader(const DrawState& s, bool textured)
{
    const bool lean = s.alphaTest == 0 && IsTextureTimesDiffuse(s.colourOp, s.colourArg1, s.colourArg2) &&
                      IsTextureTimesDiffuse(s.alphaOp, s.alphaArg1, s.alphaArg2);
    if (!lean || TheHooks().noShortcuts) return GENERAL_SHADER;
    return textured ? TEXTURED_SHADER : UNTEXTURED_SHADER;
}

// Scissor rectangles are given top row first; the window counts from its
// bottom. A frame drawn again over the one shown stays inside its redraw area.
void Scissor(const DeviceCore& d, const SurfaceCore& target, LONG left, LONG top, LONG right, LONG bottom)
{
    if (d.redrawLimited) {
        left = std::max(left, d.redrawArea.left);
        top = std::max(top, d.redrawArea.top);
        right = std::max(left, std::min(right, d.redrawArea.right));
        bottom = std::max(top, std::min(bottom, d.redrawArea.bottom));
    }
    const LONG y = target.window ? static_cast<LONG>(target.height) - bottom : top;
    glScissor(left, y, right - left, bottom - top);
}

void ScissorToViewport(const DeviceCore& d, const D3DVIEWPORT8& vp)
{
    Scissor(d, *d.target->core, static_cast<LONG>(vp.X), static_cast<LONG>(vp.Y), static_cast<LONG>(vp.X + vp.Width),
            static_cast<LONG>(vp.Y + vp.Height));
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

void UploadVertices(const std::vector<GlVertex>& vertices)
{
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GlVertex)), vertices.data(),
                 GL_STREAM_DRAW);
}

void ApplyState(DeviceCore& d, const DrawState& s)
{
    BindTarget(d);
    const SurfaceCore& target = *d.target->core;
    glViewport(0, 0, static_cast<GLsizei>(target.width), static_cast<GLsizei>(target.height));
    glEnable(GL_SCISSOR_TEST);
    ScissorToViewport(d, s.viewport);
    glDisable(GL_DEPTH_TEST);
    if (s.blend != 0) {
        glEnable(GL_BLEND);
        glBlendFunc(BlendFactor(s.sourceBlend), BlendFactor(s.destinationBlend));
    } else {
        glDisable(GL_BLEND);
    }
    // Direct3D's y runs down the screen and our targets are stored top row
    // first (the window through its upper-left origin), so its clockwise is
    // GL's counter-clockwise.
    if (s.cull == D3DCULL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(s.cull == D3DCULL_CCW ? GL_BACK : GL_FRONT);
    }
    const bool textured = s.texture != nullptr && s.texture->core->glTexture != 0;
    const Shader shader = ChooseShader(s, textured);
    glUseProgram(d.programs[shader]);
    if (shader == GENERAL_SHADER) {
        glUniform1i(d.uniformColourOp, PackStage(s.colourOp, s.colourArg1, s.colourArg2));
        glUniform1i(d.uniformAlphaOp, PackStage(s.alphaOp, s.alphaArg1, s.alphaArg2));
        glUniform1i(d.uniformAlphaTest, s.alphaTest != 0 ? 1 : 0);
        glUniform1i(d.uniformAlphaFunc, static_cast<GLint>(s.alphaFunc));
        glUniform1f(d.uniformAlphaRef, static_cast<float>(s.alphaRef & 0xFF));
    }
    glSamplerParameteri(d.sampler, GL_TEXTURE_MIN_FILTER, Filter(s.minFilter));
    glSamplerParameteri(d.sampler, GL_TEXTURE_MAG_FILTER, Filter(s.magFilter));
    glSamplerParameteri(d.sampler, GL_TEXTURE_WRAP_S, Address(s.addressU));
    glSamplerParameteri(d.sampler, GL_TEXTURE_WRAP_T, Address(s.addressV));
    glBindSampler(0, d.sampler);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textured ? s.texture->core->glTexture : d.whiteTexture);
    glBindVertexArray(d.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, d.vertexBuffer);
    d.appliedState = s;
    d.glStateDirty = false;
}

// Something new was drawn into a render-target texture: its contents changed.
void TargetChanged(DeviceCore& d)
{
    IDirect3DTexture8* container = d.target->core->container;
    if (container != nullptr) ++container->core->version;
}

}  // namespace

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

void DrawBatch(DeviceCore& d, const DrawState& s, const std::vector<GlVertex>& vertices)
{
    IDirect3DTexture8* texture = s.texture;
    if (texture != nullptr && texture->core->pool == D3DPOOL_MANAGED && texture->core->dirty) {
        Upload(*texture->core);
        d.glStateDirty = true;
    }
    if (d.glStateDirty || !SameState(s, d.appliedState)) ApplyState(d, s);
    if (d.redrawLimited) ScissorToViewport(d, s.viewport);
    UploadVertices(vertices);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    TargetChanged(d);
    Hooks& hooks = TheHooks();
    ++hooks.drawCalls;
    if (hooks.recordFrame) {
        if (hooks.recordedTriangles.empty()) hooks.recordedTexture = texture != nullptr ? texture->core->glTexture : 0;
        hooks.recordedTriangles.insert(hooks.recordedTriangles.end(), vertices.begin(), vertices.end());
    }
}

void ClearNow(DeviceCore& d, const RECT& area, D3DCOLOR colour)
{
    BindTarget(d);
    glEnable(GL_SCISSOR_TEST);
    Scissor(d, *d.target->core, area.left, area.top, area.right, area.bottom);
    glClearColor(static_cast<float>((colour >> 16) & 0xFF) / 255.0f, static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(colour & 0xFF) / 255.0f, static_cast<float>((colour >> 24) & 0xFF) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    TargetChanged(d);
    d.glStateDirty = true;
}

bool CreateContext(DeviceCore& d)
{
    SDL_GLContext context = platform_internal::WindowContext(d.sdl);
    if (context == nullptr) {
        std::fprintf(stderr, "drawing: no OpenGL 3.3 context: %s\n", SDL_GetError());
        return false;
    }
    d.context = context;
    d.contextOwner = std::this_thread::get_id();
    d.creatorThread = d.contextOwner;
    platform_internal::KeepDriverLoaded();
    SDL_GL_SetSwapInterval(1);
    d.clipControl = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    d.windowKeepsBackBuffer = SwapKeepsBackBuffer();

    const unsigned vs = Compile(GL_VERTEX_SHADER, VERTEX_SHADER);
    if (vs == 0) return false;
    d.programs[GENERAL_SHADER] = Link(vs, FRAGMENT_SHADER);
    d.programs[TEXTURED_SHADER] = Link(vs, TEXTURE_TIMES_DIFFUSE_SHADER);
    d.programs[UNTEXTURED_SHADER] = Link(vs, DIFFUSE_SHADER);
    glDeleteShader(vs);
    for (unsigned program : d.programs) {
        if (program == 0) return false;
    }
    const unsigned general = d.programs[GENERAL_SHADER];
    d.uniformColourOp = glGetUniformLocation(general, "colourOp");
    d.uniformAlphaOp = glGetUniformLocation(general, "alphaOp");
    d.uniformAlphaTest = glGetUniformLocation(general, "alphaTest");
    d.uniformAlphaFunc = glGetUniformLocation(general, "alphaFunc");
    d.uniformAlphaRef = glGetUniformLocation(general, "alphaRef");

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
    for (unsigned& program : d.programs) {
        if (program != 0) glDeleteProgram(program);
        program = 0;
    }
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
    CloseBatch(d);
    glFlush();
    SetCurrent(d, false);
    // SDL keeps the current context per thread; a drawing thread of ours
    // may end at any time, so its record goes now.
    if (std::this_thread::get_id() != d.creatorThread) SDL_TLSCleanup();
    d.lastOwner = d.contextOwner;
    d.contextOwner = std::thread::id{};
    d.contextFree.notify_all();
}

void FinishGl(DeviceCore& d)
{
    Flush(d);
    glFinish();
}

void MarkStateChanged(DeviceCore& d)
{
    CloseBatch(d);
    d.glStateDirty = true;
}

void DrawTrianglesIntoWindow(DeviceCore& d, const std::vector<GlVertex>& triangles, unsigned texture)
{
    Flush(d);
    d.shownIntact = false;
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(d.sdl, &width, &height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (d.clipControl) glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    // Culled as the game's own state (counter-clockwise) culls them.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!triangles.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(d.programs[TEXTURED_SHADER]);
        glBindSampler(0, d.sampler);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : d.whiteTexture);
        glBindVertexArray(d.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, d.vertexBuffer);
        UploadVertices(triangles);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size()));
    }
    SDL_GL_SwapWindow(d.sdl);
    platform_internal::WaitForNextRefresh(d.sdl, d.lastPresent);
    d.glStateDirty = true;
}

}  // namespace d3d8_internal
