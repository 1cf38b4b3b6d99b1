#include "engine/files/ResourceLoader.h"

namespace {
ResourceLoader* g_resourceLoader = nullptr;
}

ResourceLoader* ResourceLoader::Instance()
{
    if (g_resourceLoader == nullptr) g_resourceLoader = new ResourceLoader();
    return g_resourceLoader;
}

void ResourceLoader::DestroyInstance()
{
    delete g_resourceLoader;
    g_resourceLoader = nullptr;
}

// No archive yet: every resource is missing.
unsigned char* ResourceLoader::Load(const std::string&, int*) { return nullptr; }
