// Code page 932 and UTF-8, both ways.
#include <gtest/gtest.h>

#include "platform/cp932/Cp932.h"

namespace {

TEST(Cp932, ConvertsBothWays)
{
    // Some trail bytes are ASCII codes too: the pair 0x83 0x5c ends in the code of a backslash, so
    // a converter that looked at single bytes would split it.
    const struct {
        const char* utf8;
        const char* cp932;
    } cases[] = {
        {"tq0115.png", "tq0115.png"},
        {"TQ_コンフィグカーソル.pg8", "TQ_\x83\x52\x83\x93\x83\x74\x83\x42\x83\x4f\x83\x4a\x81\x5b\x83\x5c\x83\x8b.pg8"},
        {"A_メニュー移動.WAV", "A_\x83\x81\x83\x6a\x83\x85\x81\x5b\x88\xda\x93\xae.WAV"},
        {"ｱ", "\xb1"},                        // half-width katakana
        {"\\~", "\\~"},                       // 0x5C and 0x7E stay ASCII
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        // Starting with text in it shows that a conversion replaces the output instead of adding
        // to it, even when the input is empty.
        std::string out = "untouched";
        ASSERT_TRUE(Cp932ToUtf8(c.cp932, &out));
        EXPECT_EQ(out, c.utf8);
        ASSERT_TRUE(Utf8ToCp932(c.utf8, &out));
        EXPECT_EQ(out, c.cp932);
    }
}

TEST(Cp932, RefusesWhatHasNoCounterpart)
{
    std::string out = "untouched";
    EXPECT_FALSE(Cp932ToUtf8("\x81", &out));          // lead byte without its trail
    EXPECT_FALSE(Cp932ToUtf8("a\x81\x7f", &out));     // not a trail byte
    EXPECT_FALSE(Utf8ToCp932("\xF0\x9F\x98\x80", &out));  // an emoji
    EXPECT_FALSE(Utf8ToCp932("\xC3", &out));              // cut UTF-8
    // A refusal must leave the output alone, and this one check covers all four calls.
    EXPECT_EQ(out, "untouched");
}

TEST(Cp932, LeadBytes)
{
    for (int b = 0; b < 256; ++b) {
        // The gap between the two ranges holds the single-byte half-width katakana, such as 0xb1.
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(IsCp932LeadByte(static_cast<unsigned char>(b)), lead) << b;
    }
}

}  // namespace
