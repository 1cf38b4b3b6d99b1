#include "engine/files/PackedFile.h"

namespace {
PackedFile* g_packedFile = nullptr;
}

PackedFile* PackedFile::Instance()
{
    if (g_packedFile == nullptr) g_packedFile = new PackedFile();
    return g_packedFile;
}

void PackedFile::DestroyInstance()
{
    delete g_packedFile;
    g_packedFile = nullptr;
}
