// Code page 932 (Shift-JIS as Windows has it) and UTF-8. Names inside the
// program are UTF-8; names read from the game's files are code page 932.
#pragma once

#include <string>
#include <string_view>

// False, with out left alone, when the bytes are not valid in the source
// encoding or a character has no counterpart in the other.
bool Cp932ToUtf8(std::string_view cp932, std::string* utf8);
bool Utf8ToCp932(std::string_view utf8, std::string* cp932);

// A byte that starts a two-byte character: 0x81..0x9F and 0xE0..0xFC.
bool IsCp932LeadByte(unsigned char byte);
