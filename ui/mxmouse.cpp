// The mouse driver (int 33h) in small calls.
#include "ui/mxmouse.h"

#include "platform/pc.h"

namespace {

// Whether this module has shown the pointer, so show and hide calls need not
// be balanced against the driver's counter.
bool pointerShown = false;

int16_t held_button(int bits) {
  if (bits & 1)
    return MOUSE_LEFT;
  if (bits & 2)
    return MOUSE_RIGHT;
  if (bits & 4)
    return MOUSE_MIDDLE;
  return MOUSE_NONE;
}

} // namespace

MouseStatus *DetectMouse(MouseStatus *status) {
  status->Present = mouse_driver_reset() ? 1 : 0;
  // The reset hides the pointer; a later ShowMouse must show it again.
  pointerShown = false;
  status->Buttons = 0;
  status->Button = MOUSE_NONE;
  status->MouseX = 0;
  status->MouseY = 0;
  status->MotionX = 0;
  status->MotionY = 0;
  return status;
}

void ShowMouse() {
  if (!pointerShown) {
    mouse_driver_show();
    pointerShown = true;
  }
}

void HideMouse() {
  if (pointerShown) {
    mouse_driver_hide();
    pointerShown = false;
  }
}

bool MouseCursorShown() {
  return pointerShown;
}

MouseStatus *GetMouseStatus(MouseStatus *status) {
  int bits = 0, x = 0, y = 0;
  // A button pressed since the previous reading reads as down even when it
  // is up again: a quick click between two readings is not lost.
  for (int button = 0; button < 3; ++button) {
    int held = 0, px = 0, py = 0;
    if (mouse_driver_presses(button, &held, &px, &py) > 0)
      bits |= 1 << button;
  }
  int held = 0;
  mouse_driver_status(&held, &x, &y);
  bits |= held;
  status->Button = held_button(bits);
  status->MouseX = static_cast<int16_t>(x);
  status->MouseY = static_cast<int16_t>(y);
  int mickeysX = 0, mickeysY = 0;
  mouse_driver_motion(&mickeysX, &mickeysY);
  status->MotionX = static_cast<int16_t>(mickeysX);
  status->MotionY = static_cast<int16_t>(mickeysY);
  return status;
}

int GetMouseWheel() {
  return mouse_driver_wheel();
}

void SetMousePosition(int x, int y) {
  mouse_driver_set_position(x, y);
}

void ResetMouse() {}

void SetMouseRange(int xMin, int xMax, int yMin, int yMax) {
  mouse_driver_set_range(xMin, xMax, yMin, yMax);
}

void DefineGraphCursor(const uint16_t *masks, int hotX, int hotY) {
  mouse_driver_set_graphics_cursor(masks, hotX, hotY);
}

void DefineTextCursor(int kind, int startLine, int endLine, int screenMask, int cursorMask) {
  mouse_driver_set_text_cursor(kind, startLine, endLine, screenMask, cursorMask);
}

void LightpenEmulation(int on) {
  mouse_driver_lightpen(on == 1);
}

void SetMickeyPixelRatio(int horizontal, int vertical) {
  mouse_driver_set_mickey_ratio(horizontal, vertical);
}

uint16_t *ConvertMouseShape(uint16_t *result, const char *const *rows) {
  for (int r = 0; r < 32; ++r) {
    uint16_t word = 0;
    const char *row = rows[r];
    for (int k = 0; k < 16 && row && row[k] != 0; ++k)
      if (row[k] != ' ' && row[k] != '.')
        word |= static_cast<uint16_t>(1u << k);
    result[r] = word;
  }
  return result;
}
