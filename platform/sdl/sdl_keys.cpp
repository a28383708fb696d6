#include "platform/sdl/sdl_keys.h"

#include "platform/backend_support.h"
#include "platform/pc.h"

namespace pc::sdl {

namespace {

constexpr DosKey extended(uint8_t scan) {
  return DosKey{0, scan};
}

// Keys that move the cursor, on the cursor block and on the keypad with
// Num Lock off.
std::optional<DosKey> cursor_key(SDL_Keycode key, bool num_lock) {
  switch (key) {
  case SDLK_HOME:
    return extended(SCAN_HOME);
  case SDLK_UP:
    return extended(SCAN_UP);
  case SDLK_PAGEUP:
    return extended(SCAN_PGUP);
  case SDLK_LEFT:
    return extended(SCAN_LEFT);
  case SDLK_RIGHT:
    return extended(SCAN_RIGHT);
  case SDLK_END:
    return extended(SCAN_END);
  case SDLK_DOWN:
    return extended(SCAN_DOWN);
  case SDLK_PAGEDOWN:
    return extended(SCAN_PGDN);
  case SDLK_INSERT:
    return extended(SCAN_INS);
  case SDLK_DELETE:
    return extended(SCAN_DEL);
  default:
    break;
  }
  if (num_lock)
    return std::nullopt; // the keypad types digits then
  switch (key) {
  case SDLK_KP_7:
    return extended(SCAN_HOME);
  case SDLK_KP_8:
    return extended(SCAN_UP);
  case SDLK_KP_9:
    return extended(SCAN_PGUP);
  case SDLK_KP_4:
    return extended(SCAN_LEFT);
  case SDLK_KP_6:
    return extended(SCAN_RIGHT);
  case SDLK_KP_1:
    return extended(SCAN_END);
  case SDLK_KP_2:
    return extended(SCAN_DOWN);
  case SDLK_KP_3:
    return extended(SCAN_PGDN);
  case SDLK_KP_0:
    return extended(SCAN_INS);
  case SDLK_KP_PERIOD:
    return extended(SCAN_DEL);
  default:
    return std::nullopt;
  }
}

} // namespace

std::optional<DosKey> dos_key_for(SDL_Keycode key, uint16_t modifiers) {
  const bool shift = modifiers & KMOD_SHIFT;
  const bool ctrl = modifiers & KMOD_CTRL;
  const bool alt = modifiers & KMOD_LALT; // right Alt is AltGr on many layouts: it types text
  switch (key) {
  case SDLK_RETURN:
  case SDLK_KP_ENTER:
    return DosKey{13, 28};
  case SDLK_ESCAPE:
    return DosKey{27, 1};
  case SDLK_BACKSPACE:
    return DosKey{8, 14};
  case SDLK_TAB:
    return shift ? extended(15) : DosKey{9, 15};
  default:
    break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F10) {
    auto index = static_cast<uint8_t>(key - SDLK_F1);
    // Shift, Ctrl and Alt with a function key have scan codes of their own.
    uint8_t first = alt ? 104 : ctrl ? 94 : shift ? 84 : SCAN_F1;
    return extended(static_cast<uint8_t>(first + index));
  }
  if (key == SDLK_F11)
    return extended(133);
  if (key == SDLK_F12 || key == SDLK_PRINTSCREEN) // both take a snapshot
    return extended(134);
  if (auto cursor = cursor_key(key, modifiers & KMOD_NUM))
    return cursor;
  if (key >= SDLK_a && key <= SDLK_z) {
    auto letter = static_cast<unsigned char>(key);
    uint8_t scan = scan_code_for_char(letter);
    if (ctrl && !alt)
      return DosKey{static_cast<uint8_t>(letter - 'a' + 1), scan};
    if (alt && !ctrl)
      return extended(scan);
  }
  return std::nullopt;
}

} // namespace pc::sdl
