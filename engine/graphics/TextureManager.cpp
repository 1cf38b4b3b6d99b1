/*
 * Turns image file bytes into Direct3D textures and holds them in a map by name, so that later
 * loads of a cached name only raise its count. The load routines look the name up first, then
 * build a local entry through MakeEntry, which picks one texture or a grid, and move it into the
 * map only once its textures exist. Pointers handed out by Find and Get stay valid until Release,
 * Purge or DestroyInstance removes the entry. Byte copies in keptImages outlive their entries and
 * let LoadFromResource rebuild an image that the resource loader cannot supply.
 */
#include "engine/graphics/TextureManager.h"

#include <algorithm>

#include "engine/files/ResourceLoader.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageSize.h"
#include "engine/graphics/LowResolution.h"
#include "platform/d3dx/D3DX8.h"

namespace {

TextureManager* g_textureManager = nullptr;

// The triangle filter weighs every source pixel into the smaller picture, where point sampling
// would drop some of them.
constexpr DWORD HALVING_FILTER = D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER;
// Direct3D evicts managed textures of lower priority first, so these stay in video memory longer
// than those left at the default of 0.
constexpr DWORD ANIMATION_PRIORITY = 15;

bool LowResolution() { return LowResolutionMode() != 0; }

// Tiles hold raw COM pointers and have no destructor, so erasing an entry without calling this
// first would leak its textures. Null pointers are passed over, which lets it clean up a grid that
// was only partly made.
void ReleaseTiles(TextureEntry& entry)
{
    for (TextureTile& tile : entry.tiles) {
        if (tile.texture != nullptr) tile.texture->Release();
        tile.texture = nullptr;
    }
    entry.tiles.clear();
}

// The level-0 size of a texture.
void SizeOf(IDirect3DTexture8* texture, std::int32_t* width, std::int32_t* height)
{
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    *width = static_cast<std::int32_t>(desc.Width);
    *height = static_cast<std::int32_t>(desc.Height);
}

// Width and height are in image pixels, even when the texture itself is half that size. The
// entry's copy is overwritten by each tile in turn and serves as the grid step, which works
// because the tiles of one entry are created with equal sizes.
void SetTileSize(TextureEntry& entry, TextureTile& tile, std::int32_t width, std::int32_t height)
{
    tile.width = width;
    tile.height = height;
    entry.tileWidth = width;
    entry.tileHeight = height;
}

// Copies a rectangle of one texture's (or surface's) pixels into the top level of another texture.
HRESULT LoadIntoTop(IDirect3DTexture8* texture, const RECT& to, IDirect3DSurface8* from, const RECT& part, DWORD filter)
{
    // GetSurfaceLevel adds a reference, so the surface has to be released whether or not the copy
    // succeeds. The closing 0 in the copy turns colour keying off; any key was applied when the
    // file was decoded.
    IDirect3DSurface8* top = nullptr;
    HRESULT hr = texture->GetSurfaceLevel(0, &top);
    if (FAILED(hr)) return hr;
    hr = D3DXLoadSurfaceFromSurface(top, nullptr, &to, from, nullptr, &part, filter, 0);
    top->Release();
    return hr;
}

// Rounds down but never reaches 0, which is no valid texture size: 5 gives 2 and 1 gives 1.
std::int32_t Half(std::int32_t v) { return std::max(1, v / 2); }

// One texture from file bytes, halved in the low-resolution mode.
int MakeSingle(TextureEntry& entry, const unsigned char* bytes, std::int32_t size, bool halve)
{
    // MakeEntry has already sized the tile list to one element. On failure a texture may be left
    // in the tile; MakeEntry releases it.
    TextureTile& tile = entry.tiles[0];
    const UINT length = static_cast<UINT>(size);
    if (!halve) {
        // Sizes of 0 take the dimensions from the file. With no filter the picture is not
        // stretched if the texture comes out larger, so the real size is read back afterwards for
        // the texture coordinates.
        if (FAILED(D3DXCreateTextureFromFileInMemoryEx(g_device, bytes, length, 0, 0, 1, 0, g_textureFormat,
                                                       D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE,
                                                       entry.colourKey, nullptr, nullptr, &tile.texture))) {
            return 0;
        }
        std::int32_t w = 0;
        std::int32_t h = 0;
        SizeOf(tile.texture, &w, &h);
        SetTileSize(entry, tile, w, h);
        return 1;
    }
    IDirect3DTexture8* full = nullptr;
    if (FAILED(D3DXCreateTextureFromFileInMemoryEx(
            g_device, bytes, length, static_cast<UINT>(entry.imageWidth), static_cast<UINT>(entry.imageHeight), 1, 0,
            g_textureFormat, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, entry.colourKey, nullptr, nullptr,
            &full))) {
        return 0;
    }
    std::int32_t w = 0;
    std::int32_t h = 0;
    SizeOf(full, &w, &h);
    // The size recorded is that of the full texture, not the halved one, so drawing code can go on
    // dividing image pixels by it. If a 640x480 image lands in a 1024x512 texture, the tile says
    // 1024x512 while the texture kept is 512x256, and the picture fills 321x241 of it.
    SetTileSize(entry, tile, w, h);
    int made = 0;
    if (SUCCEEDED(D3DXCreateTexture(g_device, static_cast<UINT>(Half(w)), static_cast<UINT>(Half(h)), 1, 0,
                                    g_textureFormat, D3DPOOL_MANAGED, &tile.texture))) {
        // One pixel more than half the image each way, as far as the texture allows.
        const RECT to{0, 0, std::max(1, std::min((entry.imageWidth + 1) / 2 + 1, Half(w))),
                      std::max(1, std::min((entry.imageHeight + 1) / 2 + 1, Half(h)))};
        const RECT part{0, 0, entry.imageWidth, entry.imageHeight};
        IDirect3DSurface8* source = nullptr;
        if (SUCCEEDED(full->GetSurfaceLevel(0, &source))) {
            made = SUCCEEDED(LoadIntoTop(tile.texture, to, source, part, HALVING_FILTER)) ? 1 : 0;
            source->Release();
        }
    }
    full->Release();
    return made;
}

// A grid of textures cut from one decoded image.
int MakeTiled(TextureEntry& entry, const unsigned char* bytes, std::int32_t size, bool halve, bool fromResource,
              std::int32_t maxW, std::int32_t maxH)
{
    // The whole image is decoded once into a system memory surface, which may exceed the texture
    // limits, and each tile is then cut from it.
    IDirect3DSurface8* image = nullptr;
    if (FAILED(g_device->CreateImageSurface(static_cast<UINT>(entry.imageWidth), static_cast<UINT>(entry.imageHeight),
                                            g_textureFormat, &image))) {
        return 0;
    }
    if (FAILED(D3DXLoadSurfaceFromFileInMemory(image, nullptr, nullptr, bytes, static_cast<UINT>(size), nullptr,
                                               D3DX_FILTER_NONE, entry.colourKey, nullptr))) {
        image->Release();
        return 0;
    }
    int made = 1;
    for (std::int32_t row = 0; row < entry.tilesDown && made != 0; ++row) {
        for (std::int32_t column = 0; column < entry.tilesAcross && made != 0; ++column) {
            TextureTile& tile = entry.tiles[static_cast<size_t>(row * entry.tilesAcross + column)];
            // Tiles at the right and bottom edges are clipped to the image. With maxW 1024 and an
            // image 1500 wide, column 1 covers 1024 to 1500, so sw is 476 although its texture is
            // as wide as the others.
            const RECT part{column * maxW, row * maxH, std::min((column + 1) * maxW, entry.imageWidth),
                            std::min((row + 1) * maxH, entry.imageHeight)};
            const std::int32_t sw = part.right - part.left;
            const std::int32_t sh = part.bottom - part.top;
            const UINT levels = fromResource ? 0 : 1;
            const std::int32_t texW = halve ? Half(maxW) : maxW;
            const std::int32_t texH = halve ? Half(maxH) : maxH;
            if (FAILED(D3DXCreateTexture(g_device, static_cast<UINT>(texW), static_cast<UINT>(texH), levels, 0,
                                         g_textureFormat, D3DPOOL_MANAGED, &tile.texture))) {
                made = 0;
                break;
            }
            if (entry.purgeClass != 0 && !fromResource) tile.texture->SetPriority(ANIMATION_PRIORITY);
            HRESULT hr = S_OK;
            if (fromResource) {
                std::int32_t w = 0;
                std::int32_t h = 0;
                SizeOf(tile.texture, &w, &h);
                SetTileSize(entry, tile, w, h);
                IDirect3DSurface8* top = nullptr;
                hr = tile.texture->GetSurfaceLevel(0, &top);
                if (SUCCEEDED(hr)) {
                    const POINT at{0, 0};
                    // CopyRects neither scales nor converts, which suits this case because surface
                    // and texture are both requested in g_textureFormat and the part goes in at
                    // full size.
                    hr = g_device->CopyRects(image, &part, 1, top, &at);
                    top->Release();
                }
            } else if (!halve) {
                std::int32_t w = 0;
                std::int32_t h = 0;
                SizeOf(tile.texture, &w, &h);
                SetTileSize(entry, tile, w, h);
                hr = LoadIntoTop(tile.texture, RECT{0, 0, sw, sh}, image, part, D3DX_FILTER_LINEAR);
            } else {
                // Records the size before halving, as MakeSingle does, so the grid step stays in
                // image pixels.
                SetTileSize(entry, tile, maxW, maxH);
                std::int32_t dw = (sw + 1) / 2;
                std::int32_t dh = (sh + 1) / 2;
                // One extra pixel is filled where the texture has room. A part 476 wide gives 238,
                // then 239 in a texture of 512; a full part of 1024 gives 512 and stays there.
                if (dw < texW) ++dw;
                if (dh < texH) ++dh;
                hr = LoadIntoTop(tile.texture, RECT{0, 0, dw, dh}, image, part, HALVING_FILTER);
            }
            // Clearing the flag ends both loops. The tiles made so far are left for MakeEntry to
            // release.
            if (FAILED(hr)) made = 0;
        }
    }
    image->Release();
    return made;
}

}  // namespace

