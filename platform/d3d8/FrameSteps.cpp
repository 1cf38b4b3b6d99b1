// The steps of a frame as they are kept: the same steps with the same state,
// vertices and texture contents draw the same pixels.
#include "platform/d3d8/Internal.h"

namespace d3d8_internal {

// Takes a batch from device state to kept step and back to reusable memory. CloseBatch snapshots
// the render and stage 0 settings, then moves the batch's vertices into the step. Once a frame's
// steps are done with, their emptied vertex buffers go to d.spareVertices, where the next batch
// picks one up with its capacity intact.
DrawState CurrentDrawState(const DeviceCore& d)
{
    const DWORD* rs = d.renderStates;
    const DWORD* s0 = d.stageStates[0];
    DrawState s;
    s.blend = rs[D3DRS_ALPHABLENDENABLE];
    s.sourceBlend = rs[D3DRS_SRCBLEND];
    s.destinationBlend = rs[D3DRS_DESTBLEND];
    s.cull = rs[D3DRS_CULLMODE];
    s.alphaTest = rs[D3DRS_ALPHATESTENABLE];
    s.alphaFunc = rs[D3DRS_ALPHAFUNC];
    s.alphaRef = rs[D3DRS_ALPHAREF];
    s.colourOp = s0[D3DTSS_COLOROP];
    s.colourArg1 = s0[D3DTSS_COLORARG1];
    s.colourArg2 = s0[D3DTSS_COLORARG2];
    s.alphaOp = s0[D3DTSS_ALPHAOP];
    s.alphaArg1 = s0[D3DTSS_ALPHAARG1];
    s.alphaArg2 = s0[D3DTSS_ALPHAARG2];
    s.minFilter = s0[D3DTSS_MINFILTER];
    s.magFilter = s0[D3DTSS_MAGFILTER];
    s.addressU = s0[D3DTSS_ADDRESSU];
    s.addressV = s0[D3DTSS_ADDRESSV];
    s.viewport = d.viewport;
    s.texture = d.textures[0];
    if (s.texture != nullptr) {
        s.textureSerial = s.texture->core->serial;
        s.textureVersion = s.texture->core->version;
    }
    return s;
}

// The texture pointer is left out on purpose: steps in d.shown have theirs nulled, so serial and
// version alone tell whether the texture and its contents match. A texture whose version went from
// 3 to 4 makes the states differ.
bool SameState(const DrawState& a, const DrawState& b)
{
    const auto& va = a.viewport;
    const auto& vb = b.viewport;
    return a.blend == b.blend && a.sourceBlend == b.sourceBlend && a.destinationBlend == b.destinationBlend &&
           a.cull == b.cull && a.alphaTest == b.alphaTest && a.alphaFunc == b.alphaFunc && a.alphaRef == b.alphaRef &&
           a.colourOp == b.colourOp && a.colourArg1 == b.colourArg1 && a.colourArg2 == b.colourArg2 &&
           a.alphaOp == b.alphaOp && a.alphaArg1 == b.alphaArg1 && a.alphaArg2 == b.alphaArg2 &&
           a.minFilter == b.minFilter && a.magFilter == b.magFilter && a.addressU == b.addressU &&
           a.addressV == b.addressV && va.X == vb.X && va.Y == vb.Y && va.Width == vb.Width &&
           va.Height == vb.Height && va.MinZ == vb.MinZ && va.MaxZ == vb.MaxZ &&
           a.textureSerial == b.textureSerial && a.textureVersion == b.textureVersion;
}

// Looks at d.kept only, since the shown steps no longer hold textures.
bool KeptStepsUse(const DeviceCore& d, const TextureCore* texture)
{
    for (const FrameStep& step : d.kept) {
        if (step.state.texture != nullptr && step.state.texture->core == texture) return true;
    }
    return false;
}

void HandOverBatch(DeviceCore& d, std::vector<GlVertex>& vertices)
{
    vertices = std::move(d.batch);
    // A moved-from vector has unspecified contents; clearing makes it certainly empty.
    d.batch.clear();
    if (d.spareVertices.empty()) return;
    d.batch = std::move(d.spareVertices.back());
    d.spareVertices.pop_back();
}

// Drops no texture references: callers run DropKeptTextures first, or the references would be lost
// with the steps.
void RecycleSteps(DeviceCore& d, std::vector<FrameStep>& steps)
{
    for (FrameStep& step : steps) {
        // Clears have no vertex storage worth keeping.
        if (step.vertices.capacity() == 0) continue;
        step.vertices.clear();
        d.spareVertices.push_back(std::move(step.vertices));
    }
    steps.clear();
}

}  // namespace d3d8_internal
