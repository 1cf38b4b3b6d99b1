#include "engine/files/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <new>

#include "platform/win32/Files.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool ReadFileBytes(const std::string& path, std::size_t maxSize, FileBytes* file)
{
    FileHandle f(std::fopen(FindPathIgnoringCase(path).c_str(), "rb"));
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
    FileHandle f(std::fopen(FindPathIgnoringCase(path).c_str(), "rb"));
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

bool WriteFileReplacing(const std::string& given, const FilePiece* pieces, std::size_t count)
{
    // An existing file whose name differs only in case is the one replaced;
    // a new one takes the name as given.
    const std::string path = FindPathIgnoringCase(given);
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    // A fresh file of a name no one can have prepared: created exclusively,
    // it is never a link or a folder left there, and never another's file.
    std::string temporary;
    int fd = -1;
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        char name[48];
        std::snprintf(name, sizeof name, ".vsk-%d-%u-%llx.tmp", static_cast<int>(getpid()), counter++,
                      static_cast<unsigned long long>(now) & 0xFFFFFFFFull);
        temporary = folder + name;
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t k = 0; ok && k < count; ++k) {
        const auto* at = static_cast<const unsigned char*>(pieces[k].data);
        std::size_t left = pieces[k].size;
        while (ok && left > 0) {
            const ssize_t written = write(fd, at, left);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                if (written == 0) errno = ENOSPC;
                ok = false;
                break;
            }
            at += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    if (ok && fsync(fd) != 0) ok = false;
    int error = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // The rename replaces whatever has the target's name (a link included)
    // and never writes through it.
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(temporary.c_str());
        errno = error;
    }
    return ok;
}
