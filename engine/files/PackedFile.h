// The LZSS codec and packed files: the save, the replays and the world maps
// are each a PackedFileHeader followed by one LZSS stream.
#pragma once

#include <cstdint>
#include <string>

#include "engine/files/Lzss.h"
#include "engine/files/PackedFileHeader.h"

// The decoded stream of a packed file held whole in memory, as
// PackedFile::Read gives it (delete[]); null only when memory runs out.
unsigned char* UnpackPackedFile(const unsigned char* file, std::size_t fileSize, int* decodedSize);

class PackedFile {
public:
    static PackedFile* Instance();
    static void DestroyInstance();

    // Packs size bytes at data into folder/name, or into the executable's
    // folder when folder is null. The file is written beside its target and
    // renamed over it, so a failed write leaves the old file as it was.
    // 1 when written; 0 for an empty name, a name longer than the header's
    // field holds, or any failed step.
    int Write(const char* folder, const std::string& name, const void* data, int size);

    // The decoded bytes of folder/name (the executable's folder when folder is
    // null), freed by the caller with delete[]; null when the file cannot be
    // read, fileSize then left alone. fileSize receives the size of the file on
    // disk. decodedSize receives the bytes the stream actually produced, which
    // the buffer holds; a damaged file (shorter than its header, sizes past the
    // end) gives fewer or none, never more than the header's unpacked size.
    unsigned char* Read(const char* folder, const std::string& name, int* fileSize, int* decodedSize = nullptr);
    // The same for a complete path.
    unsigned char* ReadPath(const std::string& path, int* fileSize, int* decodedSize = nullptr);

    // The first `length` decoded bytes of folder/name (the executable's folder
    // when folder is null) into out, reading no more of the file than they
    // need. The decoded length is the header's unpacked size capped by what
    // the stream in the file can produce; returns the bytes produced (fewer
    // than length when the decoded length is shorter or the stream is cut),
    // or -1 when the file cannot be read.
    int ReadPrefix(const char* folder, const std::string& name, unsigned char* out, int length);

    // The header assembled by the last write.
    const PackedFileHeader& LastHeader() const { return header_; }
    std::uint32_t PackedLength() const { return packedLength_; }

    // Encodes size bytes at data into out (room for size + size / 8 + 1 bytes)
    // and returns the stream's length. Same input, same bytes, every time.
    std::uint32_t EncodeBlock(const unsigned char* data, int size, unsigned char* out);

private:
    PackedFile() = default;

    static constexpr int NONE = LZSS_RING_SIZE;  // "no node" in the trees

    void Encode();
    void InsertNode(int r);
    void DeleteNode(int p);

    std::uint32_t packedLength_ = 0;
    unsigned char ring_[LZSS_RING_SIZE + LZSS_MAX_MATCH - 1] = {};
    // Binary search trees over ring positions; right_[4097 + c] is the root of
    // the tree of strings starting with byte c.
    int parent_[LZSS_RING_SIZE + 1] = {};
    int left_[LZSS_RING_SIZE + 1] = {};
    int right_[LZSS_RING_SIZE + 257] = {};
    int matchPosition_ = 0;
    int matchLength_ = 0;
    const unsigned char* input_ = nullptr;
    unsigned char* output_ = nullptr;
    int inputPosition_ = 0;
    int outputPosition_ = 0;
    int inputSize_ = 0;
    PackedFileHeader header_ = {};
};
