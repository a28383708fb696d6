// Host keys as the DOS keyboard gives them: one table for every backend.
// Keys are named as browsers name them (KeyboardEvent.key); the window's
// adapter translates its own key codes to these names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

struct DosKey {
  uint8_t ch;   // character code, 0 for an extended key
  uint8_t scan; // scan code
};

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false; // left Alt only: right Alt is AltGr on many layouts and types text
};

// The DOS key press of a key that types no text: "Enter", "Escape",
// "Backspace", "Tab", "F1".."F12", the cursor block ("ArrowUp", "Home",
// "PageDown", "Insert", "Delete", ...), and a letter "a".."z" with Ctrl or
// Alt. nullopt for keys whose text arrives as typed characters, and for keys
// DOS does not know.
std::optional<DosKey> dos_key_for(std::string_view name, KeyModifiers modifiers);

// The DOS key press of a key as replay scripts and the page's key bar name
// it: ENTER, ESC, BS, TAB, SPACE, DEL, INS, HOME, END, PGUP, PGDN, UP, DOWN,
// LEFT, RIGHT, F1..F12 (in any case), or one printable ASCII character.
std::optional<DosKey> dos_key_named(std::string_view name);
// Those names for a message: "ENTER, ESC, ..., RIGHT, F1..F12".
std::string dos_key_names();

// The DOS key press of a typed character (UTF-8, one character); nullopt
// when code page 437 has no such character or it is a control character.
std::optional<DosKey> dos_key_for_text(std::string_view character);

} // namespace pc
