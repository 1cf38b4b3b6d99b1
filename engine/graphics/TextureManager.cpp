#include "engine/graphics/TextureManager.h"

namespace {
TextureManager* g_textureManager = nullptr;
}

TextureManager* TextureManager::Instance()
{
    if (g_textureManager == nullptr) g_textureManager = new TextureManager();
    return g_textureManager;
}

void TextureManager::DestroyInstance()
{
    delete g_textureManager;
    g_textureManager = nullptr;
}

// No textures yet: nothing is kept.
int TextureManager::LoadFromMemoryKeep(const std::string&, const unsigned char*, int, int) { return 0; }
