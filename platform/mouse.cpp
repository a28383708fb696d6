// The mouse driver (interrupt 33h): pointer position, buttons, motion
// counters, show counter and range; and the input side for backends.
//
// Motion is counted in mickeys, by default one per pixel in both directions.
#include "platform/machine.h"

#include <algorithm>

using pc::detail::g;

namespace {

// The driver's default graphics pointer: an arrow (screen mask, then cursor
// mask), hot spot at its tip.
constexpr uint16_t kArrow[32] = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF,
    0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F, 0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00,
    0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000,
};

bool attached() {
  return g.backend ? g.backend->has_mouse() : g.mouseAttached;
}

void clamp_position() {
  g.mouseX = std::clamp(g.mouseX, g.rangeXMin, g.rangeXMax);
  g.mouseY = std::clamp(g.mouseY, g.rangeYMin, g.rangeYMax);
}

} // namespace

namespace pc::detail {
void reset_mouse_driver() {
  g.mouseButtons = 0;
  for (int b = 0; b < 3; ++b)
    g.pressCount[b] = g.releaseCount[b] = 0;
  g.wheelNotches = 0;
  g.mickeysX = g.mickeysY = 0;
  g.mouseShowCounter = -1;
  g.rangeXMin = 0;
  g.rangeXMax = (g.graphics ? g.width : pc::detail::kScreenWidth) - 1;
  g.rangeYMin = 0;
  g.rangeYMax = (g.graphics ? g.height : 200) - 1;
  g.mouseX = (g.rangeXMax + 1) / 2;
  g.mouseY = (g.rangeYMax + 1) / 2;
  g.mickeyRatioX = g.mickeyRatioY = 8;
  std::copy(kArrow, kArrow + 32, g.cursorMasks);
  g.cursorHotX = g.cursorHotY = 0;
  touch();
}
} // namespace pc::detail

bool mouse_driver_reset() {
  if (!attached())
    return false;
  pc::detail::reset_mouse_driver();
  return true;
}

void mouse_driver_show() {
  if (g.mouseShowCounter < 0 && ++g.mouseShowCounter == 0)
    pc::detail::touch();
}

void mouse_driver_hide() {
  if (g.mouseShowCounter-- == 0)
    pc::detail::touch();
}

void mouse_driver_status(int *buttons, int *x, int *y) {
  pc::detail::poll_backend();
  *buttons = g.mouseButtons;
  *x = g.mouseX;
  *y = g.mouseY;
}

namespace {
int take_count(int button, int *counts, const int *xs, const int *ys, int *buttons, int *x,
               int *y) {
  pc::detail::poll_backend();
  *buttons = g.mouseButtons;
  if (button < 0 || button > 2) {
    *x = g.mouseX;
    *y = g.mouseY;
    return 0;
  }
  const int count = counts[button];
  counts[button] = 0;
  *x = count ? xs[button] : g.mouseX;
  *y = count ? ys[button] : g.mouseY;
  return count;
}
} // namespace

int mouse_driver_presses(int button, int *buttons, int *x, int *y) {
  return take_count(button, g.pressCount, g.pressX, g.pressY, buttons, x, y);
}

int mouse_driver_releases(int button, int *buttons, int *x, int *y) {
  return take_count(button, g.releaseCount, g.releaseX, g.releaseY, buttons, x, y);
}

int mouse_driver_wheel() {
  pc::detail::poll_backend();
  const int notches = g.wheelNotches;
  g.wheelNotches = 0;
  return notches;
}

void mouse_driver_motion(int *mickeysX, int *mickeysY) {
  pc::detail::poll_backend();
  *mickeysX = g.mickeysX;
  *mickeysY = g.mickeysY;
  g.mickeysX = g.mickeysY = 0;
}

void mouse_driver_set_position(int x, int y) {
  g.mouseX = x;
  g.mouseY = y;
  clamp_position();
  pc::detail::touch();
}

void mouse_driver_set_range(int xMin, int xMax, int yMin, int yMax) {
  g.rangeXMin = std::min(xMin, xMax);
  g.rangeXMax = std::max(xMin, xMax);
  g.rangeYMin = std::min(yMin, yMax);
  g.rangeYMax = std::max(yMin, yMax);
  clamp_position();
}

void mouse_driver_set_graphics_cursor(const uint16_t *masks, int hotX, int hotY) {
  std::copy(masks, masks + 32, g.cursorMasks);
  g.cursorHotX = hotX;
  g.cursorHotY = hotY;
  pc::detail::touch();
}

void mouse_driver_set_text_cursor(int, int, int, int, int) {}

void mouse_driver_lightpen(bool) {}

void mouse_driver_set_mickey_ratio(int horizontal, int vertical) {
  if (horizontal > 0)
    g.mickeyRatioX = horizontal;
  if (vertical > 0)
    g.mickeyRatioY = vertical;
}

namespace pc {

void set_mouse_attached(bool attachedWithoutBackend) {
  g.mouseAttached = attachedWithoutBackend;
}

void mouse_moved_to(int x, int y) {
  const int dx = x - g.mouseX, dy = y - g.mouseY;
  g.mickeysX += dx * g.mickeyRatioX / 8;
  g.mickeysY += dy * g.mickeyRatioY / 8;
  g.mouseX = x;
  g.mouseY = y;
  clamp_position();
  if (g.mouseShowCounter == 0)
    detail::touch();
}

void mouse_button(int button, bool down) {
  if (button < 0 || button > 2)
    return;
  const int bit = 1 << button;
  if (down == ((g.mouseButtons & bit) != 0))
    return; // no change: a repeated event counts nothing
  if (down) {
    g.mouseButtons |= bit;
    ++g.pressCount[button];
    g.pressX[button] = g.mouseX;
    g.pressY[button] = g.mouseY;
  } else {
    g.mouseButtons &= ~bit;
    ++g.releaseCount[button];
    g.releaseX[button] = g.mouseX;
    g.releaseY[button] = g.mouseY;
  }
}

void mouse_wheel(int notches) {
  // Far beyond any hand on a wheel; keeps the sum from overflowing.
  g.wheelNotches = std::clamp(g.wheelNotches + notches, -1000, 1000);
}

bool mouse_shown() {
  return g.mouseShowCounter == 0;
}

void mouse_position(int *x, int *y) {
  *x = g.mouseX;
  *y = g.mouseY;
}

} // namespace pc
