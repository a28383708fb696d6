// Helpers both backends share: turning host input into DOS key presses, and
// deciding when a frame has to be presented again.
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

// What a backend presented last, and whether the machine has changed since
// in a way that shows: the screen, the pointer, or on a text screen the
// blink phase of the cursor and blinking text.
class PresentedState {
public:
  enum class Change {
    None,  // nothing visible changed
    Blink, // only the blink phase: the backend may draw just its effect
    All,   // the whole frame
  };
  struct Now {
    uint64_t generation = 0;
    bool pointerShown = false;
    int pointerX = 0, pointerY = 0;
    bool blink = false;
  };

  // The machine's state now, with the blink phase of the backend's clock.
  static Now sample(bool blink);
  // textFrame: the frame last rendered was a text screen (only there the
  // blink shows). forceAll: a reason of the backend's own to draw it all
  // (a window exposed, a canvas resized).
  Change change(const Now &now, bool textFrame, bool forceAll) const;
  // The whole frame of `now` has been presented.
  void all_shown(const Now &now) {
    shown_ = now;
    valid_ = true;
  }
  // Just the blink phase's effect has been presented.
  void blink_shown(bool blink) { shown_.blink = blink; }

private:
  bool valid_ = false;
  Now shown_;
};

} // namespace pc
