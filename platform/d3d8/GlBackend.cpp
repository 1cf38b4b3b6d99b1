// The GL side of the device: context, shaders for the fixed-function subset
// the game uses, batches of triangles, colour and depth buffers.
//
// On a software renderer pixels cost, not calls: the back buffer is the
// window's own framebuffer where it has the window's size (no copy at
// present), depth is never cleared (no draw tests it), and most draws take
// a lean shader.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "platform/d3d8/D3D8Testing.h"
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

}  // namespace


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

namespace {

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

}  // namespace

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

void DiscardManagedCopies(DeviceCore& d)
{
    for (TextureCore* t : d.textureSet) {
        if (t->pool == D3DPOOL_MANAGED) ReleaseGlTexture(d, *t);
    }
}

}  // namespace d3d8_internal
