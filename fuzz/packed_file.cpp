// Packed files from any bytes: the decoder must stay inside its buffers and
// never produce more than the header's unpacked size; the encoder must give
// back what it was given.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/files/PackedFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int decoded = -1;
    std::unique_ptr<unsigned char[]> out(UnpackPackedFile(data, size, &decoded));
    if (!out || decoded < 0) __builtin_trap();
    if (size >= PACKED_HEADER_SIZE) {
        std::uint32_t unpacked = 0;
        std::memcpy(&unpacked, data + 260, 4);
        if (static_cast<std::uint32_t>(decoded) > unpacked) __builtin_trap();
    } else if (decoded != 0) {
        __builtin_trap();
    }
    unsigned sum = 0;
    for (int k = 0; k < decoded; ++k) sum += out[k];
    if (out[decoded] != 0) __builtin_trap();  // the tail after the decoded bytes is zero

    // The raw bytes as a stream, with a size from the first bytes.
    if (size >= 4) {
        std::uint32_t unpacked = 0;
        std::memcpy(&unpacked, data, 4);
        int produced = -1;
        std::unique_ptr<unsigned char[]> raw(UnpackLzss(data + 4, unpacked % (1u << 20), static_cast<std::uint32_t>(size),
                                                        size - 4, &produced));
        if (raw && (produced < 0 || static_cast<std::uint32_t>(produced) > unpacked % (1u << 20))) __builtin_trap();
    }

    // Encode and decode again.
    std::vector<unsigned char> packed(size + size / 8 + 1);
    const std::uint32_t n = PackedFile::Instance()->EncodeBlock(data, static_cast<int>(size), packed.data());
    if (n > size + (size + 7) / 8) __builtin_trap();
    std::unique_ptr<unsigned char[]> back(UnpackLzss(packed.data(), static_cast<std::uint32_t>(size), n, n, &decoded));
    if (!back || decoded != static_cast<int>(size) || (size != 0 && std::memcmp(back.get(), data, size) != 0)) {
        __builtin_trap();
    }
    return sum == 0xFFFFFFFFu ? 1 : 0;
}
