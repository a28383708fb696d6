// The mouse driver (interrupt 33h): pointer position, buttons, motion
// counters, show counter and range; and the input side for backends.
//
// Motion is counted in mickeys, by default one per pixel in both directions.
#include "platform/machine.h"

#include <algorithm>

using pc::detail::machine_state;

namespace {

// The driver's default graphics pointer: an arrow (screen mask, then cursor
// mask), hot spot at its tip.
constexpr uint16_t kArrow[32] = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF,
    0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F, 0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00,
    0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000,
};

// A backend's answer takes precedence; the mouseAttached flag counts only while no backend is set.
bool attached() {
  return machine_state.backend ? machine_state.backend->has_mouse() : machine_state.mouseAttached;
}

// std::clamp requires minimum <= maximum; reset_mouse_driver and mouse_driver_set_range both store
// the limits in that order.
void clamp_position() {
  machine_state.mouseX =
      std::clamp(machine_state.mouseX, machine_state.rangeXMin, machine_state.rangeXMax);
  machine_state.mouseY =
      std::clamp(machine_state.mouseY, machine_state.rangeYMin, machine_state.rangeYMax);
}

} // namespace

namespace pc::detail {
// Takes the range from the current video mode, so the mode must be set first, as reset_machine
// does. The press and release positions may stay stale, because take_count reads them only when
// the count is not zero.
void reset_mouse_driver() {
  machine_state.mouseButtons = 0;
  for (int b = 0; b < 3; ++b)
    machine_state.pressCount[b] = machine_state.releaseCount[b] = 0;
  machine_state.wheelNotches = 0;
  machine_state.mickeysX = machine_state.mickeysY = 0;
  machine_state.mouseShowCounter = -1;
  machine_state.rangeXMin = 0;
  machine_state.rangeXMax =
      (machine_state.graphics ? machine_state.width : pc::detail::kScreenWidth) - 1;
  machine_state.rangeYMin = 0;
  // Text mode uses 200 units of height, 8 for each of the 25 rows, not the 400 lines of the
  // rendered frame.
  machine_state.rangeYMax = (machine_state.graphics ? machine_state.height : 200) - 1;
  machine_state.mouseX = (machine_state.rangeXMax + 1) / 2;
  // The pointer starts in the middle of the range: (320, 100) in text mode, (320, 240) on a 640 x
  // 480 graphics screen.
  machine_state.mouseY = (machine_state.rangeYMax + 1) / 2;
  machine_state.mickeyRatioX = machine_state.mickeyRatioY = 8;
  std::copy(kArrow, kArrow + 32, machine_state.cursorMasks);
  machine_state.cursorHotX = machine_state.cursorHotY = 0;
  touch();
}
} // namespace pc::detail

// Without a mouse the driver state stays untouched.
bool mouse_driver_reset() {
  if (!attached())
    return false;
  pc::detail::reset_mouse_driver();
  return true;
}

// The counter never rises above 0, so extra shows are not saved up, while each hide needs its own
// show: after two hides from 0 it is -2, and only the second show brings the pointer back.
void mouse_driver_show() {
  if (machine_state.mouseShowCounter < 0 && ++machine_state.mouseShowCounter == 0)
    pc::detail::touch();
}

void mouse_driver_hide() {
  // The old value is compared, so only the hide that takes the counter from 0 to -1 marks the
  // screen as changed.
  if (machine_state.mouseShowCounter-- == 0)
    pc::detail::touch();
}

void mouse_driver_status(int *buttons, int *x, int *y) {
  // Polling first lets the backend deliver waiting input, so the values read below are current.
  pc::detail::poll_backend();
  *buttons = machine_state.mouseButtons;
  *x = machine_state.mouseX;
  *y = machine_state.mouseY;
}

namespace {
// Shared by the press and release queries. The arrays point into machine_state, so events
// delivered by the poll are already in them when the count is read.
int take_count(int button, int *counts, const int *xs, const int *ys, int *buttons, int *x,
               int *y) {
  pc::detail::poll_backend();
  *buttons = machine_state.mouseButtons;
  // An unknown button clears no count and reports the current pointer position.
  if (button < 0 || button > 2) {
    *x = machine_state.mouseX;
    *y = machine_state.mouseY;
    return 0;
  }
  // With a count of 0 the stored position is old or was never set, so the current pointer position
  // is given instead.
  const int count = counts[button];
  counts[button] = 0;
  *x = count ? xs[button] : machine_state.mouseX;
  *y = count ? ys[button] : machine_state.mouseY;
  return count;
}
} // namespace

