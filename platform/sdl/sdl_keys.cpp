/*
 * Turns an SDL key press into a DOS key in two steps: the key code becomes a key name, then the
 * shared keymap looks that name up together with Shift, Ctrl and Alt. A key without a name gives
 * no DOS key. Num Lock decides whether the keypad's digit keys count as cursor keys.
 */
#include "platform/sdl/sdl_keys.h"

#include <string_view>

namespace pc::sdl {

namespace {

// The shared table's name of an SDL key, or "" for keys it does not know.
std::string_view key_name(SDL_Keycode key, bool num_lock) {
  switch (key) {
  case SDLK_RETURN:
  case SDLK_KP_ENTER:
    return "Enter";
  case SDLK_ESCAPE:
    return "Escape";
  case SDLK_BACKSPACE:
    return "Backspace";
  case SDLK_TAB:
    return "Tab";
  case SDLK_HOME:
    return "Home";
  case SDLK_UP:
    return "ArrowUp";
  case SDLK_PAGEUP:
    return "PageUp";
  case SDLK_LEFT:
    return "ArrowLeft";
  case SDLK_RIGHT:
    return "ArrowRight";
  case SDLK_END:
    return "End";
  case SDLK_DOWN:
    return "ArrowDown";
  case SDLK_PAGEDOWN:
    return "PageDown";
  case SDLK_INSERT:
    return "Insert";
  case SDLK_DELETE:
    return "Delete";
  case SDLK_PRINTSCREEN:
    return "PrintScreen";
  default:
    break;
  }
  constexpr std::string_view kFunctionKeys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                "F7", "F8", "F9", "F10", "F11", "F12"};
  // SDL numbers F1 to F12 in one unbroken run, so the distance from F1 is the index: F5 gives 4,
  // and entry 4 is "F5".
  if (key >= SDLK_F1 && key <= SDLK_F12)
    return kFunctionKeys[key - SDLK_F1];
  constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
  if (key >= SDLK_a && key <= SDLK_z)
    return kLetters.substr(static_cast<std::size_t>(key - SDLK_a), 1);
  // Must come before the keypad cases: with Num Lock on, keypad 7 would otherwise also act as
  // Home.
  if (num_lock)
    return ""; // the keypad types digits then
  // The keypad with Num Lock off moves the cursor.
  switch (key) {
  case SDLK_KP_7:
    return "Home";
  case SDLK_KP_8:
    return "ArrowUp";
  case SDLK_KP_9:
    return "PageUp";
  case SDLK_KP_4:
    return "ArrowLeft";
  case SDLK_KP_6:
    return "ArrowRight";
  case SDLK_KP_1:
    return "End";
  case SDLK_KP_2:
    return "ArrowDown";
  case SDLK_KP_3:
    return "PageDown";
  case SDLK_KP_0:
    return "Insert";
  case SDLK_KP_PERIOD:
    return "Delete";
  default:
    return "";
  }
}

} // namespace

std::optional<DosKey> dos_key_for(SDL_Keycode key, uint16_t modifiers) {
  KeyModifiers mods;
  mods.shift = modifiers & KMOD_SHIFT;
  mods.ctrl = modifiers & KMOD_CTRL;
  // Only the left Alt counts: on many layouts the right one is AltGr, which types characters.
  mods.alt = modifiers & KMOD_LALT;
  const std::string_view name = key_name(key, modifiers & KMOD_NUM);
  if (name.empty())
    return std::nullopt;
  return pc::dos_key_for(name, mods);
}

} // namespace pc::sdl
