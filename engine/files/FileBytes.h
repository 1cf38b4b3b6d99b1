// Whole-file reads and replacing writes for the files the game keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct FileBytes {
    std::unique_ptr<unsigned char[]> bytes;  // from new[]: release() hands it on to delete[]
    std::size_t size = 0;
};

// Paths are found as Windows finds them: a file whose name differs only in
// the case of ASCII letters is the same file.

// Reads a regular file whole; false when it cannot be opened or read, or is
// larger than maxSize.
bool ReadFileBytes(const std::string& path, std::size_t maxSize, FileBytes* file);

// Reads the first maxBytes of a regular file, or all of it when it is shorter;
// false when it cannot be opened or read. fullSize receives its whole size.
bool ReadFilePrefix(const std::string& path, std::size_t maxBytes, FileBytes* file, std::uint64_t* fullSize);

// Writes the pieces, in order, to a new temporary file of a unique name beside
// path (created exclusively, so no link or file already there is followed or
// reused), checks every write, flushes it to the disk and renames it over
// path. False, with path as it was, no temporary file left and errno telling
// why, when any step fails.
struct FilePiece {
    const void* data;
    std::size_t size;
};
bool WriteFileReplacing(const std::string& path, const FilePiece* pieces, std::size_t count);