TextureManager* TextureManager::Instance()
{
    if (g_textureManager == nullptr) g_textureManager = new TextureManager();
    return g_textureManager;
}

void TextureManager::DestroyInstance()
{
    delete g_textureManager;
    // Resetting the pointer lets a later Instance() start a new, empty cache instead of returning
    // the deleted one.
    g_textureManager = nullptr;
}

TextureManager::~TextureManager()
{
    for (auto& [name, entry] : entries) ReleaseTiles(entry);
    entries.clear();
    keptImages.clear();
}

TextureEntry* TextureManager::Find(std::string_view name)
{
    auto found = entries.find(name);
    return found != entries.end() ? &found->second : nullptr;
}

// A hit does not raise the reference count; only the load routines and CreateBlank do. A miss goes
// through LoadFromResource, so the new entry starts with a count of 1.
TextureEntry* TextureManager::Get(const char* name)
{
    if (name == nullptr || name[0] == '\0') return nullptr;
    const std::string_view key(name);
    TextureEntry* entry = Find(key);
    if (entry == nullptr) {
        LoadFromResource(name, 0);
        entry = Find(key);
        if (entry == nullptr) return nullptr;
    }
    // Without a device the entry is still returned, just not bound. For a tiled image only the
    // top-left tile is bound, and drawing the others needs their own SetTexture calls.
    if (g_device != nullptr && !entry->tiles.empty()) g_device->SetTexture(0, entry->tiles[0].texture);
    return entry;
}

