#include "game/play/PlayField.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/files/PackedFile.h"
#include "engine/graphics/TextureManager.h"
#include "game/play/WorldMapFile.h"

namespace {
PlayField* g_playField = nullptr;
}

PlayField* PlayField::Instance()
{
    if (g_playField == nullptr) g_playField = new PlayField();
    return g_playField;
}

void PlayField::DestroyInstance()
{
    delete g_playField;
    g_playField = nullptr;
}

void PlayField::LoadWorld(int worldNumber) { LoadWorldMap(WorldMapFileName(worldNumber)); }

void PlayField::LoadWorldMap(std::string name)
{
    int fileSize = 0;
    int decoded = 0;
    std::unique_ptr<unsigned char[]> map(PackedFile::Instance()->Read(nullptr, name, &fileSize, &decoded));
    std::vector<EmbeddedImage> images;
    if (!ReadWorldMap(map.get(), map ? static_cast<std::size_t>(decoded) : 0, &mapHeader, stageBlocks, &images)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), map ? "damaged world map" : "world map not found");
    }
    // The cache copies what it keeps; its result does not matter here.
    for (const EmbeddedImage& image : images) {
        TextureManager::Instance()->LoadFromMemoryKeep(image.name.c_str(), image.bytes, static_cast<int>(image.size),
                                                       0);
    }
    map.reset();
    timeLeft = 0;
    PackedFile::DestroyInstance();
}

void PlayField::DrawReplay() {}
