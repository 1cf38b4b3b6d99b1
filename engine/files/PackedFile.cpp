/*
 * Packs a block of memory into a header and one LZSS stream on disk, and decodes such files whole
 * or from the front only. Writing runs through EncodeBlock, which points the object at the
 * caller's data, and Encode, which slides a ring over the input. Ring positions sit in binary
 * search trees, one for each first byte, so inserting a position also finds its longest match.
 * Reading uses none of this encoder state and hands the stream to the functions of Lzss.h. Because
 * the one shared object holds that state, two writes must not overlap.
 */
#include "engine/files/PackedFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "engine/files/FileBytes.h"
#include "platform/win32/Win32.h"

namespace {

PackedFile* g_packedFile = nullptr;

std::string JoinPath(const char* folder, const std::string& name)
{
    // Only a null folder means the executable's folder. An empty one leaves the name relative,
    // with no slash put in front that would make it absolute.
    if (folder == nullptr) return GetModuleFolder() + name;
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + name;
}

}  // namespace

unsigned char* UnpackPackedFile(const unsigned char* file, std::size_t fileSize, int* decodedSize)
{
    // A file shorter than its header holds no stream: it decodes to nothing.
    if (fileSize < PACKED_HEADER_SIZE) return UnpackLzss(nullptr, 0, 0, 0, decodedSize);
    PackedFileHeader stored;
    // Copied out because the caller's bytes may have any alignment, while the header holds 32-bit
    // fields.
    std::memcpy(&stored, file, sizeof(stored));
    return UnpackLzss(file + PACKED_HEADER_SIZE, stored.unpackedSize, stored.packedSize, fileSize - PACKED_HEADER_SIZE,
                      decodedSize);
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

// Adds the string at ring position r to its tree and leaves the longest match met on the way down
// in matchPosition_ and matchLength_. Encode reads these right after the call.
void PackedFile::InsertNode(int r)
{
    const unsigned char* key = &ring_[r];
    int cmp = 1;
    // Byte 0x41 has its root at 4097 + 65 = 4162. Root slots exist only in right_, so cmp starts
    // at 1 to make the first step go right.
    int p = LZSS_RING_SIZE + 1 + key[0];
    right_[r] = left_[r] = NONE;
    matchLength_ = 0;
    for (;;) {
        if (cmp >= 0) {
            if (right_[p] == NONE) {
                right_[p] = r;
                parent_[r] = p;
                return;
            }
            p = right_[p];
        } else {
            if (left_[p] == NONE) {
                left_[p] = r;
                parent_[r] = p;
                return;
            }
            p = left_[p];
        }
        // The tree is chosen by the first byte, so comparing starts at the second. From p = 4095
        // it reads up to ring_[4112], the last mirror byte.
        int i = 1;
        for (; i < LZSS_MAX_MATCH; ++i) {
            cmp = static_cast<int>(key[i]) - static_cast<int>(ring_[p + i]);
            if (cmp != 0) break;
        }
        if (i == LZSS_MAX_MATCH) cmp = 0;
        if (i > matchLength_) {
            matchPosition_ = p;
            matchLength_ = i;
            if (i >= LZSS_MAX_MATCH) break;
        }
    }
    // A full match: the newer position takes the older one's place, so later
    // searches find the most recent occurrence.
    parent_[r] = parent_[p];
    left_[r] = left_[p];
    right_[r] = right_[p];
    // For a missing child this writes parent_[NONE], the spare last element, which saves a test.
    parent_[left_[p]] = r;
    parent_[right_[p]] = r;
    if (right_[parent_[p]] == p) {
        right_[parent_[p]] = r;
    } else {
        left_[parent_[p]] = r;
    }
    parent_[p] = NONE;
}

// Takes p out of its tree and keeps the order: with two children, the largest node of the left
// subtree moves into its place. A position in no tree is left alone, as happens at the start and
// after a full match replaced it.
void PackedFile::DeleteNode(int p)
{
    if (parent_[p] == NONE) return;
    int q = 0;
    if (right_[p] == NONE) {
        q = left_[p];
    } else if (left_[p] == NONE) {
        q = right_[p];
    } else {
        q = left_[p];
        if (right_[q] != NONE) {
            do {
                q = right_[q];
            } while (right_[q] != NONE);
            // The node moving up has no right child, so its left subtree can fill the gap it
            // leaves.
            right_[parent_[q]] = left_[q];
            parent_[left_[q]] = parent_[q];
            left_[q] = left_[p];
            parent_[left_[p]] = q;
        }
        right_[q] = right_[p];
        parent_[right_[p]] = q;
    }
    parent_[q] = parent_[p];
    if (right_[parent_[p]] == p) {
        right_[parent_[p]] = q;
    } else {
        left_[parent_[p]] = q;
    }
    parent_[p] = NONE;
}

void PackedFile::Encode()
{
    constexpr int N = LZSS_RING_SIZE;
    constexpr int F = LZSS_MAX_MATCH;
    packedLength_ = 0;
    outputPosition_ = 0;
    // Only the roots and parents need a reset, since InsertNode sets both child links of each node
    // it adds.
    for (int i = N + 1; i <= N + 256; ++i) right_[i] = NONE;
    for (int i = 0; i < N; ++i) parent_[i] = NONE;
    // The whole ring, mirror bytes included: what an earlier read or write
    // left there must not change the bytes chosen.
    std::memset(ring_, 0, sizeof(ring_));

    // One flag byte and at most eight two-byte matches make 17 bytes.
    unsigned char group[17];
    group[0] = 0;
    int groupLength = 1;
    unsigned mask = 1;
    int s = 0;
    int r = N - F;

    int len = 0;
    while (len < F && inputPosition_ < inputSize_) ring_[r + len++] = input_[inputPosition_++];
    if (len == 0) return;
    // The first bytes may match runs of zeros in the pre-filled ring.
    for (int i = 1; i <= F; ++i) InsertNode(r - i);
    // Inserted last, so that the match fields describe r when the loop begins.
    InsertNode(r);

    auto flushGroup = [&]() {
        std::memcpy(output_ + outputPosition_, group, static_cast<std::size_t>(groupLength));
        outputPosition_ += groupLength;
        packedLength_ += static_cast<std::uint32_t>(groupLength);
        group[0] = 0;
        groupLength = 1;
        mask = 1;
    };

    do {
        // Near the end of the input the ring still holds old bytes behind the last len ones, and a
        // match may not run into them.
        if (matchLength_ > len) matchLength_ = len;
        if (matchLength_ <= LZSS_THRESHOLD) {
            matchLength_ = 1;
            group[0] = static_cast<unsigned char>(group[0] | mask);
            group[groupLength++] = ring_[r];
        } else {
            // Twelve bits of position and four of length: position 0xFEE with length 18 gives
            // 0xEE, then 0xF0 | 15 = 0xFF.
            group[groupLength++] = static_cast<unsigned char>(matchPosition_ & 0xFF);
            group[groupLength++] =
                static_cast<unsigned char>(((matchPosition_ >> 4) & 0xF0) | (matchLength_ - (LZSS_THRESHOLD + 1)));
        }
        mask <<= 1;
        if (mask > 0x80) flushGroup();

        const int last = matchLength_;
        int i = 0;
        for (; i < last && inputPosition_ < inputSize_; ++i) {
            const unsigned char c = input_[inputPosition_++];
            // s runs 18 places ahead of r, around the ring. Its old string must leave the tree
            // before its first byte changes, or the tree's order would break.
            DeleteNode(s);
            ring_[s] = c;
            // The first 17 bytes are repeated behind the ring, so comparisons need no wrap-around.
            if (s < F - 1) ring_[s + N] = c;
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            InsertNode(r);
        }
        // With the input used up, the window shrinks by one for each byte coded, and the outer
        // loop ends when len reaches 0.
        for (; i < last; ++i) {
            DeleteNode(s);
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            if (--len != 0) InsertNode(r);
        }
    } while (len > 0);
    if (groupLength > 1) flushGroup();
}

std::uint32_t PackedFile::EncodeBlock(const unsigned char* data, int size, unsigned char* out)
{
    input_ = data;
    inputSize_ = data == nullptr ? 0 : std::max(size, 0);
    inputPosition_ = 0;
    output_ = out;
    Encode();
    input_ = nullptr;
    output_ = nullptr;
    return packedLength_;
}

int PackedFile::Write(const char* folder, const std::string& name, const void* data, int size)
{
    // The longest name is 259 bytes, which leaves one for the NUL in the zeroed header field.
    if (name.empty() || name.size() >= PACKED_NAME_SIZE) return 0;
    if (size < 0 || (size > 0 && data == nullptr)) return 0;

    // 2 x size always suffices: the worst case is size + size / 8 rounded up.
    const std::size_t room = 2 * static_cast<std::size_t>(size);
    unsigned char* packed = new (std::nothrow) unsigned char[room];
    if (packed == nullptr) return 0;
    EncodeBlock(static_cast<const unsigned char*>(data), size, packed);

    std::memset(&header_, 0, sizeof(header_));
    std::memcpy(header_.name, name.data(), name.size());
    header_.unpackedSize = static_cast<std::uint32_t>(size);
    header_.packedSize = packedLength_;

    const FilePiece pieces[] = {{&header_, sizeof(header_)}, {packed, packedLength_}};
    const bool written = WriteFileReplacing(JoinPath(folder, name), pieces, 2);
    delete[] packed;
    return written ? 1 : 0;
}

unsigned char* PackedFile::Read(const char* folder, const std::string& name, int* fileSize, int* decodedSize)
{
    if (name.empty()) return nullptr;
    return ReadPath(JoinPath(folder, name), fileSize, decodedSize);
}

unsigned char* PackedFile::ReadPath(const std::string& path, int* fileSize, int* decodedSize)
{
    if (path.empty()) return nullptr;
    FileBytes file;
    if (!ReadFileBytes(path, INT_MAX, &file)) return nullptr;

    unsigned char* result = UnpackPackedFile(file.bytes.get(), file.size, decodedSize);
    if (result == nullptr) return nullptr;
    if (fileSize != nullptr) *fileSize = static_cast<int>(file.size);
    return result;
}

int PackedFile::ReadPrefix(const char* folder, const std::string& name, unsigned char* out, int length)
{
    if (name.empty() || out == nullptr || length < 0) return -1;
    // Literals only, the longest a stream can be for so many bytes: a flag
    // byte in front of every eight.
    const auto wanted = static_cast<std::size_t>(length);
    // For 20 bytes this is 20 + 2 + 1 = 23: twenty literals and three flag bytes.
    const std::size_t streamNeeded = wanted + wanted / 8 + 1;
    FileBytes file;
    std::uint64_t fullSize = 0;
    if (!ReadFilePrefix(JoinPath(folder, name), PACKED_HEADER_SIZE + streamNeeded, &file, &fullSize)) return -1;
    if (file.size < PACKED_HEADER_SIZE) return 0;

    PackedFileHeader stored;
    std::memcpy(&stored, file.bytes.get(), sizeof(stored));
    // Capped by the whole file's length, not by the part read here, so a long stream is not taken
    // for a short one. Only streamHere is bound to the bytes in memory.
    const std::uint64_t packed = std::min<std::uint64_t>(stored.packedSize, fullSize - PACKED_HEADER_SIZE);
    const std::uint64_t decodedLength = std::min<std::uint64_t>(stored.unpackedSize, LzssMaxOutput(packed));
    const auto outSize = static_cast<std::size_t>(std::min<std::uint64_t>(decodedLength, wanted));
    const auto streamHere = static_cast<std::size_t>(std::min<std::uint64_t>(packed, file.size - PACKED_HEADER_SIZE));
    return static_cast<int>(DecodeLzss(file.bytes.get() + PACKED_HEADER_SIZE, streamHere, out, outSize));
}
