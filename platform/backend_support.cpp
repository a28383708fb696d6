#include "platform/backend_support.h"

#include "platform/backend.h"

#include <array>

namespace pc {

namespace {

// Unicode characters of code page 437, bytes 80h..FFh.
constexpr std::array<char16_t, 128> kCp437Upper = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

} // namespace

uint8_t scan_code_for_char(unsigned char ch) {
  if (ch >= 'A' && ch <= 'Z')
    ch = static_cast<unsigned char>(ch - 'A' + 'a');
  static constexpr std::string_view kRows[] = {
      // Characters of each key from scan code 2 on, unshifted then shifted.
      "1234567890-=", "!@#$%^&*()_+", "qwertyuiop[]", "asdfghjkl;'`", "zxcvbnm,./",
  };
  static constexpr std::string_view kShiftedRows[] = {"", "", "{}", ":\"~", "<>?"};
  static constexpr uint8_t kFirstScan[] = {2, 2, 16, 30, 44};
  for (int row = 0; row < 5; ++row) {
    std::size_t at = kRows[row].find(static_cast<char>(ch));
    if (at != std::string_view::npos)
      return static_cast<uint8_t>(kFirstScan[row] + at);
  }
  // Shifted punctuation of the letter rows sits on the keys that end them.
  if (std::size_t at = kShiftedRows[2].find(static_cast<char>(ch)); at != std::string_view::npos)
    return static_cast<uint8_t>(26 + at);
  if (std::size_t at = kShiftedRows[3].find(static_cast<char>(ch)); at != std::string_view::npos)
    return static_cast<uint8_t>(39 + at);
  if (std::size_t at = kShiftedRows[4].find(static_cast<char>(ch)); at != std::string_view::npos)
    return static_cast<uint8_t>(51 + at);
  switch (ch) {
  case '\\':
  case '|':
    return 43;
  case ' ':
    return 57;
  case 13:
    return 28;
  case 27:
    return 1;
  case 8:
    return 14;
  case 9:
    return 15;
  default:
    return 0;
  }
}

uint8_t cp437_from_unicode(char32_t codepoint) {
  if (codepoint < 0x80)
    return static_cast<uint8_t>(codepoint);
  for (std::size_t i = 0; i < kCp437Upper.size(); ++i)
    if (kCp437Upper[i] == codepoint)
      return static_cast<uint8_t>(0x80 + i);
  return 0;
}

char32_t next_utf8(std::string_view text, std::size_t &pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  int length = lead < 0x80         ? 1
               : (lead >> 5) == 6  ? 2
               : (lead >> 4) == 14 ? 3
               : (lead >> 3) == 30 ? 4
                                   : 0;
  if (length == 0 || pos + length > text.size()) {
    ++pos;
    return 0xFFFD;
  }
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    unsigned char next = byte(pos + k);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    value = (value << 6) | (next & 0x3F);
  }
  pos += length;
  return value;
}

PresentedState::Now PresentedState::sample(bool blink) {
  Now now;
  now.generation = screen_generation();
  now.pointerShown = mouse_shown();
  if (now.pointerShown)
    mouse_position(&now.pointerX, &now.pointerY);
  now.blink = blink;
  return now;
}

PresentedState::Change PresentedState::change(const Now &now, bool textFrame, bool forceAll) const {
  if (forceAll || !valid_ || now.generation != shown_.generation ||
      now.pointerShown != shown_.pointerShown ||
      (now.pointerShown && (now.pointerX != shown_.pointerX || now.pointerY != shown_.pointerY)))
    return Change::All;
  if (!textFrame || now.blink == shown_.blink)
    return Change::None;
  return Change::Blink;
}

} // namespace pc
