// The LZSS coding of the packed files, the archive entries and the resources
// inside animations: a 4096-byte ring that starts zero-filled, write position
// 4078, groups of one flag byte (least significant bit first) and eight items,
// a literal byte for flag 1, a two-byte match of 3..18 bytes for flag 0.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int LZSS_RING_SIZE = 4096;
constexpr int LZSS_MAX_MATCH = 18;
constexpr int LZSS_THRESHOLD = 2;  // matches this short are sent as literals
constexpr int LZSS_START = LZSS_RING_SIZE - LZSS_MAX_MATCH;

// The most bytes a stream of streamSize bytes can decode to (eight 18-byte
// matches for every 17 stream bytes). A size above it cannot be produced.
std::uint64_t LzssMaxOutput(std::uint64_t streamSize);

// Decodes src[0..srcSize) into out[0..outSize) and returns the bytes produced.
// Stops at the end of the stream, when the output is full, or at a match cut
// in half. Bytes of out past the result may hold scraps of the last match:
// callers that keep the whole buffer clear them.
std::size_t DecodeLzss(const unsigned char* src, std::size_t srcSize, unsigned char* out, std::size_t outSize);

// The one rule for a stream that may be shorter than it claims: decodes what
// is there into a new buffer (delete[]) of the stated unpackedSize, capped by
// what the stream can produce and by INT_MAX, with the rest zero-filled (and
// one zero byte past the end). Only the sourceAvailable bytes actually there
// are read. decodedSize, if given, receives the bytes the stream produced and
// size the buffer's length (unpackedSize when the stream is whole); the caller
// decides what a short result means. Null only when memory runs out.
// Keeps no state outside its own frame: safe on any thread.
unsigned char* UnpackLzss(const unsigned char* source, std::uint32_t unpackedSize, std::uint32_t packedSize,
                          std::size_t sourceAvailable, int* decodedSize = nullptr, int* size = nullptr);
