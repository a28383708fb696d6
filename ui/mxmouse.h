// The mouse: detection, pointer, buttons, position and motion.
#pragma once

#include <cstdint>

// 14 bytes, as the program's records hold it.
struct MouseStatus {
  int16_t Present; // 1 when a mouse driver and mouse answer
  int16_t Buttons; // not used
  int16_t Button;  // held button: 0 left, 1 right, 2 middle, -1 none (left wins)
  int16_t MouseX;  // pointer column
  int16_t MouseY;  // pointer row
  int16_t MotionX; // mickeys moved since the previous reading
  int16_t MotionY;
};
static_assert(sizeof(MouseStatus) == 14);

enum { MOUSE_NONE = -1, MOUSE_LEFT = 0, MOUSE_RIGHT = 1, MOUSE_MIDDLE = 2 };

// Resets the driver; Present tells whether a mouse answered. The pointer is
// hidden afterwards.
MouseStatus *DetectMouse(MouseStatus *status);
// Show and hide need not be balanced: each acts only when it changes something.
void ShowMouse();
void HideMouse();
// Whether ShowMouse was the last of the two to act.
bool MouseCursorShown();
// Reads buttons and position, and the motion since the previous reading.
// Button names a button held now or pressed since the previous reading.
MouseStatus *GetMouseStatus(MouseStatus *status);
// Wheel notches since the previous call: positive forward, negative back.
int GetMouseWheel();
// Moves the pointer; the move is not counted as motion.
void SetMousePosition(int x, int y);
// Kept for the callers; does nothing.
void ResetMouse();
void SetMouseRange(int xMin, int xMax, int yMin, int yMax);
// masks: 16 words screen mask, then 16 words cursor mask.
void DefineGraphCursor(const uint16_t *masks, int hotX, int hotY);
// Builds 32 mask words from 32 rows of 16 characters: bit k of word r is set
// for each character k of row r that is neither ' ' nor '.'.
uint16_t *ConvertMouseShape(uint16_t *result, const char *const *rows);
// kind 0: software cursor with the two masks; otherwise hardware cursor
// between the scan lines.
void DefineTextCursor(int kind, int startLine, int endLine, int screenMask, int cursorMask);
void LightpenEmulation(int on);
// Mickeys per 8 pixels.
void SetMickeyPixelRatio(int horizontal, int vertical);
