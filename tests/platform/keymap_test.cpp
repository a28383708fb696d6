// The key table both backends share: the browser's key names as DOS key
// presses, and typed characters as code page 437.
#include "platform/keymap.h"
#include "platform/pc.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

TEST(KeyTable, NamedKeysGiveDosCodes) {
  struct Case {
    const char *name;
    KeyModifiers mods;
    int ch, scan;
  };
  const KeyModifiers none, shift{true, false, false}, ctrl{false, true, false},
      alt{false, false, true};
  const Case cases[] = {
      {"Enter", none, 13, 28},
      {"Escape", none, 27, 1},
      {"Backspace", none, 8, 14},
      {"Tab", none, 9, 15},
      {"Tab", shift, 0, 15},
      {"F1", none, 0, SCAN_F1},
      {"F10", none, 0, SCAN_F10},
      {"F1", shift, 0, 84},
      {"F2", ctrl, 0, 95},
      {"F10", alt, 0, 113},
      {"F11", none, 0, 0x85},
      {"F12", shift, 0, 0x86},
      {"ArrowUp", none, 0, SCAN_UP},
      {"PageDown", none, 0, SCAN_PGDN},
      {"Home", none, 0, SCAN_HOME},
      {"Delete", none, 0, SCAN_DEL},
      {"Insert", none, 0, SCAN_INS},
      {"c", ctrl, 3, 46},
      {"C", ctrl, 3, 46},
      {"x", alt, 0, 45},
  };
  for (const Case &c : cases) {
    std::optional<DosKey> dos = dos_key_for(c.name, c.mods);
    ASSERT_TRUE(dos) << c.name;
    EXPECT_EQ(dos->ch, c.ch) << c.name;
    EXPECT_EQ(dos->scan, c.scan) << c.name;
  }
  // Plain letters are typed text; names DOS has no key for give nothing.
  for (const char *name : {"a", "F0", "F13", "F", "Shift", "Unidentified", ""})
    EXPECT_FALSE(dos_key_for(name, none)) << name;
}

TEST(KeyTable, TypedCharactersInCodePage437) {
  EXPECT_EQ(dos_key_for_text("a")->ch, 'a');
  EXPECT_EQ(dos_key_for_text("a")->scan, 30);
  EXPECT_EQ(dos_key_for_text(" ")->scan, 57);
  EXPECT_EQ(dos_key_for_text("\xc3\xab")->ch, 0x89); // e with diaeresis
  EXPECT_FALSE(dos_key_for_text("\xe2\x82\xac"));    // the euro sign is not in the code page
  EXPECT_FALSE(dos_key_for_text("\t"));
  EXPECT_FALSE(dos_key_for_text(""));
}

} // namespace
} // namespace pc
