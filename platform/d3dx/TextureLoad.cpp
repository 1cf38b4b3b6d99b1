// Images into textures and surfaces, and copies between surfaces with the
// filters the game asks for.
#include <algorithm>
#include <cmath>

#include "platform/d3d8/Internal.h"
#include "platform/d3dx/D3DX8.h"
#include "platform/d3dx/ImageCodec.h"

using d3dx_internal::DecodedImage;

namespace {

// One source pixel's share in one destination pixel along one axis. Apart from float rounding, the
// weights in a pixel's list add up to 1, so flat colours keep their value.
struct Tap {
    int index;
    float weight;
};

// For each destination pixel, the source pixels it takes and their weights.
std::vector<std::vector<Tap>> Taps(int from, int to, DWORD filter)
{
    // The lists depend only on the two lengths and the filter, so one set serves a whole axis and
    // can be used again for each row or column.
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int d = 0; d < to; ++d) {
        auto& list = taps[static_cast<size_t>(d)];
        if (from == to) {
            list.push_back({d, 1.0f});
        } else if (filter == D3DX_FILTER_NONE || filter == D3DX_FILTER_POINT) {
            // Takes the source pixel under the destination pixel's centre. Going from 4 to 2 the
            // scale is 2, so pixel 0 lands on 1.0 and pixel 1 on 3.0, taking source pixels 1 and
            // 3. The min keeps rounding from stepping past the last pixel.
            list.push_back({std::min(from - 1, static_cast<int>((d + 0.5) * scale)), 1.0f});
        } else if ((filter == D3DX_FILTER_TRIANGLE || filter == D3DX_FILTER_BOX) && from > to) {
            // Area average over the pixel's footprint in the source.
            const double begin = d * scale;
            const double end = (d + 1) * scale;
            // Going from 3 to 2 the scale is 1.5. Pixel 0 covers 0 to 1.5, which is all of source
            // pixel 0 and half of pixel 1, giving weights 0.667 and 0.333. Pixel 1 covers the
            // mirror image of that.
            for (int s = static_cast<int>(begin); s < from && s < end; ++s) {
                const double cover = std::min<double>(end, s + 1) - std::max<double>(begin, s);
                if (cover > 0) list.push_back({s, static_cast<float>(cover / scale)});
            }
        } else {
            // Linear blend of two neighbours, also reached by triangle and box when enlarging. The
            // half-pixel shifts line up pixel centres and the clamp repeats the edge. Going from 2
            // to 4, pixel 0 gives -0.25 and is clamped to 0, while pixel 1 gives 0.25 and mixes
            // 0.75 of source pixel 0 with 0.25 of pixel 1.
            const double at = std::clamp((d + 0.5) * scale - 0.5, 0.0, static_cast<double>(from - 1));
            const int low = static_cast<int>(at);
            const int high = std::min(from - 1, low + 1);
            const float f = static_cast<float>(at - low);
            list.push_back({low, 1.0f - f});
            // At the last source pixel high equals low, and f is 0 there because of the clamp, so
            // the single tap already carries the full weight.
            if (high != low) list.push_back({high, f});
        }
    }
    return taps;
}

// A rectangle of a larger picture, read in place.
struct Region {
    // Borrowed, not owned: the picture behind it must outlive every use of the region.
    const std::uint32_t* words;  // its top-left pixel
    std::size_t stride;          // words from one row to the next
    int width;
    int height;
};

// A key of 0 means no keying. The comparison takes in all 32 bits, alpha included, so a pixel with
// the key's colour but another alpha is kept. A match becomes transparent black.
std::uint32_t Keyed(std::uint32_t p, D3DCOLOR colourKey) { return colourKey != 0 && p == colourKey ? 0u : p; }

