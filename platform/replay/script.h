// The replay script: a list of actions (key presses, typed text, mouse moves,
// buttons, clicks and wheel notches, snapshots, and "now" markers), parsed from its text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc::replay {

struct Action {
  enum Kind { Key, Type, Mouse, Down, Up, Click, Wheel, Snap, Now };
  Kind kind = Key;
  int line = 0;     // line of the script it was written on
  uint8_t ch = 0;   // Key: character code (0 for an extended key)
  uint8_t scan = 0; // Key: scan code
  std::string text; // Type: the characters to type; Snap: the path
  int x = 0, y = 0; // Mouse: pixel position
  int button = 0;   // Down/Up/Click: 0 left, 1 right
  int notches = 0;  // Wheel: positive up (forward), negative down
};

struct ParseError {
  int line;
  std::string message;
};

struct Script {
  std::vector<Action> actions;
  std::optional<ParseError> error; // set when the text is not a valid script
};

Script parse_script(std::string_view text);

// The key press of a script key NAME (ENTER, F1, a single character, ...).
std::optional<Action> key_named(std::string_view name);

} // namespace pc::replay
