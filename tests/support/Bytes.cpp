/*
 * Converts byte vectors to and from hex text and files, and reads or writes 32-bit fields in them,
 * low byte first. PackedFileBytes builds on this: it fills a fixed header, sets the two sizes with
 * PutU32 and appends the stream.
 */
#include "tests/support/Bytes.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

Bytes Hex(const std::string& text)
{
    Bytes out;
    // Holds the first digit of a pair, or -1 when none is waiting. Skipped characters leave it
    // alone, so "D C" still gives 0xDC.
    int high = -1;
    for (char ch : text) {
        int v = -1;
        if (ch >= '0' && ch <= '9') v = ch - '0';
        else if (ch >= 'a' && ch <= 'f') v = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F') v = ch - 'A' + 10;
        else continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<unsigned char>(high << 4 | v));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("odd number of hex digits");
    return out;
}

std::string ToHex(const Bytes& bytes)
{
    std::string out;
    char piece[4];
    for (unsigned char b : bytes) {
        // The longest piece, a space and two digits with the terminator, fills the four chars
        // exactly.
        std::snprintf(piece, sizeof(piece), out.empty() ? "%02X" : " %02X", b);
        out += piece;
    }
    return out;
}

void PutU32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    // Grows the vector with zeros when the field reaches past the end, and never shortens it.
    if (bytes.size() < offset + 4) bytes.resize(offset + 4);
    for (int k = 0; k < 4; ++k) bytes[offset + k] = static_cast<unsigned char>(value >> (8 * k));
}

std::uint32_t GetU32(const Bytes& bytes, std::size_t offset)
{
    std::uint32_t v = 0;
    // Unlike PutU32 this does not grow: at() throws when the field runs past the end.
    for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(bytes.at(offset + k)) << (8 * k);
    return v;
}

void WriteRawFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

Bytes ReadRawFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes PackedFileBytes(const std::string& name, std::uint32_t unpackedSize, std::uint32_t packedSize,
                      const Bytes& stream)
{
    Bytes file(296, 0);
    // The name gets at most 259 of the 260 bytes before the first size, so a zero always ends it.
    for (std::size_t k = 0; k < name.size() && k < 259; ++k) file[k] = static_cast<unsigned char>(name[k]);
    PutU32(file, 260, unpackedSize);
    PutU32(file, 264, packedSize);
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}