// The region, colour-keyed, resampled to tw x th words and handed over one
// output row at a time, so that no copy of the whole picture is made. Each
// output row sums its source rows, each filtered across first.
template <typename PutRow>
void Resample(const Region& src, int tw, int th, DWORD filter, D3DCOLOR colourKey, PutRow putRow)
{
    // This one buffer is reused for every output row, so putRow has to use or copy the row before
    // it returns. When putRow returns false, the resampling stops there.
    std::vector<std::uint32_t> out(static_cast<size_t>(tw));
    // With equal sizes no filter changes anything, so the rows are only keyed and passed on, and
    // no tap lists are built.
    if (src.width == tw && src.height == th) {
        for (int y = 0; y < th; ++y) {
            const std::uint32_t* row = src.words + static_cast<size_t>(y) * src.stride;
            for (int x = 0; x < tw; ++x) out[static_cast<size_t>(x)] = Keyed(row[x], colourKey);
            if (!putRow(y, out.data())) return;
        }
        return;
    }
    const auto across = Taps(src.width, tw, filter);
    const auto down = Taps(src.height, th, filter);
    if (filter == D3DX_FILTER_NONE || filter == D3DX_FILTER_POINT) {
        // One whole tap per pixel: the nearest source pixel as it is, which
        // the weighted sum below would give too, without its arithmetic.
        for (int y = 0; y < th; ++y) {
            const std::uint32_t* row = src.words + static_cast<size_t>(down[static_cast<size_t>(y)][0].index) * src.stride;
            for (int x = 0; x < tw; ++x) {
                out[static_cast<size_t>(x)] = Keyed(row[across[static_cast<size_t>(x)][0].index], colourKey);
            }
            if (!putRow(y, out.data())) return;
        }
        return;
    }
    // Four floats per output pixel, one for each byte of the word. filtered holds one source row
    // after the horizontal pass, and sum gathers those rows by their vertical weights.
    std::vector<float> filtered(static_cast<size_t>(tw) * 4);
    std::vector<float> sum(static_cast<size_t>(tw) * 4);
    for (int y = 0; y < th; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (const Tap& v : down[static_cast<size_t>(y)]) {
            const std::uint32_t* row = src.words + static_cast<size_t>(v.index) * src.stride;
            for (int x = 0; x < tw; ++x) {
                float acc[4] = {0, 0, 0, 0};
                for (const Tap& t : across[static_cast<size_t>(x)]) {
                    // Keying comes before the weighting, so a keyed pixel adds zero to all four
                    // channels and edges fade towards transparent black instead of picking up the
                    // key colour.
                    const std::uint32_t p = Keyed(row[t.index], colourKey);
                    for (int c = 0; c < 4; ++c) acc[c] += t.weight * static_cast<float>((p >> (8 * c)) & 0xFF);
                }
                for (int c = 0; c < 4; ++c) filtered[static_cast<size_t>(x) * 4 + c] = acc[c];
            }
            for (size_t k = 0; k < sum.size(); ++k) sum[k] += v.weight * filtered[k];
        }
        for (int x = 0; x < tw; ++x) {
            std::uint32_t p = 0;
            for (int c = 0; c < 4; ++c) {
                const float value = sum[static_cast<size_t>(x) * 4 + c];
                // Rounds to nearest, so equal parts of 10 and 21 give 15.5 and then 16. The clamp
                // stops float error from carrying a channel over 255 into the bits of its
                // neighbour.
                const auto v = static_cast<std::uint32_t>(std::clamp(std::floor(value + 0.5f), 0.0f, 255.0f));
                p |= v << (8 * c);
            }
            out[static_cast<size_t>(x)] = p;
        }
        if (!putRow(y, out.data())) return;
    }
}

// Reduces the caller's filter word to the value Taps compares against. The default is tested first
// because the mask would cut it down to its low byte. Flags above that byte are dropped, and a low
// byte of 0 counts as no filter.
DWORD BaseFilter(DWORD filter)
{
    if (filter == D3DX_DEFAULT) return D3DX_FILTER_TRIANGLE;
    const DWORD base = filter & 0xFF;
    return base == 0 ? D3DX_FILTER_NONE : base;
}

RECT Whole(UINT w, UINT h) { return RECT{0, 0, static_cast<LONG>(w), static_cast<LONG>(h)}; }

