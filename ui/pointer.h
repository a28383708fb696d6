// Clicks and the wheel where the program waits for a key: the text screens,
// the key boxes and the questions take the mouse through these helpers.
#pragma once

// What ended a wait for a key or the mouse. A key is left waiting in the
// keyboard buffer for the caller to read as it always does.
struct PointerEvent {
  enum Kind { KeyWaiting, LeftClick, RightClick, Wheel } kind = KeyWaiting;
  int x = 0, y = 0; // clicks and wheel: the pointer in the driver's coordinates
  int notches = 0;  // Wheel: positive forward, negative back
  // The text cell of the pointer, 1-based as gotoxy counts (text mode: the
  // driver's 640 x 200 grid of 8 x 8 per cell).
  int column() const { return x / 8 + 1; }
  int row() const { return y / 8 + 1; }
};

// Waits, once per turn through the idle wait, until a key is waiting, a
// button is pressed (a press counts once, however long it is held) or, with
// wheel set, the wheel turns. The pointer shows meanwhile when a mouse is
// present and is hidden again afterwards unless it was shown before.
PointerEvent WaitForKeyOrPointer(bool wheel);

// While set, key boxes hand the events they have no use for (the wheel,
// presses outside the box) to this handler; true: it took the event and put
// a key into the keyboard buffer for the box to read.
using BoxPointerHandler = bool (*)(const PointerEvent &event);
void SetBoxPointerHandler(BoxPointerHandler handler);
BoxPointerHandler GetBoxPointerHandler();

// Puts a key (as getkey gives it) into the keyboard buffer: a click that
// stands for a key is read as that key.
void PressKey(int key);

// For "press a key" screens: returns once a key waits; a click (either
// button) puts ENTER there first.
void AwaitKeyOrClick();
// For J/N questions on a text screen: returns once a key waits; a left click
// on an answer letter of the question, a letter between "(" or "/" and "/"
// or ")" as in "(J/n)", puts that letter there first.
void AwaitAnswer();

// A click that ended a form field on another row: input returns
// KEY_CLICKED_ROW + that row, mover moves the bar there, and the next field
// editor puts its cursor in the clicked column.
constexpr int KEY_CLICKED_ROW = 0x4000;
inline bool IsRowClick(int key) {
  return key >= KEY_CLICKED_ROW && key < KEY_CLICKED_ROW + 26;
}

// The rows (1-based, first..last) of the form whose field mover has just
// handed to the caller; the next field editor takes clicks on them.
void OfferFormRows(int first, int last);
// Takes the offer (at most once): false when there is none.
bool TakeFormRows(int *first, int *last);
// The column of the click that moved the bar, for the field on that row.
void SetClickedCell(int row, int column);
bool TakeClickedColumn(int row, int *column);

// The key of a line of a key box ("ENTER    - Uitvergroten", "<T>  - ...",
// "Spatie - ...", "BkSp ...", "ESC ..."), as getkey gives it; at column
// (0-based in the line) for lines with two keys ("<P> - Punt  <L> - Lijn").
// 0 for a line without a key (" ", "L-knop", "0..9 ...").
int KeyOfBoxLine(const char *line, int column);