TextureEntry* TextureManager::GetByString(const std::string& name) { return Get(name.c_str()); }

// Fills a new entry's grid and textures from file bytes; 0 leaves no texture behind.
int TextureManager::MakeEntry(TextureEntry& entry, const unsigned char* bytes, std::int32_t size, bool fromResource)
{
    // The caller must have set colourKey and purgeClass beforehand, since both are read while the
    // textures are made.
    if (g_device == nullptr || bytes == nullptr || size <= 0) return 0;
    if (ReadImageSize(bytes, static_cast<size_t>(size), &entry.imageWidth, &entry.imageHeight) == 0) return 0;
    D3DCAPS8 caps{};
    g_device->GetDeviceCaps(&caps);
    // The tile limit is the smaller of the device's maximum and MAX_IMAGE_SIDE, so the same image
    // can be one texture on one device and a grid on another.
    const auto maxW = static_cast<std::int32_t>(std::min<DWORD>(caps.MaxTextureWidth, MAX_IMAGE_SIDE));
    const auto maxH = static_cast<std::int32_t>(std::min<DWORD>(caps.MaxTextureHeight, MAX_IMAGE_SIDE));
    entry.tilesAcross = TileCount(entry.imageWidth, maxW);
    entry.tilesDown = TileCount(entry.imageHeight, maxH);
    entry.tiles.assign(static_cast<size_t>(entry.tilesAcross) * static_cast<size_t>(entry.tilesDown), TextureTile{});
    // Images from the resource loader keep their full size even in the low-resolution mode.
    const bool halve = !fromResource && LowResolution();
    int made = 0;
    if (entry.tiles.size() == 1) {
        if (fromResource) {
            made = MakeSingle(entry, bytes, size, false);
        } else {
            made = MakeSingle(entry, bytes, size, halve);
            if (made != 0 && entry.purgeClass != 0) entry.tiles[0].texture->SetPriority(ANIMATION_PRIORITY);
        }
    } else {
        made = MakeTiled(entry, bytes, size, halve, fromResource, maxW, maxH);
    }
    if (made == 0) ReleaseTiles(entry);
    return made;
}