// A region, colour-keyed and resampled, written into the destination
// rectangle of a surface.
HRESULT LoadRegion(IDirect3DSurface8* destination, const RECT* destinationRect, const Region& region, DWORD filter,
                   D3DCOLOR colourKey)
{
    using namespace d3d8_internal;
    // Tested before the core is reached through the pointer. LoadImage relies on this, as it
    // passes its destination on unchecked.
    if (destination == nullptr) return D3DERR_INVALIDCALL;
    Guard guard(Lock());
    const SurfaceCore& dst = *destination->core;
    const RECT to = destinationRect != nullptr ? *destinationRect : Whole(dst.width, dst.height);
    // The rectangle has to pass before its width and height are used, since they size the buffers
    // below.
    if (!ValidRect(to, dst.width, dst.height)) return D3DERR_INVALIDCALL;
    const int tw = to.right - to.left;
    const int th = to.bottom - to.top;
    bool written = true;
    if (dst.kind == SurfaceKind::Memory) {
        // A texture's own copy takes the rows as they come.
        Resample(region, tw, th, BaseFilter(filter), colourKey, [&](int y, const std::uint32_t* row) {
            // Each row is written as a rectangle one pixel high: with to.top at 10, row 3 goes to
            // 13 up to 14. A failed write ends the resampling through the returned value, and the
            // rows already written stay.
            written = WritePixels(destination, RECT{to.left, to.top + y, to.right, to.top + y + 1}, row, guard);
            return written;
        });
    } else {
        // A render target (never larger than the screen) takes them in one go.
        std::vector<std::uint32_t> all(static_cast<size_t>(tw) * static_cast<size_t>(th));
        // Rows are packed without gaps, so row y starts at y * tw, which is the layout the single
        // write below passes on.
        Resample(region, tw, th, BaseFilter(filter), colourKey, [&](int y, const std::uint32_t* row) {
            std::copy_n(row, tw, all.begin() + static_cast<std::ptrdiff_t>(y) * tw);
            return true;
        });
        written = WritePixels(destination, to, all.data(), guard);
    }
    return written ? S_OK : D3DERR_INVALIDCALL;
}

// A rectangle of a decoded image (null: all of it) into a surface.
HRESULT LoadImage(IDirect3DSurface8* destination, const RECT* destinationRect, const DecodedImage& image,
                  const RECT* sourceRect, DWORD filter, D3DCOLOR colourKey)
{
    const RECT from = sourceRect != nullptr ? *sourceRect : Whole(image.width, image.height);
    // Checked before the pointer below is formed, so that it cannot start outside the decoded
    // pixels.
    if (!d3d8_internal::ValidRect(from, image.width, image.height)) return D3DERR_INVALIDCALL;
    // The stride stays the full image width even when only a part is taken. In an image 64 wide, a
    // rectangle at left 8 and top 2 starts at word 2 * 64 + 8 = 136, and its next row is 64 words
    // on.
    const Region region{image.pixels.data() + static_cast<size_t>(from.top) * image.width + from.left, image.width,
                        from.right - from.left, from.bottom - from.top};
    return LoadRegion(destination, destinationRect, region, filter, colourKey);
}

// Describes the source image, not the texture made from it, whose size may differ. A null info is
// allowed, as the loaders treat it as optional.
void FillInfo(D3DXIMAGE_INFO* info, const DecodedImage& image)
{
    if (info == nullptr) return;
    *info = D3DXIMAGE_INFO{image.width, image.height, 1, 1, D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, image.format};
}

}  // namespace

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info)
{
    DecodedImage image;
    // Here a missing info is an error, unlike in the loaders, because filling it is the call's
    // whole result. On failure it is left untouched.
    if (info == nullptr || !d3dx_internal::ReadImageInfo(data, size, &image)) return D3DERR_INVALIDCALL;
    FillInfo(info, image);
    return S_OK;
}

