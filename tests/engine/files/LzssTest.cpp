// The LZSS coding: decoder and encoder vectors worked out by hand, round trips
// over classes of input, and the limits a damaged stream runs into.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "engine/files/Lzss.h"
#include "engine/files/PackedFile.h"
#include "tests/support/Bytes.h"

namespace {

// These tests run byte streams through UnpackLzss and PackedFile's EncodeBlock and compare the
// results with vectors in hex. Decoder tests feed in streams directly, including cut ones, and
// check the buffer, its size and the decoded count separately, because the buffer may be longer
// than what was decoded. Encoder tests fix the exact bytes chosen, and the round trips then join
// both directions through the Encode and Decode helpers. Decode copies the full unpacked size
// without looking at the count, so it suits complete streams. The encoder is a shared singleton,
// which is why one test checks that earlier input leaves no trace.
Bytes Decode(const Bytes& stream, std::size_t unpacked)
{
    int decoded = -1;
    std::unique_ptr<unsigned char[]> out(
        UnpackLzss(stream.data(), static_cast<std::uint32_t>(unpacked), static_cast<std::uint32_t>(stream.size()),
                   stream.size(), &decoded));
    EXPECT_NE(out, nullptr);
    if (!out) return {};
    return Bytes(out.get(), out.get() + unpacked);
}

Bytes Encode(const Bytes& input)
{
    // Room for the worst case, where nothing matches and every eight literals cost one flag byte.
    // Nine bytes need 9 + 2 = 11, and the formula gives 9 + 1 + 1 = 11.
    Bytes out(input.size() + input.size() / 8 + 1);
    const std::uint32_t n =
        PackedFile::Instance()->EncodeBlock(input.data(), static_cast<int>(input.size()), out.data());
    out.resize(n);
    return out;
}

Bytes Repeat(unsigned char value, std::size_t count) { return Bytes(count, value); }

// The expected bytes cover the whole requested size, zero tail included, while decoded counts just
// the bytes the stream really produced.
struct DecodeCase {
    const char* what;
    const char* stream;
    std::size_t unpacked;
    Bytes expected;
    int decoded;
};

TEST(Lzss, DecodesVectors)
{
    // Nineteen literals fill ring positions 4078 to 4095 and then 0. The match FE F0 starts at
    // 4094 and is 3 long, so it reads 51 52 53 across the ring's end.
    Bytes wrap = Hex("41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 51 52 53");
    Bytes shortTail = Hex("61 61 61 61");
    shortTail.resize(10, 0);
    // The stream ends after the first of the match's two bytes, so the literal is all that counts
    // as decoded.
    Bytes literalThenZeros = Repeat(0, 18);
    literalThenZeros[0] = 0x61;
    // 24 literals, then eight 3-byte matches of the first three, then the
    // stream ends: a whole group decoded at once must leave no scraps in the tail.
    std::string groups = "FF 41 42 43 44 45 46 47 48 FF 49 4A 4B 4C 4D 4E 4F 50 FF 51 52 53 54 55 56 57 58 00";
    Bytes scraps = Hex("41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56 57 58");
    for (int k = 0; k < 8; ++k) {
        // EE F0 points at position 4078, where the first literal went, with length 3. Eight of
        // them use up the eight clear bits of the flag byte 00.
        groups += " EE F0";
        scraps.insert(scraps.end(), {0x41, 0x42, 0x43});
    }
    // 24 literals and 8 x 3 matched bytes make the 48 decoded bytes; the other 152 must be zero.
    scraps.resize(200, 0);
    // Flag bits are read from the lowest up, 1 for a literal and 0 for a match. A match is two
    // bytes: the first and the high half of the second give the ring position, the low half is the
    // length less 3. DC FF is thus position 0xFDC = 4060 and length 15 + 3 = 18. The ring holds
    // 4096 bytes, starts as zeros and is first written at 4078, so a match may refer to bytes no
    // literal has set.
    const DecodeCase cases[] = {
        {"empty stream", "", 0, {}, 0},
        {"match into the zero ring", "00 DC FF", 18, Repeat(0, 18), 18},
        {"output full mid-match", "00 DC FF", 5, Repeat(0, 5), 5},
        {"overlap at write position - 1", "01 61 EE F0", 4, Repeat(0x61, 4), 4},
        {"overlap, length 18", "01 61 EE FF", 19, Repeat(0x61, 19), 19},
        {"match of ring bytes never written", "00 00 00", 3, Repeat(0, 3), 3},
        {"match cut in half", "01 61 00", 18, literalThenZeros, 1},
        {"flag byte with no items", "FF 41 42 43 44 45 46 47 48 00", 9, Hex("41 42 43 44 45 46 47 48 00"), 8},
        {"literals across groups, match wraps 4094..0", "FF 41 42 43 44 45 46 47 48 FF 49 4A 4B 4C 4D 4E 4F 50 07 51 52 53 FE F0",
         22, wrap, 22},
        {"short decode leaves a zero tail", "01 61 EE F0", 10, shortTail, 4},
        {"no scraps of a whole group in the tail", groups.c_str(), 200, scraps, 48},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes stream = Hex(c.stream);
        int decoded = -1;
        std::unique_ptr<unsigned char[]> out(UnpackLzss(stream.data(), static_cast<std::uint32_t>(c.unpacked),
                                                        static_cast<std::uint32_t>(stream.size()), stream.size(),
                                                        &decoded));
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(ToHex(Bytes(out.get(), out.get() + c.unpacked)), ToHex(c.expected));
        EXPECT_EQ(decoded, c.decoded);
    }
}

// Every reader of a stream (packed files, archive entries, resources inside
// animations) goes through UnpackLzss: what is there is decoded, the buffer
// has the stated size capped by what the stream could produce, the rest is
// zero, and the caller is told how much was decoded.
TEST(Lzss, ShortStreamsDecodeWhatIsThereAndZeroFill)
{
    const Bytes eightLiterals = Hex("FF 41 42 43 44 45 46 47 48");
    // The buffer's size is the smaller of the stated size and the most the stream could make. Nine
    // bytes are a flag byte and room for four matches, 4 x 18 = 72, so a stated 100 becomes 72.
    // The stream is likewise read no further than the smaller of the packed size and the bytes
    // there.
    const struct {
        const char* what;
        Bytes stream;
        std::uint32_t unpacked;
        std::uint32_t packed;      // as the header claims
        std::size_t available;     // bytes actually there
        int size;                  // the buffer's length
        const char* data;          // its first decoded bytes
        int decoded;
    } cases[] = {
        {"whole stream", eightLiterals, 8, 9, 9, 8, "41 42 43 44 45 46 47 48", 8},
        {"stated size more than the stream makes", eightLiterals, 100, 9, 9, 72, "41 42 43 44 45 46 47 48 00", 8},
        {"stated size past INT_MAX", eightLiterals, 0xFFFFFFFFu, 9, 9, 72, "41 42 43 44 45 46 47 48 00", 8},
        {"packed size past the bytes there", eightLiterals, 8, 9000, 5, 8, "41 42 43 44 00 00 00 00", 4},
        {"stream shorter than its size", Hex("00 DC FF"), 3408, 3, 3, 18, "00 00 00", 18},
        {"only a flag byte", Hex("FF"), 40, 1, 1, 0, "", 0},
        {"stated size smaller than the stream", eightLiterals, 2, 9, 9, 2, "41 42", 2},
        {"no source at all", {}, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int decoded = -1;
        int size = -1;
        std::unique_ptr<unsigned char[]> out(UnpackLzss(c.stream.empty() ? nullptr : c.stream.data(), c.unpacked,
                                                        c.packed, c.available, &decoded, &size));
        // Even a size of 0 gives a buffer, so a null result cannot be confused with an empty one.
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(decoded, c.decoded);
        const Bytes expected = Hex(c.data);
        EXPECT_EQ(ToHex(Bytes(out.get(), out.get() + expected.size())), ToHex(expected));
        // The loop includes k == size on purpose: the buffer must have one more zero byte after
        // its reported length, even when that length is 0.
        for (int k = decoded; k <= size; ++k) ASSERT_EQ(out[static_cast<std::size_t>(k)], 0) << "at " << k;
    }
}

TEST(Lzss, CapIsWhatTheStreamCanProduce)
{
    // Streams of nothing but 18-byte matches (and a literal where one byte is
    // left over) produce the most a stream of their length can; the cap is
    // exactly that, so a whole stream is never cut.
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 16u, 17u, 18u, 19u, 20u, 34u, 1000u}) {
        SCOPED_TRACE(n);
        Bytes stream;
        while (stream.size() < n) {
            const std::size_t left = n - stream.size();
            // One byte goes to the flags and two to each match, up to eight matches in a group.
            // Since left is at least 1 here, the subtraction cannot wrap.
            const std::size_t matches = std::min<std::size_t>(8, (left - 1) / 2);
            const bool literal = matches < 8 && left - 1 - 2 * matches == 1;
            // The literal comes after the matches, so its flag bit is the one numbered by their
            // count. For n = 4 that is flag 02, one match and one literal, 18 + 1 = 19 bytes. A
            // lone last byte becomes a flag byte with no items and adds nothing.
            stream.push_back(literal ? static_cast<unsigned char>(1u << matches) : 0x00);
            // The low half of 0xDF is 15, which gives the longest match, 18. Which ring bytes it
            // copies does not matter, as just the counts are compared.
            for (std::size_t k = 0; k < matches; ++k) stream.insert(stream.end(), {0x00, 0xDF});
            if (literal) stream.push_back(0x41);
        }
        const std::uint64_t most = LzssMaxOutput(n);
        int decoded = -1;
        int size = -1;
        // Asking for one byte more than the cap makes the cap, not the stated size, decide the
        // buffer's length.
        std::unique_ptr<unsigned char[]> full(UnpackLzss(stream.data(), static_cast<std::uint32_t>(most + 1),
                                                         static_cast<std::uint32_t>(n), n, &decoded, &size));
        ASSERT_NE(full, nullptr);
        EXPECT_EQ(static_cast<std::uint64_t>(decoded), most);
        EXPECT_EQ(static_cast<std::uint64_t>(size), most);
    }
}

