/*
 * Turns named byte blocks into a single archive buffer and can write it to disk. Add checks and
 * converts the names, Bytes lays out the directory and packs each block behind it, and Write hands
 * that buffer to the file layer. PackLzss also stands alone for other writers that need the same
 * stream.
 */
#include "tools/writers/ArchiveWriter.h"

#include <cstdint>
#include <cstring>

#include "engine/files/FileBytes.h"
#include "engine/files/PackedFile.h"
#include "engine/files/ResourceLoader.h"
#include "platform/cp932/Cp932.h"

namespace {

void PutU32(std::vector<unsigned char>& out, std::size_t offset, std::uint32_t value)
{
    for (int k = 0; k < 4; ++k) out[offset + k] = static_cast<unsigned char>(value >> (8 * k));
}

}  // namespace

std::vector<unsigned char> PackLzss(const std::vector<unsigned char>& bytes)
{
    // A stream with one flag bit per literal byte grows by an eighth at worst, plus a part-filled
    // flag byte: 16 input bytes get 19 bytes of room. The buffer is then cut to the length the
    // encoder reports.
    std::vector<unsigned char> packed(bytes.size() + bytes.size() / 8 + 1);
    const std::uint32_t n =
        PackedFile::Instance()->EncodeBlock(bytes.data(), static_cast<int>(bytes.size()), packed.data());
    packed.resize(n);
    return packed;
}

bool ArchiveBuilder::Add(const std::string& utf8Name, std::vector<unsigned char> bytes)
{
    std::string name;
    // Only empty, unconvertible and overlong names are refused; a name added twice gives two
    // entries.
    if (utf8Name.empty() || !Utf8ToCp932(utf8Name, &name) || name.size() >= ARCHIVE_NAME_SIZE) return false;
    entries_.push_back({std::move(name), std::move(bytes)});
    return true;
}

std::vector<unsigned char> ArchiveBuilder::Bytes() const
{
    const std::size_t directoryEnd = ARCHIVE_HEADER_SIZE + entries_.size() * ARCHIVE_ENTRY_SIZE;
    // The directory starts out filled with unread_, so whatever is not overwritten below keeps
    // that value.
    std::vector<unsigned char> out(directoryEnd, unread_);
    PutU32(out, 0, static_cast<std::uint32_t>(entries_.size()));
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        const Entry& entry = entries_[k];
        const std::size_t at = ARCHIVE_HEADER_SIZE + k * ARCHIVE_ENTRY_SIZE;
        std::memset(out.data() + at, 0, ARCHIVE_NAME_SIZE);
        std::memcpy(out.data() + at, entry.name.data(), entry.name.size());
        // The offset counts from the archive's start and must be taken before the data header is
        // appended. The first entry's equals directoryEnd.
        PutU32(out, at + ARCHIVE_OFFSET_FIELD, static_cast<std::uint32_t>(out.size()));

        const std::vector<unsigned char> packed = PackLzss(entry.bytes);
        const std::size_t data = out.size();
        out.resize(data + ARCHIVE_DATA_HEADER_SIZE, unread_);
        PutU32(out, data + ARCHIVE_UNPACKED_FIELD, static_cast<std::uint32_t>(entry.bytes.size()));
        PutU32(out, data + ARCHIVE_PACKED_FIELD, static_cast<std::uint32_t>(packed.size()));
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

int ArchiveBuilder::Write(const std::string& path) const
{
    const std::vector<unsigned char> bytes = Bytes();
    const FilePiece piece{bytes.data(), bytes.size()};
    return WriteFileReplacing(path, &piece, 1) ? 1 : 0;
}
