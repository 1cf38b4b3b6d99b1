/*
 * Converts strings between code page 932 and UTF-8 through iconv; plain ASCII is copied straight
 * across, and the output string is written on success alone.
 */
#include "platform/cp932/Cp932.h"

#include <iconv.h>

#include <algorithm>

namespace {

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// One descriptor per call: conversions may run on the loading thread too.
bool Convert(const char* to, const char* from, std::string_view in, std::string* out)
{
    // Empty text counts as ASCII as well, so it succeeds without iconv.
    if (IsAscii(in)) {
        out->assign(in);
        return true;
    }
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // Three bytes out per byte in is enough both ways: a one-byte half-width katakana becomes
    // three bytes of UTF-8.
    std::string result(in.size() * 3 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = result.data();
    std::size_t dstLeft = result.size();
    bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1) &&
              iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok || srcLeft != 0) return false;
    // dstLeft is the unused tail: two bytes in get 10 bytes of room, and with 7 left the result is
    // 3 long.
    result.resize(result.size() - dstLeft);
    *out = std::move(result);
    return true;
}

}  // namespace

bool Cp932ToUtf8(std::string_view cp932, std::string* utf8) { return Convert("UTF-8", "CP932", cp932, utf8); }

bool Utf8ToCp932(std::string_view utf8, std::string* cp932) { return Convert("CP932", "UTF-8", utf8, cp932); }

bool IsCp932LeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
