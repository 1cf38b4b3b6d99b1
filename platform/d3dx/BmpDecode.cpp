// BMP by hand: 1, 4, 8, 16, 24 and 32 bits, bit fields, and the run-length
// coded 8-bit and 4-bit kinds.
#include <algorithm>
#include <vector>

#include "platform/d3dx/ImageFormats.h"

namespace d3dx_internal {

namespace {

// Turns a BMP held in memory into 0xAARRGGBB pixels, top row first. ReadBmp has BmpHeader check
// the headers and fill a BmpLayout, which DecodeRows (plain rows) or DecodeRuns (run-length data)
// then only reads. For plain rows the header check proves that the whole pixel area lies inside
// the file, so DecodeRows and BmpPixel carry no bounds checks of their own. DecodeRuns cannot know
// its length beforehand and checks at every step. BmpHeader must therefore succeed before either
// decoder runs.
constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_RLE8 = 1;
constexpr std::uint32_t BI_RLE4 = 2;
constexpr std::uint32_t BI_BITFIELDS = 3;

// Numbers are little-endian and put together byte by byte, so neither the host's byte order nor
// the alignment of p matters. The caller makes sure the bytes are there.
std::uint32_t U16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct BmpLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool topDown = false;
    std::uint32_t bits = 0;
    std::uint32_t compression = BI_RGB;
    std::uint64_t dataOffset = 0;
    // Bytes from one stored row to the next; stays 0 for run-length pictures, whose rows have no
    // fixed length.
    std::uint64_t stride = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    std::vector<std::uint32_t> palette;
};

bool IsRunLength(const BmpLayout& b) { return b.compression == BI_RLE8 || b.compression == BI_RLE4; }

bool CompressionAllowed(std::uint32_t compression, std::uint32_t bits, bool topDown)
{
    switch (compression) {
    case BI_RGB: return true;
    case BI_BITFIELDS: return bits == 16 || bits == 32;
    case BI_RLE8: return bits == 8 && !topDown;  // run-length pictures are stored bottom row first
    case BI_RLE4: return bits == 4 && !topDown;
    default: return false;
    }
}

bool BmpHeader(const std::uint8_t* p, std::size_t size, BmpLayout* b)
{
    // 14 bytes of file header and the 12 of the shortest info header: the reads up to p + 25 need
    // no further check.
    if (size < 26) return false;
    b->dataOffset = U32(p + 10);
    const std::uint32_t headerSize = U32(p + 14);
    std::int64_t height = 0;
    std::uint32_t coloursUsed = 0;
    std::size_t entrySize = 4;
    // This short header has unsigned 16-bit sizes and no compression or colour count, so such a
    // picture is never top-down and keeps BI_RGB. Its palette entries have no fourth byte.
    if (headerSize == 12) {
        b->width = U16(p + 18);
        height = U16(p + 20);
        b->bits = U16(p + 24);
        entrySize = 3;
    } else if (headerSize >= 40 && size >= 54) {
        b->width = U32(p + 18);
        // The sign gives the row order. Held in 64 bits, even the lowest 32-bit value can be
        // negated below without overflow.
        height = static_cast<std::int32_t>(U32(p + 22));
        b->bits = U16(p + 28);
        b->compression = U32(p + 30);
        coloursUsed = U32(p + 46);
    } else {
        return false;
    }
    if (static_cast<std::int32_t>(b->width) <= 0 || height == 0) return false;
    b->topDown = height < 0;
    b->height = static_cast<std::uint32_t>(height < 0 ? -height : height);
    if (!SizeAllowed(b->width, b->height)) return false;
    const std::uint32_t bits = b->bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (!CompressionAllowed(b->compression, bits, b->topDown)) return false;
    // Default fields, 5-5-5 or 8-8-8, which BI_BITFIELDS replaces below. The alpha mask stays 0,
    // which BmpPixel takes as opaque.
    if (bits == 16) {
        b->masks[0] = 0x7C00, b->masks[1] = 0x03E0, b->masks[2] = 0x001F;
    } else if (bits == 32) {
        b->masks[0] = 0x00FF0000, b->masks[1] = 0x0000FF00, b->masks[2] = 0x000000FF;
    }
    if (b->compression == BI_BITFIELDS) {
        // The masks follow a 40-byte header, or lie inside a longer one.
        const std::uint64_t at = 14 + 40;
        if (at + 12 > size) return false;
        for (int i = 0; i < 3; ++i) b->masks[i] = U32(p + at + 4 * i);
        if (headerSize >= 56 && at + 16 <= size) b->masks[3] = U32(p + at + 12);
    }
    if (bits <= 8) {
        // A count of 0 means the full palette: 16 entries at 4 bits. Larger counts are cut to 256,
        // as far as an 8-bit index reaches.
        const std::uint64_t entries = coloursUsed != 0 ? std::min<std::uint64_t>(coloursUsed, 256) : (1u << bits);
        const std::uint64_t at = 14 + static_cast<std::uint64_t>(headerSize);
        if (at + entries * entrySize > size) return false;
        for (std::uint64_t i = 0; i < entries; ++i) {
            const std::uint8_t* e = p + at + i * entrySize;
            // Entries lie as blue, green, red; a fourth byte is ignored and alpha is set to 255.
            b->palette.push_back(0xFF000000u | (static_cast<std::uint32_t>(e[2]) << 16) |
                                 (static_cast<std::uint32_t>(e[1]) << 8) | e[0]);
        }
    }
    // Keeps size - dataOffset from wrapping, both below and at the start of DecodeRuns.
    if (b->dataOffset > size) return false;
    if (IsRunLength(*b)) return true;  // the runs are checked as they are read
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 * 4 = 16
    // bytes.
    b->stride = (static_cast<std::uint64_t>(b->width) * bits + 31) / 32 * 4;
    return b->stride * b->height <= size - b->dataOffset;
}

// Takes out the masked field and scales it to 0..255, rounding to nearest. With mask 0x7C00 the
// shift is 10 and max 31, so a field of 16 gives (4080 + 15) / 31 = 132. The product is 64-bit
// because a wide mask times 255 overflows 32 bits.
std::uint32_t Channel(std::uint32_t value, std::uint32_t mask)
{
    // Without a set bit the loop below would shift past the width of the mask.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const std::uint32_t max = mask >> shift;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>((value & mask) >> shift) * 255 + max / 2) / max);
}

// A palette may hold fewer entries than the pixels can name; an index beyond it is opaque black.
std::uint32_t PaletteColour(const BmpLayout& b, std::uint32_t index)
{
    return index < b.palette.size() ? b.palette[index] : 0xFF000000u;
}

std::uint32_t BmpPixel(const BmpLayout& b, const std::uint8_t* row, std::uint32_t x)
{
    if (b.bits <= 8) {
        const std::uint32_t perByte = 8 / b.bits;
        const std::uint32_t byte = row[x / perByte];
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 3 reads row[1] with shift 0,
        // the low half.
        const std::uint32_t shift = (perByte - 1 - x % perByte) * b.bits;
        return PaletteColour(b, (byte >> shift) & ((1u << b.bits) - 1));
    }
    if (b.bits == 24) {
        const std::uint8_t* q = row + 3 * static_cast<std::size_t>(x);
        return 0xFF000000u | (static_cast<std::uint32_t>(q[2]) << 16) | (static_cast<std::uint32_t>(q[1]) << 8) | q[0];
    }
    const std::uint32_t v = b.bits == 16 ? U16(row + 2 * static_cast<std::size_t>(x)) : U32(row + 4 * static_cast<std::size_t>(x));
    const std::uint32_t a = b.masks[3] != 0 ? Channel(v, b.masks[3]) : 0xFF;
    return (a << 24) | (Channel(v, b.masks[0]) << 16) | (Channel(v, b.masks[1]) << 8) | Channel(v, b.masks[2]);
}

void DecodeRows(const std::uint8_t* p, const BmpLayout& b, DecodedImage* out)
{
    for (std::uint32_t y = 0; y < b.height; ++y) {
        // Rows are stored bottom row first unless the height was negative.
        const std::uint32_t stored = b.topDown ? y : b.height - 1 - y;
        // In a bottom-up picture of 3 rows, y = 0 reads from dataOffset + 2 * stride.
        const std::uint8_t* row = p + b.dataOffset + stored * b.stride;
        std::uint32_t* to = out->pixels.data() + static_cast<std::size_t>(y) * b.width;
        for (std::uint32_t x = 0; x < b.width; ++x) to[x] = BmpPixel(b, row, x);
    }
}

// Run-length coded pixels: runs of one index (RLE4: two alternating),
// literal stretches, end of row, end of picture and a skip right and up.
// Pixels no run reaches stay transparent black. Some writers code each row
// with its padding, so a run or stretch may reach past the row's end: the
// pixels past it are dropped. A skip past the picture's edge, a run above
// its top or data that ends before the end marker stop the decoding there:
// the picture so far, the rest transparent black.
void DecodeRuns(const std::uint8_t* p, std::size_t size, const BmpLayout& b, DecodedImage* out)
{
    const bool four = b.compression == BI_RLE4;
    std::size_t at = static_cast<std::size_t>(b.dataOffset);
    std::uint32_t x = 0;
    std::uint32_t line = 0;  // stored row: 0 is the bottom of the picture
    auto put = [&](std::uint32_t index) {
        out->pixels[static_cast<std::size_t>(b.height - 1 - line) * b.width + x++] = PaletteColour(b, index);
    };
    while (size - at >= 2) {
        const std::uint32_t count = p[at];
        const std::uint32_t value = p[at + 1];
        at += 2;
        if (count > 0) {
            if (line >= b.height) return;
            const std::uint32_t inside = std::min(count, b.width - x);
            for (std::uint32_t k = 0; k < inside; ++k) put(four ? (k % 2 == 0 ? value >> 4 : value & 0x0F) : value);
            continue;
        }
        if (value == 0) {  // end of row
            if (line >= b.height) return;
            x = 0;
            ++line;
        } else if (value == 1) {  // end of picture
            return;
        } else if (value == 2) {  // skip right and up
            if (size - at < 2) return;
            const std::uint32_t right = p[at];
            const std::uint32_t up = p[at + 1];
            at += 2;
            if (right > b.width - x || up > b.height - line || (up == b.height - line && right > 0)) return;
            x += right;
            line += up;
        } else {  // a literal stretch of `value` pixels, padded to a 16-bit boundary
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            const std::size_t padded = (bytes + 1) / 2 * 2;
            if (line >= b.height || size - at < bytes) return;
            const std::uint32_t inside = std::min(value, b.width - x);
            for (std::uint32_t k = 0; k < inside; ++k) {
                const std::uint32_t byte = p[at + (four ? k / 2 : k)];
                put(four ? (k % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte);
            }
            at += std::min(padded, size - at);
        }
    }
}

}  // namespace

bool IsBmp(const std::uint8_t* p, std::size_t size) { return size >= 2 && p[0] == 'B' && p[1] == 'M'; }

bool ReadBmp(const std::uint8_t* p, std::size_t size, DecodedImage* out, bool decode)
{
    BmpLayout b;
    if (!BmpHeader(p, size, &b)) return false;
    out->width = b.width;
    out->height = b.height;
    out->format = D3DXIFF_BMP;
    if (!decode) return true;
    // The zeros matter to DecodeRuns, which leaves pixels no run reaches as they are. It reports
    // no failure, so a run-length picture that breaks off still returns true.
    out->pixels.assign(static_cast<std::size_t>(b.width) * b.height, 0u);
    if (IsRunLength(b)) {
        DecodeRuns(p, size, b, out);
    } else {
        DecodeRows(p, b, out);
    }
    return true;
}

}  // namespace d3dx_internal
