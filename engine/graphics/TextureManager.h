// The texture cache: images by name, reference counted.
#pragma once

#include <string>

class TextureManager {
public:
    static TextureManager* Instance();
    static void DestroyInstance();

    // An image from bytes the caller keeps (stage pictures inside world maps).
    int LoadFromMemoryKeep(const std::string& path, const unsigned char* bytes, int size, int purgeClass);

private:
    TextureManager() = default;
};
