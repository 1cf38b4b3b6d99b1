/*
 * Finds a resource by name and returns its bytes in a new buffer. Load first tries a loose file
 * under the working folder, then each archive in list order until one delivers the entry.
 * LoadFromArchive opens the archive anew on each call, reads its directory, picks the entry and
 * decodes its stream with UnpackLzss. Every failure inside an archive comes back as NotHere, so
 * the search simply moves on, and Load returns null when no archive is left.
 */
#include "engine/files/ResourceLoader.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/files/FileBytes.h"
#include "engine/files/Lzss.h"
#include "platform/cp932/Cp932.h"
#include "platform/win32/Files.h"
#include "platform/win32/Win32.h"

namespace {

ResourceLoader* g_resourceLoader = nullptr;

// Closes the archive on each early return. unique_ptr does not call it for a null handle, so a
// failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Copies the bytes because a field in a file buffer need not be aligned. The value is taken in the
// machine's own order, which must be little-endian.
std::uint32_t U32At(const unsigned char* p)
{
    std::uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

bool IsAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A name relative to the working directory that stays inside it: a name
// from a data file must not open any other file on the disk.
bool LooseFilePath(const std::string& name, std::string* path)
{
    if (name.empty()) return false;
    std::string p = name;
    // Done before the checks, so that "..\x" is split into parts just like "../x".
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.front() == '/') return false;
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        // Only a whole part equal to ".." is refused: "a/../b" fails, while "a..b" passes.
        if (p.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    *path = GetWorkingFolder() + p;
    return true;
}

// The file-name part (folders dropped) followed by ".pr3".
std::string AlternativeName(const std::string& name)
{
    const std::size_t slash = name.find_last_of("\\/");
    // The ending is added, not exchanged: "snd\a.wav" becomes "a.wav.pr3".
    return (slash == std::string::npos ? name : name.substr(slash + 1)) + ".pr3";
}

// An entry's name as UTF-8; false when the field has no NUL or is not code
// page 932. Skips the conversion when it cannot match an ASCII request.
bool EntryMatches(const unsigned char* field, const std::string& wanted, bool wantedAscii)
{
    const void* end = std::memchr(field, 0, ARCHIVE_NAME_SIZE);
    if (end == nullptr) return false;
    const std::string raw(reinterpret_cast<const char*>(field), static_cast<const unsigned char*>(end) - field);
    if (IsAscii(raw)) return EqualIgnoringAsciiCase(raw, wanted);
    if (wantedAscii) return false;  // a non-ASCII name is non-ASCII in UTF-8 too
    std::string utf8;
    return Cp932ToUtf8(raw, &utf8) && EqualIgnoringAsciiCase(utf8, wanted);
}

enum class Lookup { NotHere, Found };

// Looks the name up in one archive; every count, offset and size in it is
// checked against the archive's real length.
Lookup LoadFromArchive(const std::string& path, const std::string& name, unsigned char** result, int* size,
                       int* decodedSize)
{
    FileHandle f(std::fopen(FindPathIgnoringCase(path).c_str(), "rb"));
    if (!f) return Lookup::NotHere;
    struct stat info {};
    // The length of a regular file is the bound for all the checks that follow.
    if (fstat(fileno(f.get()), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return Lookup::NotHere;
    const std::uint64_t archiveSize = static_cast<std::uint64_t>(info.st_size);

    unsigned char header[ARCHIVE_HEADER_SIZE];
    if (std::fread(header, 1, sizeof(header), f.get()) != sizeof(header)) return Lookup::NotHere;
    const std::uint64_t count = U32At(header);
    // In 64 bits the product cannot overflow: even the largest 32-bit count times 272 stays near
    // 1.2 * 10^12. The check below then keeps a false count from asking for a huge buffer.
    const std::uint64_t directorySize = count * ARCHIVE_ENTRY_SIZE;
    if (ARCHIVE_HEADER_SIZE + directorySize > archiveSize) return Lookup::NotHere;  // a damaged archive
    std::unique_ptr<unsigned char[]> directory(new (std::nothrow) unsigned char[directorySize + 1]);
    if (!directory || std::fread(directory.get(), 1, directorySize, f.get()) != directorySize) return Lookup::NotHere;

    const std::string alternative = AlternativeName(name);
    const unsigned char* entry = nullptr;
    // The whole directory is searched for the exact name before the alternative gets its turn, so
    // an exact entry wins even if the ".pr3" one stands earlier. Among equal names the first wins.
    for (const std::string* wanted : {&name, &alternative}) {
        const bool ascii = IsAscii(*wanted);
        for (std::uint64_t k = 0; k < count && entry == nullptr; ++k) {
            const unsigned char* candidate = directory.get() + k * ARCHIVE_ENTRY_SIZE;
            if (EntryMatches(candidate, *wanted, ascii)) entry = candidate;
        }
        if (entry != nullptr) break;
    }
    if (entry == nullptr) return Lookup::NotHere;

    const std::uint64_t offset = U32At(entry + ARCHIVE_OFFSET_FIELD);
    // Also keeps the subtraction for the stream length from going below zero.
    if (offset + ARCHIVE_DATA_HEADER_SIZE > archiveSize) return Lookup::NotHere;
    unsigned char dataHeader[ARCHIVE_DATA_HEADER_SIZE];
    if (fseeko(f.get(), static_cast<off_t>(offset), SEEK_SET) != 0 ||
        std::fread(dataHeader, 1, sizeof(dataHeader), f.get()) != sizeof(dataHeader)) {
        return Lookup::NotHere;
    }
    const std::uint32_t unpacked = U32At(dataHeader + ARCHIVE_UNPACKED_FIELD);
    const std::uint32_t packed = U32At(dataHeader + ARCHIVE_PACKED_FIELD);
    // In an archive of 1000 bytes, an entry at offset 900 has at most 1000 - 900 - 36 = 64 stream
    // bytes, whatever its header states.
    const std::uint64_t there = std::min<std::uint64_t>(packed, archiveSize - offset - ARCHIVE_DATA_HEADER_SIZE);

    std::unique_ptr<unsigned char[]> stream(new (std::nothrow) unsigned char[there + 1]);
    if (!stream) return Lookup::NotHere;
    // A short read is no failure here: the count goes to UnpackLzss, which decodes what arrived.
    const std::size_t got = std::fread(stream.get(), 1, there, f.get());
    int decoded = 0;
    int length = 0;
    unsigned char* bytes = UnpackLzss(stream.get(), unpacked, packed, got, &decoded, &length);
    if (bytes == nullptr) return Lookup::NotHere;
    *result = bytes;
    // The outputs are set only once nothing can fail any more, so a failed lookup leaves the
    // caller's values alone for the next archive.
    if (size != nullptr) *size = length;
    if (decodedSize != nullptr) *decodedSize = decoded;
    return Lookup::Found;
}

}  // namespace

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

ResourceLoader::ResourceLoader() : archives_{RESOURCE_ARCHIVE} {}

unsigned char* ResourceLoader::Load(const std::string& name, int* size, int* decodedSize)
{
    std::string loosePath;
    FileBytes loose;
    // Loose bytes are returned as they lie on disk, with no LZSS step, so a loose replacement has
    // to be stored unpacked.
    if (LooseFilePath(name, &loosePath) && ReadFileBytes(loosePath, INT_MAX, &loose)) {
        if (size != nullptr) *size = static_cast<int>(loose.size);
        if (decodedSize != nullptr) *decodedSize = static_cast<int>(loose.size);
        // Gives up ownership to the caller; otherwise the buffer would be freed on return.
        return loose.bytes.release();
    }
    const std::string folder = GetModuleFolder();
    for (const std::string& archive : archives_) {
        unsigned char* result = nullptr;
        if (LoadFromArchive(folder + archive, name, &result, size, decodedSize) == Lookup::Found) return result;
    }
    return nullptr;
}
