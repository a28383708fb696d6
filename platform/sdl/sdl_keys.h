// SDL key events as the DOS keyboard gives them (through platform/keymap.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/keymap.h"

namespace pc::sdl {

// The key press of a key that types no text (ENTER, ESC, arrows, F-keys,
// Ctrl and Alt with a letter); nullopt for keys whose text arrives as text
// input, and for keys DOS does not know.
std::optional<DosKey> dos_key_for(SDL_Keycode key, uint16_t modifiers);

} // namespace pc::sdl
