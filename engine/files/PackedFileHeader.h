// The 296-byte header in front of every packed file (save, replays, world
// maps); the LZSS stream follows at byte 296. Little-endian, no magic number:
// readers use only the two sizes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

constexpr std::size_t PACKED_NAME_SIZE = 260;

struct PackedFileHeader {
    char name[PACKED_NAME_SIZE];  // file name as the writer was given it, NUL-terminated
    std::uint32_t unpackedSize;
    std::uint32_t packedSize;  // stream bytes after the header
    std::uint8_t zero[24];
    std::uint32_t unused;  // ignored by readers; written as 0
};
static_assert(sizeof(PackedFileHeader) == 296);
static_assert(offsetof(PackedFileHeader, unpackedSize) == 260);
static_assert(offsetof(PackedFileHeader, packedSize) == 264);
static_assert(std::endian::native == std::endian::little, "the game's files are read as they lie in memory");

constexpr std::size_t PACKED_HEADER_SIZE = sizeof(PackedFileHeader);
