// What the monitor shows: the graphics framebuffer, or the text screen drawn
// from the 8x16 font, with the palette applied; and the mouse pointer as an
// overlay for backends.
#include "platform/fonts.h"
#include "platform/machine.h"

#include <algorithm>
#include <cstring>

using pc::detail::kTextColumns;
using pc::detail::kTextRows;
using pc::detail::machine_state;

namespace pc {

namespace {

// The position test matters to render_cursor_cell, which uses the cursor's row and column to index
// text memory and the frame's pixels.
bool cursor_shown() {
  return machine_state.cursorType != _NOCURSOR && machine_state.cursorX >= 0 &&
         machine_state.cursorX < kTextColumns && machine_state.cursorY >= 0 &&
         machine_state.cursorY < kTextRows;
}

// One 8x16 character cell of a text frame.
void render_cell(Frame &frame, int row, int col, bool blink_on) {
  // Each cell takes two bytes, character then attribute: row 1, column 2 is cell 82, at bytes 164
  // and 165.
  const uint8_t ch = machine_state.text[2 * (row * kTextColumns + col)];
  const uint8_t attr = machine_state.text[2 * (row * kTextColumns + col) + 1];
  // Attribute bit 7 means blinking, so the background has only three bits: 0x9F gives background
  // 1, foreground 15 and blinking.
  const uint8_t bg = (attr >> 4) & 7;
  uint8_t fg = attr & 15;
  if ((attr & 0x80) && !blink_on)
    fg = bg; // blinking characters vanish in the off phase
  // The cursor shares the blink phase of the characters, and a position off the screen simply
  // matches no cell.
  const bool cursorHere = blink_on && machine_state.cursorType != _NOCURSOR &&
                          row == machine_state.cursorY && col == machine_state.cursorX;
  const int firstCursorLine = machine_state.cursorType == _SOLIDCURSOR ? 0 : 14;
  for (int line = 0; line < 16; ++line) {
    uint8_t bits = detail::kFont8x16[ch][line];
    if (cursorHere && line >= firstCursorLine)
      bits = 0xFF;
    uint8_t *out = frame.pixels.data() + static_cast<size_t>(row * 16 + line) * frame.width +
                   static_cast<size_t>(col) * 8;
    for (int bit = 0; bit < 8; ++bit)
      out[bit] = (bits >> (7 - bit) & 1) ? fg : bg;
  }
}

} // namespace

// Fills the whole frame: pixels hold colour numbers, and rgb holds the colours they stand for. In
// graphics mode blink_on has no effect.
void render(Frame &frame, bool blink_on) {
  for (int i = 0; i < 16; ++i)
    frame.rgb[i] = detail::rgb_of_hardware_color(machine_state.palette[i]);
  if (machine_state.graphics) {
    frame.text = false;
    frame.width = machine_state.width;
    frame.height = machine_state.height;
    frame.pixels.assign(machine_state.fb.begin(), machine_state.fb.end());
    return;
  }
  frame.text = true;
  frame.width = detail::kScreenWidth;
  frame.height = kTextRows * 16;
  frame.pixels.assign(static_cast<size_t>(frame.width) * frame.height, 0);
  for (int row = 0; row < kTextRows; ++row)
    for (int col = 0; col < kTextColumns; ++col)
      render_cell(frame, row, col, blink_on);
}

// One blinking cell is enough for Screen, even when the cursor is shown too, since redrawing the
// screen includes the cursor's cell.
BlinkEffect blink_effect() {
  if (machine_state.graphics)
    return BlinkEffect::None;
  for (int i = 0; i < kTextColumns * kTextRows; ++i)
    if (machine_state.text[2 * i + 1] & 0x80)
      return BlinkEffect::Screen;
  return cursor_shown() ? BlinkEffect::CursorCell : BlinkEffect::None;
}

// Redraws one cell inside a text frame that render filled earlier, leaving its rgb table as it
// was. On false, *x and *y are not written; on true they give the cell's top left pixel, such as
// (80, 48) for column 10, row 3.
bool render_cursor_cell(Frame &frame, bool blink_on, int *x, int *y) {
  if (machine_state.graphics || !frame.text || !cursor_shown() ||
      frame.pixels.size() != static_cast<size_t>(detail::kScreenWidth) * kTextRows * 16)
    return false;
  render_cell(frame, machine_state.cursorY, machine_state.cursorX, blink_on);
  *x = machine_state.cursorX * 8;
  *y = machine_state.cursorY * 16;
  return true;
}

// Changes only the frame, never the machine's screen, so it belongs after render. In text a second
// call on the same frame would undo the first, as XOR reverses itself.
void draw_mouse_pointer(Frame &frame) {
  if (!mouse_shown())
    return;
  if (frame.text) {
    // The text pointer inverts the colours of the cell under it.
    const int col = std::clamp(machine_state.mouseX / 8, 0, kTextColumns - 1);
    const int row = std::clamp(machine_state.mouseY / 8, 0, kTextRows - 1);
    for (int line = 0; line < 16; ++line) {
      uint8_t *out = frame.pixels.data() + static_cast<size_t>(row * 16 + line) * frame.width +
                     static_cast<size_t>(col) * 8;
      for (int bit = 0; bit < 8; ++bit)
        out[bit] = static_cast<uint8_t>(out[bit] ^ 0x07);
    }
    return;
  }
  // Graphics pointer: AND with the screen mask, then XOR with the cursor mask,
  // on all four planes.
  const int left = machine_state.mouseX - machine_state.cursorHotX,
            top = machine_state.mouseY - machine_state.cursorHotY;
  for (int r = 0; r < 16; ++r) {
    const int y = top + r;
    if (y < 0 || y >= frame.height)
      continue;
    for (int c = 0; c < 16; ++c) {
      const int x = left + c;
      if (x < 0 || x >= frame.width)
        continue;
      // Bit 15 of a mask word is the leftmost pixel. Screen and cursor bits 0,0 give colour 0; 0,1
      // give 15; 1,0 keep the pixel; 1,1 invert it.
      uint8_t &px = frame.pixels[static_cast<size_t>(y) * frame.width + x];
      if (!(machine_state.cursorMasks[r] >> (15 - c) & 1))
        px = 0;
      if (machine_state.cursorMasks[16 + r] >> (15 - c) & 1)
        px ^= 15;
    }
  }
}

} // namespace pc
