// SDL key events as the DOS keyboard gives them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace pc::sdl {

struct DosKey {
  uint8_t ch;   // character code, 0 for an extended key
  uint8_t scan; // scan code
};

// The key press of a key that types no text (ENTER, ESC, arrows, F-keys,
// Ctrl and Alt with a letter); nullopt for keys whose text arrives as text
// input, and for keys DOS does not know.
std::optional<DosKey> dos_key_for(SDL_Keycode key, uint16_t modifiers);

} // namespace pc::sdl
