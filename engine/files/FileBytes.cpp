#include "engine/files/FileBytes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool ReadFileBytes(const std::string& path, std::size_t maxSize, FileBytes* file)
{
    FileHandle f(std::fopen(path.c_str(), "rb"));
    if (!f) return false;
    struct stat info {};
    if (fstat(fileno(f.get()), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxSize) return false;
    const std::size_t expected = static_cast<std::size_t>(info.st_size);
    // One byte more than the size asked for, so that an empty file still has a buffer.
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[expected + 1]);
    if (!bytes) return false;
    const std::size_t got = std::fread(bytes.get(), 1, expected, f.get());
    if (got != expected && std::ferror(f.get())) return false;
    file->bytes = std::move(bytes);
    file->size = got;  // a file that shrank meanwhile gives what was there
    return true;
}

bool ReadFilePrefix(const std::string& path, std::size_t maxBytes, FileBytes* file, std::uint64_t* fullSize)
{
    FileHandle f(std::fopen(path.c_str(), "rb"));
    if (!f) return false;
    struct stat info {};
    if (fstat(fileno(f.get()), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return false;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, maxBytes));
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[wanted + 1]);
    if (!bytes) return false;
    const std::size_t got = std::fread(bytes.get(), 1, wanted, f.get());
    if (got != wanted && std::ferror(f.get())) return false;
    file->bytes = std::move(bytes);
    file->size = got;
    *fullSize = size;
    return true;
}

bool WriteFileReplacing(const std::string& path, const FilePiece* pieces, std::size_t count)
{
    const std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = true;
    for (std::size_t k = 0; ok && k < count; ++k) {
        if (pieces[k].size != 0 && std::fwrite(pieces[k].data, 1, pieces[k].size, f) != pieces[k].size) ok = false;
    }
    if (ok && std::fflush(f) != 0) ok = false;
    if (ok && fsync(fileno(f)) != 0) ok = false;
    if (std::fclose(f) != 0) ok = false;
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}
