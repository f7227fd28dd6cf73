// Windows code page 1252, the single-byte text that crosses every library boundary and goes to
// printers. All 256 bytes convert both ways; the five bytes 1252 leaves unassigned (81, 8D, 8F, 90,
// 9D) map to the C1 control of the same value, as Windows itself maps them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// UTF-8 to code page 1252. A character outside the code page becomes "?"; so does every byte of
// malformed UTF-8.
std::string utf8_to_cp1252(std::string_view utf8);

// Code page 1252 to UTF-8; never fails.
std::string cp1252_to_utf8(std::string_view cp1252);

// One code point to its 1252 byte; returns false when the code page has no such character.
bool codepoint_to_cp1252(char32_t cp, unsigned char& out);

// One 1252 byte to its code point.
char32_t cp1252_to_codepoint(unsigned char byte);

// ISO-8859-1 (one character per byte) to UTF-8.
std::string latin1_to_utf8(std::string_view latin1);

}  // namespace platform
