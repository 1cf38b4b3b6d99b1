// Resources by name: a loose file in the working directory comes first, then
// the archive "vsk1000.pr6" beside the executable, whose entries are LZSS
// streams. Nothing is kept between calls, so two threads may load at once.
#pragma once

#include <string>
#include <vector>

class ResourceLoader {
public:
    static ResourceLoader* Instance();
    static void DestroyInstance();

    // The resource's bytes (the caller frees them with delete[]), or null with
    // size left alone. size receives the buffer's length: a loose file's size,
    // or an entry's stated size capped by what its stream can produce
    // (UnpackLzss). decodedSize, if given, receives how many of them an entry's
    // stream produced (a damaged entry gives fewer; the rest are zero); for a
    // loose file, all.
    unsigned char* Load(const std::string& name, int* size, int* decodedSize = nullptr);

private:
    ResourceLoader();

    std::vector<std::string> archives_;
};

// The archive layout: a 32-byte header with the entry count, a directory of
// 272-byte entries, and at each entry's offset a 36-byte header in front of
// its stream. Little-endian.
constexpr std::size_t ARCHIVE_HEADER_SIZE = 32;
constexpr std::size_t ARCHIVE_ENTRY_SIZE = 272;
constexpr std::size_t ARCHIVE_NAME_SIZE = 260;
constexpr std::size_t ARCHIVE_OFFSET_FIELD = 260;
constexpr std::size_t ARCHIVE_DATA_HEADER_SIZE = 36;
constexpr std::size_t ARCHIVE_UNPACKED_FIELD = 16;
constexpr std::size_t ARCHIVE_PACKED_FIELD = 20;
inline constexpr const char* RESOURCE_ARCHIVE = "vsk1000.pr6";
