// Resource archives from any bytes: the directory and the entries named in
// it are looked up, with every offset and size checked against the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/files/ResourceLoader.h"
#include "platform/cp932/Cp932.h"
#include "platform/win32/Win32Testing.h"

namespace {

// The archive's folder stands for the executable's, and an empty folder for
// the working directory, where no loose file is found. The process's own
// working directory stays as it was: a corpus folder given by a relative
// path must keep working.
std::string MakeFolder()
{
    char pattern[] = "/tmp/vsk-fuzz-archive-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    const std::string folder = pattern;
    std::filesystem::create_directories(folder + "/exe");
    std::filesystem::create_directories(folder + "/work");
    platform_testing::SetModuleFolder(folder + "/exe/");
    platform_testing::SetWorkingFolder(folder + "/work/");
    return folder;
}

void Lookup(const std::string& name)
{
    int size = -1;
    int decoded = -1;
    std::unique_ptr<unsigned char[]> out(ResourceLoader::Instance()->Load(name, &size, &decoded));
    if (!out) return;
    if (size < 0 || decoded < 0 || decoded > size) __builtin_trap();
    for (int k = decoded; k < size; ++k) {
        if (out[k] != 0) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string folder = MakeFolder();
    const std::string path = folder + "/exe/" + RESOURCE_ARCHIVE;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    Lookup("foo.png");
    // The names the directory holds, as they stand and by their alternative.
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t at = ARCHIVE_HEADER_SIZE + k * ARCHIVE_ENTRY_SIZE;
        if (at + ARCHIVE_NAME_SIZE > size) break;
        const char* field = reinterpret_cast<const char*>(data + at);
        const void* end = std::memchr(field, 0, ARCHIVE_NAME_SIZE);
        if (end == nullptr) continue;
        std::string name;
        if (!Cp932ToUtf8(std::string_view(field, static_cast<const char*>(end) - field), &name)) continue;
        Lookup(name);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pr3") == 0) Lookup(name.substr(0, name.size() - 4));
    }
    return 0;
}