HRESULT D3DXCreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture)
{
    if (device == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    D3DCAPS8 caps{};
    device->GetDeviceCaps(&caps);
    // 0 and the default value both mean 256 here. The loader from memory puts in the image's own
    // size beforehand, so this applies to callers who name no size.
    if (width == 0 || width == D3DX_DEFAULT) width = 256;
    if (height == 0 || height == D3DX_DEFAULT) height = 256;
    bool powerOfTwo = false;
    {
        // The guard covers only the reading of the flag and is gone before CreateTexture is
        // called.
        d3d8_internal::Guard guard(d3d8_internal::Lock());
        powerOfTwo = d3d8_internal::TheHooks().powerOfTwo;
    }
    if (powerOfTwo) {
        width = d3d8_internal::NextPowerOfTwo(width);
        height = d3d8_internal::NextPowerOfTwo(height);
    }
    // The limit is applied after the rounding, so a size rounded up beyond what the device allows
    // is still brought back.
    width = std::min<UINT>(width, caps.MaxTextureWidth);
    height = std::min<UINT>(height, caps.MaxTextureHeight);
    // Any other requested format is replaced by 32-bit with alpha, so asking for a 16-bit format
    // succeeds but yields A8R8G8B8.
    if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) format = D3DFMT_A8R8G8B8;
    // For CreateTexture a level count of 0 asks for the full mipmap chain.
    if (mipLevels == D3DX_DEFAULT) mipLevels = 0;
    return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture);
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD, D3DCOLOR colourKey, D3DXIMAGE_INFO* info,
                                            PALETTEENTRY*, IDirect3DTexture8** texture)
{
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (device == nullptr) return D3DERR_INVALIDCALL;
    DecodedImage image;
    // Decoding comes before the texture is made, so damaged data fails with nothing to release.
    if (!d3dx_internal::DecodeImage(data, size, &image)) return D3DERR_INVALIDCALL;
    if (width == 0 || width == D3DX_DEFAULT) width = image.width;
    if (height == 0 || height == D3DX_DEFAULT) height = image.height;
    IDirect3DTexture8* made = nullptr;
    HRESULT hr = D3DXCreateTexture(device, width, height, mipLevels, usage, format, pool, &made);
    if (FAILED(hr)) return hr;
    IDirect3DSurface8* top = nullptr;
    made->GetSurfaceLevel(0, &top);
    D3DSURFACE_DESC desc{};
    // The real size is read back because D3DXCreateTexture may have rounded or limited the one
    // requested.
    top->GetDesc(&desc);
    if (BaseFilter(filter) == D3DX_FILTER_NONE) {
        // Unscaled into the top-left corner; a larger texture stays transparent black beyond it.
        const RECT part = Whole(std::min(desc.Width, image.width), std::min(desc.Height, image.height));
        // The same rectangle serves as source and destination, so the sizes match and the pixels
        // are copied one to one. A 100 x 60 image in a 128 x 64 texture fills 100 x 60, and an
        // image larger than the texture is cropped.
        hr = LoadImage(top, &part, image, &part, filter, colourKey);
    } else {
        hr = LoadImage(top, nullptr, image, nullptr, filter, colourKey);
    }
    // Released before the result is tested, so both outcomes give back the reference that
    // GetSurfaceLevel added.
    top->Release();
    if (FAILED(hr)) {
        made->Release();
        return hr;
    }
    FillInfo(info, image);
    *texture = made;
    return S_OK;
}

HRESULT D3DXLoadSurfaceFromFileInMemory(IDirect3DSurface8* destination, const PALETTEENTRY*,
                                        const RECT* destinationRect, const void* data, UINT size,
                                        const RECT* sourceRect, DWORD filter, D3DCOLOR colourKey,
                                        D3DXIMAGE_INFO* info)
{
    DecodedImage image;
    if (!d3dx_internal::DecodeImage(data, size, &image)) return D3DERR_INVALIDCALL;
    const HRESULT hr = LoadImage(destination, destinationRect, image, sourceRect, filter, colourKey);
    // The info is written only once the pixels have arrived, so a failed load leaves the caller's
    // structure as it was.
    if (SUCCEEDED(hr)) FillInfo(info, image);
    return hr;
}

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface8* destination, const PALETTEENTRY*, const RECT* destinationRect,
                                   IDirect3DSurface8* source, const PALETTEENTRY*, const RECT* sourceRect, DWORD filter,
                                   D3DCOLOR colourKey)
{
    using namespace d3d8_internal;
    if (source == nullptr || destination == nullptr) return D3DERR_INVALIDCALL;
    // The source pixels are copied out first, so source and destination may be the same surface
    // with overlapping rectangles.
    std::vector<std::uint32_t> region;
    RECT from{};
    {
        Guard guard(Lock());
        const SurfaceCore& src = *source->core;
        from = sourceRect != nullptr ? *sourceRect : Whole(src.width, src.height);
        // Must come before the resize: a reversed rectangle would give a negative extent, which
        // turns into a huge size_t.
        if (!ValidRect(from, src.width, src.height)) return D3DERR_INVALIDCALL;
        region.resize(static_cast<size_t>(from.right - from.left) * static_cast<size_t>(from.bottom - from.top));
        if (!ReadPixels(source, from, region.data(), guard)) return D3DERR_INVALIDCALL;
    }
    const int width = from.right - from.left;
    // The guard above has ended and LoadRegion takes its own. The copy is tightly packed, so its
    // stride is the rectangle's width and not that of the source surface.
    return LoadRegion(destination, destinationRect,
                      Region{region.data(), static_cast<size_t>(width), width, from.bottom - from.top}, filter,
                      colourKey);
}
