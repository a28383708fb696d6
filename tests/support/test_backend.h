// Pieces shared by the in-process tests that run the program's code on the
// emulated PC: a key press as getkey codes it, and a backend that does
// nothing but what a test adds (its wait hands out scripted input).
#pragma once

#include <cstdint>

#include "platform/backend.h"

namespace testsupport {

// One key press: below 256 a character, else 256 + scan code.
inline void press(int code) {
  if (code >= 256)
    pc::push_key(0, static_cast<uint8_t>(code - 256));
  else
    pc::push_key(static_cast<uint8_t>(code), 0);
}

// No window, no sound, no time; a mouse unless the test says otherwise.
class QuietBackend : public pc::Backend {
public:
  bool mouse = true;

  void poll() override {}
  void tone(unsigned) override {}
  void sleep_ms(unsigned) override {}
  uint32_t now_ms() override { return 0; }
  bool has_mouse() override { return mouse; }
  bool has_window() override { return false; }
};

} // namespace testsupport
