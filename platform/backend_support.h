// Helpers both backends share to turn host input into DOS key presses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pc {

// Scan code (keyboard set 1, US layout) of the key that types an ASCII
// character; 0 when no single key types it.
uint8_t scan_code_for_char(unsigned char ch);

// The code page 437 byte of a Unicode character: ASCII as it is, the upper
// half by the code page's table; 0 when the code page has no such character.
uint8_t cp437_from_unicode(char32_t codepoint);

// Decodes the UTF-8 character at text[pos] and advances pos past it. A
// malformed sequence gives U+FFFD and skips one byte.
char32_t next_utf8(std::string_view text, std::size_t &pos);

} // namespace pc
