// The texture cache: images by name, reference counted.
#pragma once

class TextureManager {
public:
    static TextureManager* Instance();
    static void DestroyInstance();

private:
    TextureManager() = default;
};
