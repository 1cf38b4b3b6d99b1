// The Japanese rules on where a line may break: closing marks and small
// marks do not begin a line, opening brackets do not end one.
#include <cstring>

#include "engine/graphics/TextCanvas.h"
#include "platform/cp932/Cp932.h"

namespace {

// Code page 932 bytes, character after character.
constexpr const char NO_LINE_START[] =
    "\x81\x41\x81\x42\x81\x43\x81\x44\x81\x45"                  // 、 。 ， ． ・
    "\x81\x48\x81\x49\x81\x4A\x81\x4B"                          // ？ ！ ゛ ゜
    "\x81\x52\x81\x53\x81\x54\x81\x55\x81\x58\x81\x5B"          // ヽ ヾ ゝ ゞ 々 ー
    "\x81\x6A\x81\x6E\x81\x70\x81\x76\x81\x78"                  // ） ］ ｝ 」 』
    "!),.:;?]}"
    "\xA1\xA3\xA4\xA5\xB0\xDE\xDF";                             // half-width ｡ ｣ ､ ･ ｰ ﾞ ﾟ
constexpr const char NO_LINE_END[] =
    "\x81\x69\x81\x6D\x81\x6F\x81\x75\x81\x77"                  // （ ［ ｛ 「 『
    "([{\xA2";                                                  // ( [ { and half-width ｢

std::size_t LengthAt(const unsigned char* p) { return IsCp932LeadByte(p[0]) && p[1] != 0 ? 2 : 1; }

int InTable(const char* table, std::size_t tableLength, const char* text)
{
    if (text == nullptr || text[0] == '\0') return 0;
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    const std::size_t length = LengthAt(t);
    const auto* entry = reinterpret_cast<const unsigned char*>(table);
    const unsigned char* end = entry + tableLength;
    while (entry < end) {
        const std::size_t entryLength = IsCp932LeadByte(entry[0]) ? 2 : 1;
        if (entryLength == length && std::memcmp(entry, t, length) == 0) return 1;
        entry += entryLength;
    }
    return 0;
}

}  // namespace

int TextCanvas::IsForbiddenAtLineStart(const char* text)
{
    return InTable(NO_LINE_START, sizeof NO_LINE_START - 1, text);
}

int TextCanvas::IsForbiddenAtLineEnd(const char* text) { return InTable(NO_LINE_END, sizeof NO_LINE_END - 1, text); }
