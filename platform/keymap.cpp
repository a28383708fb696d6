/*
 * Turns key names and typed text into the pairs of character and scan code that the BIOS buffer
 * holds. Names come in two kinds: those of key scripts go through dos_key_named, those of key
 * events with their modifiers through dos_key_for. The latter gives nothing for plain characters,
 * which dos_key_for_text maps from the text they produce.
 */
#include "platform/keymap.h"

#include "platform/backend_support.h"
#include "platform/pc.h"

namespace pc {

namespace {

struct NamedKey {
  std::string_view name;
  DosKey key;
};

// Character 0 marks an extended key: read_key returns 0 for it and the scan code on the next read.
constexpr DosKey extended(uint8_t scan) {
  return DosKey{0, scan};
}

constexpr NamedKey kCursorKeys[] = {
    {"Home", extended(SCAN_HOME)},        {"ArrowUp", extended(SCAN_UP)},
    {"PageUp", extended(SCAN_PGUP)},      {"ArrowLeft", extended(SCAN_LEFT)},
    {"ArrowRight", extended(SCAN_RIGHT)}, {"End", extended(SCAN_END)},
    {"ArrowDown", extended(SCAN_DOWN)},   {"PageDown", extended(SCAN_PGDN)},
    {"Insert", extended(SCAN_INS)},       {"Delete", extended(SCAN_DEL)},
};

// F11 and F12 came later than the others and have scan codes apart.
constexpr uint8_t kScanF11 = 0x85;
constexpr uint8_t kScanF12 = 0x86;

// The number n of a function key name "Fn" (1..12), or 0.
int function_key_number(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F')
    return 0;
  int n = 0;
  for (char c : name.substr(1)) {
    if (c < '0' || c > '9')
      return 0;
    n = n * 10 + (c - '0');
  }
  // The test of name[1] refuses a leading zero, so "F05" gives 0, just as "F13" does.
  return n >= 1 && n <= 12 && name[1] != '0' ? n : 0;
}

struct ScriptKey {
  std::string_view name;
  uint8_t ch;
  uint8_t scan;
};

constexpr ScriptKey kScriptKeys[] = {
    {"ENTER", 13, 28},      {"ESC", 27, 1},         {"BS", 8, 14},
    {"TAB", 9, 15},         {"SPACE", 32, 57},      {"DEL", 0, SCAN_DEL},
    {"INS", 0, SCAN_INS},   {"HOME", 0, SCAN_HOME}, {"END", 0, SCAN_END},
    {"PGUP", 0, SCAN_PGUP}, {"PGDN", 0, SCAN_PGDN}, {"UP", 0, SCAN_UP},
    {"DOWN", 0, SCAN_DOWN}, {"LEFT", 0, SCAN_LEFT}, {"RIGHT", 0, SCAN_RIGHT},
    {"F1", 0, SCAN_F1},     {"F2", 0, SCAN_F2},     {"F3", 0, SCAN_F3},
    {"F4", 0, SCAN_F4},     {"F5", 0, SCAN_F5},     {"F6", 0, SCAN_F6},
    {"F7", 0, SCAN_F7},     {"F8", 0, SCAN_F8},     {"F9", 0, SCAN_F9},
    {"F10", 0, SCAN_F10},   {"F11", 0, SCAN_F11},   {"F12", 0, SCAN_F12},
};

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    const char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y)
      return false;
  }
  return true;
}

} // namespace

std::optional<DosKey> dos_key_named(std::string_view name) {
  // A single character stands for itself, case included, while longer names match in either case.
  // A space is refused here and has to be written as SPACE.
  if (name.size() == 1) {
    const auto c = static_cast<unsigned char>(name[0]);
    if (c < 33 || c > 126)
      return std::nullopt;
    return DosKey{c, scan_code_for_char(c)};
  }
  for (const ScriptKey &key : kScriptKeys)
    if (same_ignoring_case(name, key.name))
      return DosKey{key.ch, key.scan};
  return std::nullopt;
}

std::string dos_key_names() {
  std::string names;
  int functionKeys = 0;
  for (const ScriptKey &key : kScriptKeys) {
    const std::string_view name = key.name;
    if (name.size() > 1 && name[0] == 'F' && name[1] >= '0' && name[1] <= '9') {
      // Function keys are only counted and then named as one range, which is right as long as the
      // table runs from F1 without a gap.
      ++functionKeys;
      continue;
    }
    names += std::string(name) + ", ";
  }
  return names + "F1..F" + std::to_string(functionKeys);
}

std::optional<DosKey> dos_key_for(std::string_view name, KeyModifiers mods) {
  if (name == "Enter")
    return DosKey{13, 28};
  if (name == "Escape")
    return DosKey{27, 1};
  if (name == "Backspace")
    return DosKey{8, 14};
  if (name == "Tab")
    return mods.shift ? extended(15) : DosKey{9, 15};
  if (name == "PrintScreen") // takes a snapshot, as F12 does
    return extended(kScanF12);
  if (int n = function_key_number(name)) {
    if (n == 11)
      return extended(kScanF11);
    if (n == 12)
      return extended(kScanF12);
    // Shift, Ctrl and Alt with F1..F10 have scan codes of their own.
    const int first = mods.alt ? 104 : mods.ctrl ? 94 : mods.shift ? 84 : SCAN_F1;
    // Alt goes before Ctrl and Ctrl before Shift. Shift+F3 gives 84 + 3 - 1 = 86.
    return extended(static_cast<uint8_t>(first + n - 1));
  }
  for (const NamedKey &key : kCursorKeys)
    if (name == key.name)
      return key.key;
  if (name.size() == 1 &&
      ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'))) {
    auto letter = static_cast<unsigned char>(name[0] | 0x20);
    const uint8_t scan = scan_code_for_char(letter);
    // Ctrl+C gives 'c' - 'a' + 1 = 3, with or without Shift, since the letter was made lower case.
    // With both Ctrl and Alt, or neither, the letter falls through to nullopt.
    if (mods.ctrl && !mods.alt)
      return DosKey{static_cast<uint8_t>(letter - 'a' + 1), scan};
    if (mods.alt && !mods.ctrl)
      return extended(scan);
  }
  return std::nullopt;
}

std::optional<DosKey> dos_key_for_text(std::string_view character) {
  std::size_t at = 0;
  if (character.empty())
    return std::nullopt;
  // Only the first character of the text is decoded. Results below 32 and 127 are refused, so
  // control keys have to come through dos_key_for.
  const uint8_t ch = cp437_from_unicode(next_utf8(character, at));
  if (ch < 32 || ch == 127)
    return std::nullopt;
  return DosKey{ch, scan_code_for_char(ch)};
}

} // namespace pc