int mouse_driver_presses(int button, int *buttons, int *x, int *y) {
  return take_count(button, machine_state.pressCount, machine_state.pressX, machine_state.pressY,
                    buttons, x, y);
}

int mouse_driver_releases(int button, int *buttons, int *x, int *y) {
  return take_count(button, machine_state.releaseCount, machine_state.releaseX,
                    machine_state.releaseY, buttons, x, y);
}

int mouse_driver_wheel() {
  pc::detail::poll_backend();
  const int notches = machine_state.wheelNotches;
  machine_state.wheelNotches = 0;
  return notches;
}

void mouse_driver_motion(int *mickeysX, int *mickeysY) {
  pc::detail::poll_backend();
  *mickeysX = machine_state.mickeysX;
  *mickeysY = machine_state.mickeysY;
  machine_state.mickeysX = machine_state.mickeysY = 0;
}

// Unlike mouse_moved_to, this leaves the mickey counters alone.
void mouse_driver_set_position(int x, int y) {
  machine_state.mouseX = x;
  machine_state.mouseY = y;
  clamp_position();
  pc::detail::touch();
}

void mouse_driver_set_range(int xMin, int xMax, int yMin, int yMax) {
  // Limits given in reverse are swapped, which keeps the order clamp_position relies on; a pointer
  // outside the new range is pulled to its edge.
  machine_state.rangeXMin = std::min(xMin, xMax);
  machine_state.rangeXMax = std::max(xMin, xMax);
  machine_state.rangeYMin = std::min(yMin, yMax);
  machine_state.rangeYMax = std::max(yMin, yMax);
  clamp_position();
}

void mouse_driver_set_graphics_cursor(const uint16_t *masks, int hotX, int hotY) {
  // Exactly 32 words are read and copied, so the caller need not keep its array.
  std::copy(masks, masks + 32, machine_state.cursorMasks);
  machine_state.cursorHotX = hotX;
  machine_state.cursorHotY = hotY;
  pc::detail::touch();
}

void mouse_driver_set_text_cursor(int, int, int, int, int) {}

void mouse_driver_lightpen(bool) {}

void mouse_driver_set_mickey_ratio(int horizontal, int vertical) {
  // A ratio of zero or less is ignored for that axis alone, and the other one still takes effect.
  if (horizontal > 0)
    machine_state.mickeyRatioX = horizontal;
  if (vertical > 0)
    machine_state.mickeyRatioY = vertical;
}

namespace pc {

void set_mouse_attached(bool attachedWithoutBackend) {
  machine_state.mouseAttached = attachedWithoutBackend;
}

void mouse_moved_to(int x, int y) {
  // The distance must be taken before the position is overwritten. It uses the requested point,
  // not the clamped one: from x 639, a move to 650 with range end 639 counts 11 mickeys at ratio 8
  // while the pointer stays put.
  const int dx = x - machine_state.mouseX, dy = y - machine_state.mouseY;
  machine_state.mickeysX += dx * machine_state.mickeyRatioX / 8;
  machine_state.mickeysY += dy * machine_state.mickeyRatioY / 8;
  machine_state.mouseX = x;
  machine_state.mouseY = y;
  clamp_position();
  // A hidden pointer changes nothing on the screen, so the generation stays the same.
  if (machine_state.mouseShowCounter == 0)
    detail::touch();
}

// Records the pointer position as last reported, so a backend should deliver a move before the
// click that follows it. Buttons other than 0 to 2 are ignored.
void mouse_button(int button, bool down) {
  if (button < 0 || button > 2)
    return;
  // Button 2 is bit 4, so left and middle held together give 5.
  const int bit = 1 << button;
  if (down == ((machine_state.mouseButtons & bit) != 0))
    return; // no change: a repeated event counts nothing
  if (down) {
    machine_state.mouseButtons |= bit;
    ++machine_state.pressCount[button];
    machine_state.pressX[button] = machine_state.mouseX;
    machine_state.pressY[button] = machine_state.mouseY;
  } else {
    machine_state.mouseButtons &= ~bit;
    ++machine_state.releaseCount[button];
    machine_state.releaseX[button] = machine_state.mouseX;
    machine_state.releaseY[button] = machine_state.mouseY;
  }
}

void mouse_wheel(int notches) {
  // Far beyond any hand on a wheel; keeps the sum from overflowing.
  machine_state.wheelNotches = std::clamp(machine_state.wheelNotches + notches, -1000, 1000);
}

bool mouse_shown() {
  return machine_state.mouseShowCounter == 0;
}

void mouse_position(int *x, int *y) {
  *x = machine_state.mouseX;
  *y = machine_state.mouseY;
}

} // namespace pc