// On a hit the bytes and purge class passed in are ignored and the existing entry keeps its own.
// Null bytes fail even when the name is cached.
int TextureManager::LoadBytes(const std::string& key, const unsigned char* bytes, std::int32_t size,
                              std::uint8_t purgeClass)
{
    if (bytes == nullptr) return 0;
    if (TextureEntry* existing = Find(key)) {
        ++existing->referenceCount;
        return 1;
    }
    TextureEntry entry;
    entry.name = key;
    entry.referenceCount = 1;
    entry.purgeClass = purgeClass;
    if (MakeEntry(entry, bytes, size, false) == 0) return 0;
    // Moving the entry hands over its texture pointers without touching their COM counts, so the
    // map becomes the sole owner.
    entries[key] = std::move(entry);
    return 1;
}

int TextureManager::LoadFromMemory(const char* path, unsigned char* bytes, std::int32_t size, std::uint8_t purgeClass)
{
    const int result = LoadBytes(FileNamePart(path), bytes, size, purgeClass);
    delete[] bytes;
    return result;
}

int TextureManager::LoadFromMemoryKeep(const char* path, const unsigned char* bytes, std::int32_t size,
                                       std::uint8_t purgeClass)
{
    const std::string key = FileNamePart(path);
    const int result = LoadBytes(key, bytes, size, purgeClass);
    // Only the first successful load of a name stores a copy, and a cache hit counts as success.
    // Later calls with different bytes leave that copy as it is.
    if (result != 0 && keptImages.count(key) == 0) {
        KeptImage kept;
        kept.length = size;
        kept.bytes.assign(bytes, bytes + size);
        keptImages[key] = std::move(kept);
    }
    return result;
}

int TextureManager::LoadFromResource(const char* path, std::uint32_t colourKey)
{
    const std::string key = FileNamePart(path);
    if (TextureEntry* existing = Find(key)) {
        ++existing->referenceCount;
        return 1;
    }
    int size = 0;
    unsigned char* bytes = ResourceLoader::Instance()->Load(path != nullptr ? path : "", &size);
    if (bytes == nullptr) {
        auto kept = keptImages.find(key);
        if (kept == keptImages.end()) return 0;
        // The fallback entry gets purge class 0 and no colour key, and it is halved in the
        // low-resolution mode, unlike one read from a resource. The kept buffer is being read
        // during this call; it is not replaced, because its key is already present.
        return LoadFromMemoryKeep(key.c_str(), kept->second.bytes.data(), kept->second.length, 0);
    }
    TextureEntry entry;
    entry.name = key;
    entry.referenceCount = 1;
    entry.colourKey = colourKey;
    const int made = MakeEntry(entry, bytes, size, true);
    delete[] bytes;
    if (made == 0) return 0;
    entries[key] = std::move(entry);
    return 1;
}

