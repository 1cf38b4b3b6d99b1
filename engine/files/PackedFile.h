// The LZSS codec and packed files.
#pragma once

class PackedFile {
public:
    static PackedFile* Instance();
    static void DestroyInstance();

private:
    PackedFile() = default;
};
