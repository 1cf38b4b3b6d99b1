#include "engine/files/Lzss.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t GROUP_STREAM_MAX = 17;                     // flag byte and eight matches
constexpr std::size_t GROUP_OUTPUT_MAX = 8 * LZSS_MAX_MATCH;     // what they produce

// The output doubles as the ring: ring position p, seen from output index o,
// is the byte written d = (write position - p) mod 4096 bytes earlier (4096
// when that is 0); before the first 4096 bytes it may be a byte never
// written, which reads as zero.
inline std::size_t MatchDistance(std::size_t o, unsigned position)
{
    const unsigned writePosition = static_cast<unsigned>((LZSS_START + o) & (LZSS_RING_SIZE - 1));
    const unsigned d = (writePosition - position) & (LZSS_RING_SIZE - 1);
    return d == 0 ? LZSS_RING_SIZE : d;
}

// Copies a match byte by byte (it may overlap what it produces), reading
// zeros before the start of the output; at most room bytes.
inline std::size_t CopyMatchChecked(unsigned char* out, std::size_t o, std::size_t d, std::size_t length,
                                    std::size_t room)
{
    const std::size_t n = std::min(length, room);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t pos = o + k;
        out[pos] = pos >= d ? out[pos - d] : 0;
    }
    return n;
}

// The same with 18 bytes of room and a source inside the output. May write
// past the match's end (within the 18 bytes); later output overwrites that.
inline void CopyMatchFast(unsigned char* out, std::size_t o, std::size_t d, std::size_t length)
{
    unsigned char* to = out + o;
    const unsigned char* from = to - d;
    if (d >= LZSS_MAX_MATCH) {
        std::memcpy(to, from, LZSS_MAX_MATCH);
    } else if (d == 1) {
        std::memset(to, *from, LZSS_MAX_MATCH);
    } else {
        for (std::size_t k = 0; k < length; ++k) to[k] = from[k];
    }
}

}  // namespace

std::uint64_t LzssMaxOutput(std::uint64_t streamSize)
{
    const std::uint64_t groups = streamSize / GROUP_STREAM_MAX;
    const std::uint64_t rest = streamSize % GROUP_STREAM_MAX;
    std::uint64_t most = groups * GROUP_OUTPUT_MAX;
    if (rest > 1) most += (rest - 1) / 2 * LZSS_MAX_MATCH + (rest - 1) % 2;
    return most;
}

std::size_t DecodeLzss(const unsigned char* src, std::size_t srcSize, unsigned char* out, std::size_t outSize)
{
    std::size_t i = 0;
    std::size_t o = 0;
    while (i < srcSize && o < outSize) {
        unsigned flags = src[i++];
        if (srcSize - i >= GROUP_STREAM_MAX - 1 && outSize - o >= GROUP_OUTPUT_MAX) {
            // A whole group fits in both buffers: no bounds checks per item.
            if (flags == 0xFF) {  // eight literals
                std::memcpy(out + o, src + i, 8);
                i += 8;
                o += 8;
                continue;
            }
            for (int item = 0; item < 8; ++item, flags >>= 1) {
                if (flags & 1) {
                    out[o++] = src[i++];
                    continue;
                }
                const unsigned b0 = src[i];
                const unsigned b1 = src[i + 1];
                i += 2;
                const unsigned position = b0 | ((b1 & 0xF0u) << 4);
                const std::size_t length = (b1 & 0x0Fu) + LZSS_THRESHOLD + 1;
                const std::size_t d = MatchDistance(o, position);
                if (o >= d) {
                    CopyMatchFast(out, o, d, length);
                } else {
                    CopyMatchChecked(out, o, d, length, length);
                }
                o += length;
            }
            continue;
        }
        for (int item = 0; item < 8; ++item, flags >>= 1) {
            if (o >= outSize || i >= srcSize) return o;
            if (flags & 1) {
                out[o++] = src[i++];
                continue;
            }
            if (srcSize - i < 2) return o;  // a match cut in half is dropped
            const unsigned b0 = src[i];
            const unsigned b1 = src[i + 1];
            i += 2;
            const unsigned position = b0 | ((b1 & 0xF0u) << 4);
            const std::size_t length = (b1 & 0x0Fu) + LZSS_THRESHOLD + 1;
            o += CopyMatchChecked(out, o, MatchDistance(o, position), length, outSize - o);
        }
    }
    return o;
}

unsigned char* UnpackLzss(const unsigned char* source, std::uint32_t unpackedSize, std::uint32_t packedSize,
                          std::size_t sourceAvailable, int* decodedSize, int* size)
{
    const std::size_t streamSize = source == nullptr ? 0 : std::min<std::size_t>(packedSize, sourceAvailable);
    // No more room than the stream can fill, so a damaged size asks for no
    // huge buffer; and no more than an int can report.
    const std::size_t length = static_cast<std::size_t>(
        std::min({std::uint64_t{unpackedSize}, LzssMaxOutput(streamSize), std::uint64_t{INT_MAX}}));
    unsigned char* result = new (std::nothrow) unsigned char[length + 1];
    if (result == nullptr) return nullptr;
    const std::size_t produced = streamSize == 0 ? 0 : DecodeLzss(source, streamSize, result, length);
    std::memset(result + produced, 0, length + 1 - produced);
    if (decodedSize != nullptr) *decodedSize = static_cast<int>(produced);
    if (size != nullptr) *size = static_cast<int>(length);
    return result;
}