// The name is used as given, without FileNamePart. If it is already cached, the count goes up and
// the old textures stay, whatever size is asked for now.
int TextureManager::CreateBlank(const char* name, std::int32_t width, std::int32_t height, std::uint8_t purgeClass,
                                std::uint32_t colourKey)
{
    const std::string key = name != nullptr ? name : "";
    if (TextureEntry* existing = Find(key)) {
        ++existing->referenceCount;
        return 1;
    }
    if (g_device == nullptr || width < 1 || height < 1 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE) return 0;
    TextureEntry entry;
    entry.name = key;
    entry.referenceCount = 1;
    entry.colourKey = colourKey;
    entry.purgeClass = purgeClass;
    entry.imageWidth = width;
    entry.imageHeight = height;
    D3DCAPS8 caps{};
    g_device->GetDeviceCaps(&caps);
    const auto maxW = static_cast<std::int32_t>(std::min<DWORD>(caps.MaxTextureWidth, MAX_IMAGE_SIDE));
    const auto maxH = static_cast<std::int32_t>(std::min<DWORD>(caps.MaxTextureHeight, MAX_IMAGE_SIDE));
    entry.tilesAcross = TileCount(width, maxW);
    entry.tilesDown = TileCount(height, maxH);
    entry.tiles.assign(static_cast<size_t>(entry.tilesAcross) * static_cast<size_t>(entry.tilesDown), TextureTile{});
    if (entry.tiles.size() == 1) {
        TextureTile& tile = entry.tiles[0];
        if (FAILED(g_device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, 0, g_textureFormat,
                                           D3DPOOL_MANAGED, &tile.texture))) {
            // Devices that want powers of two get the next ones up.
            auto raise = [](std::int32_t v) {
                // Finds the smallest power of two not below v, up to 8192: 800 becomes 1024 and 96
                // becomes 128. The entry's image size stays 800x96 while its tile size becomes
                // 1024x128.
                for (int i = 0; i <= 13; ++i) {
                    if ((1 << i) >= v) return 1 << i;
                }
                return v;
            };
            if (FAILED(g_device->CreateTexture(static_cast<UINT>(raise(width)), static_cast<UINT>(raise(height)), 1, 0,
                                               g_textureFormat, D3DPOOL_MANAGED, &tile.texture))) {
                return 0;
            }
        }
    } else {
        // Edge tiles are made at full size too, so every tile shares one grid step. If one fails,
        // those before it are released here, because MakeEntry is not involved.
        for (TextureTile& tile : entry.tiles) {
            if (FAILED(g_device->CreateTexture(static_cast<UINT>(maxW), static_cast<UINT>(maxH), 1, 0, g_textureFormat,
                                               D3DPOOL_MANAGED, &tile.texture))) {
                ReleaseTiles(entry);
                return 0;
            }
        }
    }
    for (TextureTile& tile : entry.tiles) {
        std::int32_t w = 0;
        std::int32_t h = 0;
        SizeOf(tile.texture, &w, &h);
        SetTileSize(entry, tile, w, h);
    }
    entries[key] = std::move(entry);
    return 1;
}

void TextureManager::Release(const char* name)
{
    if (name == nullptr || name[0] == '\0') return;
    auto found = entries.find(std::string_view(name));
    if (found == entries.end()) return;
    // An image loaded twice has a count of 2, so the first call only lowers it to 1 and the second
    // frees the textures. The kept byte copy remains in either case.
    if (--found->second.referenceCount > 0) return;
    ReleaseTiles(found->second);
    entries.erase(found);
}

void TextureManager::Purge(int maxClass)
{
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.purgeClass <= maxClass) {
            ReleaseTiles(it->second);
            // Erasing invalidates the iterator, so the loop continues from the one erase returns.
            // Pointers to removed entries held elsewhere dangle from here on, even if their count
            // was above 0.
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}
