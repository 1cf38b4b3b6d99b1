// Resources by name: loose files in the working directory, then the archive.
#pragma once

#include <string>

class ResourceLoader {
public:
    static ResourceLoader* Instance();
    static void DestroyInstance();

    // The resource's bytes (the caller frees them with delete[]), or null.
    unsigned char* Load(const std::string& name, int* size);

private:
    ResourceLoader() = default;
};