TEST(Lzss, EncodesVectors)
{
    // A match needs at least 3 bytes. Four 0x61 are a literal and a match of 3, but with three of
    // them just two are left after the first, so all stay literals. Three zeros match at once
    // because the ring starts as zeros. Nineteen zeros are one match of 18 and a literal, marked
    // by bit 1 of the flag byte 02.
    const struct {
        Bytes input;
        const char* packed;
    } cases[] = {
        {{}, ""},
        {Repeat(0, 18), "00 DC FF"},
        {Repeat(0, 19), "02 DC FF 00"},
        {Repeat(0, 36), "00 DC FF FF FF"},
        {Repeat(0x61, 4), "01 61 EE F0"},
        {Repeat(0x61, 3), "07 61 61 61"},
        {Repeat(0, 3), "00 DC F0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToHex(c.input));
        EXPECT_EQ(ToHex(Encode(c.input)), c.packed);
    }
}

TEST(Lzss, SameInputGivesSameBytesWhateverCameBefore)
{
    // 0x61 bytes left in the ring by an earlier encode must not change the
    // match chosen for three zeros.
    const Bytes fresh = Encode(Repeat(0, 3));
    Encode(Repeat(0x61, 100));
    EXPECT_EQ(ToHex(Encode(Repeat(0, 3))), ToHex(fresh));
    // The next Encode gets a newly built codec through Instance(), which must choose the same
    // bytes as the used one.
    PackedFile::DestroyInstance();
    EXPECT_EQ(ToHex(Encode(Repeat(0, 3))), ToHex(fresh));
}

Bytes Periodic(std::size_t period, std::size_t length)
{
    // Seeding with the period keeps the data the same on every run, so a failure can be repeated.
    std::mt19937 random(static_cast<unsigned>(period));
    Bytes unit(period);
    for (auto& b : unit) b = static_cast<unsigned char>(random());
    Bytes out(length);
    for (std::size_t k = 0; k < length; ++k) out[k] = unit[k % period];
    return out;
}

TEST(Lzss, RoundTripsInputClasses)
{
    std::mt19937 random(1234);
    Bytes noise(100000);
    for (auto& b : noise) b = static_cast<unsigned char>(random());
    // The values run up, down and up again, 768 bytes in all, so the third round repeats the first
    // from 512 bytes back.
    Bytes allValues;
    for (int round = 0; round < 3; ++round)
        for (int v = 0; v < 256; ++v) allValues.push_back(static_cast<unsigned char>(round == 1 ? 255 - v : v));
    Bytes runs;
    // The remainder is taken before the 1 is added, so lengths lie between 1 and 5000: 1 for k =
    // 0, 998 for k = 1, 983 for k = 6. As 37 is odd, the 40 byte values all differ and
    // neighbouring runs never join.
    for (int k = 0; k < 40; ++k) runs.insert(runs.end(), static_cast<std::size_t>(1 + 997 * k % 5000), static_cast<unsigned char>(k * 37));
    Bytes mixed = Periodic(4096, 9000);
    mixed.insert(mixed.end(), noise.begin(), noise.begin() + 5000);
    mixed.insert(mixed.end(), 20000, 0);

    // The three periods lie just below, at and just above the ring's 4096 bytes, where a repeat is
    // at the edge of what the ring still holds.
    const struct {
        const char* what;
        Bytes input;
    } cases[] = {
        {"one byte", {0x5A}},
        {"three equal bytes", Repeat(7, 3)},
        {"18 zeros", Repeat(0, 18)},
        {"19 zeros", Repeat(0, 19)},
        {"period 4095", Periodic(4095, 3 * 4096)},
        {"period 4096", Periodic(4096, 3 * 4096)},
        {"period 4097", Periodic(4097, 3 * 4096)},
        {"random", noise},
        {"all byte values", allValues},
        {"long runs", runs},
        {"long zero run", Repeat(0, 70000)},
        {"mixed", mixed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes packed = Encode(c.input);
        // The limit is all literals with one flag byte for each started group of eight: 100000
        // random bytes may grow to 112500 and no further.
        EXPECT_LE(packed.size(), c.input.size() + (c.input.size() + 7) / 8);
        EXPECT_EQ(Decode(packed, c.input.size()), c.input);
    }
}

}  // namespace
