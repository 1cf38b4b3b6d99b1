// Small helpers for byte-level fixtures: hex strings, little-endian fields,
// raw files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// "00 DC FF" -> {0x00, 0xDC, 0xFF}; spaces are ignored.
Bytes Hex(const std::string& text);
std::string ToHex(const Bytes& bytes);

void PutU32(Bytes& bytes, std::size_t offset, std::uint32_t value);
std::uint32_t GetU32(const Bytes& bytes, std::size_t offset);

void WriteRawFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadRawFile(const std::filesystem::path& path);

// A packed file laid out by hand: header with the given sizes, then the stream.
Bytes PackedFileBytes(const std::string& name, std::uint32_t unpackedSize, std::uint32_t packedSize,
                      const Bytes& stream);
