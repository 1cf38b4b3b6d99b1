// The texture cache: images by name as textures, cut into tiles when larger
// than the device allows, halved in the low-resolution mode, reference
// counted for the animations that load and release them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3d8/D3D8.h"

struct TextureTile {
    IDirect3DTexture8* texture = nullptr;
    // The extent in image pixels that texture coordinates 0..1 span.
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct TextureEntry {
    std::string name;
    std::int32_t referenceCount = 0;
    // tilesAcross x tilesDown tiles, row by row.
    std::vector<TextureTile> tiles;
    std::uint32_t colourKey = 0;
    std::int32_t tilesAcross = 0;
    std::int32_t tilesDown = 0;
    std::int32_t imageWidth = 0;
    std::int32_t imageHeight = 0;
    // The grid step in image pixels (the size of the last tile made).
    std::int32_t tileWidth = 0;
    std::int32_t tileHeight = 0;
    std::uint8_t purgeClass = 0;
};

// A byte copy of an image that exists only inside another file.
struct KeptImage {
    std::int32_t length = 0;
    std::vector<unsigned char> bytes;
};

class TextureManager {
public:
    static TextureManager* Instance();
    // Does nothing when there is no cache.
    static void DestroyInstance();

    // The entry of that name, loaded on first use; binds its first tile to
    // texture stage 0 every time. Null for an empty name or a failed load.
    TextureEntry* Get(const char* name);
    TextureEntry* GetByString(const std::string& name);
    // The entry if cached, without loading or binding.
    TextureEntry* Find(std::string_view name);

    int LoadFromResource(const char* path, std::uint32_t colourKey);
    // Takes the bytes (allocated with new[]) and frees them on every path.
    int LoadFromMemory(const char* path, unsigned char* bytes, std::int32_t size, std::uint8_t purgeClass);
    // Leaves the caller's bytes alone; keeps a copy after a successful load.
    int LoadFromMemoryKeep(const char* path, const unsigned char* bytes, std::int32_t size, std::uint8_t purgeClass);
    int CreateBlank(const char* name, std::int32_t width, std::int32_t height, std::uint8_t purgeClass,
                    std::uint32_t colourKey);
    void Release(const char* name);
    // Removes every entry of purge class <= maxClass, whatever its count.
    void Purge(int maxClass);

    // Names compare byte by byte; looked up without a string of their own,
    // since every image layer of every drawn frame is looked up by name.
    using EntryMap = std::map<std::string, TextureEntry, std::less<>>;
    using KeptMap = std::map<std::string, KeptImage, std::less<>>;
    const EntryMap& Entries() const { return entries; }
    const KeptMap& KeptImages() const { return keptImages; }

private:
    TextureManager() = default;
    ~TextureManager();
    int LoadBytes(const std::string& key, const unsigned char* bytes, std::int32_t size, std::uint8_t purgeClass);
    int MakeEntry(TextureEntry& entry, const unsigned char* bytes, std::int32_t size, bool fromResource);

    EntryMap entries;
    KeptMap keptImages;
};
