// Keyboard codes of the text-mode menus and the one-line field editor.
#pragma once

// Key codes as getkey returns them: the character code of an ordinary key,
// 256 plus the scan code of an extended key.
enum {
  KEY_BS = 8,
  KEY_ENTER = 13,
  KEY_ESC = 27,
  KEY_F1 = 315,
  KEY_F2 = 316,
  KEY_F3 = 317,
  KEY_F4 = 318,
  KEY_HOME = 327,
  KEY_UP = 328,
  KEY_PGUP = 329,
  KEY_LEFT = 331,
  KEY_RIGHT = 333,
  KEY_END = 335,
  KEY_DOWN = 336,
  KEY_PGDN = 337,
  KEY_INS = 338,
  KEY_DEL = 339,
};

// Character classes of input.
enum {
  CHARS_DIGITS = 1,  // 0-9
  CHARS_LETTERS = 2, // A-Z, a-z
  CHARS_ALNUM = 4,   // letters and digits
  CHARS_ANY = 8,     // every character from 32 to 127
  CHARS_NUMBER = 16, // digits and . - +
};

// Waits for one key; extended keys come back as 256 + scan code.
int getkey();

// Edits one line of text in a field of width cells at column x, row y (both
// -1: at the cursor), in the colours back/fore, accepting the characters of
// charClass. masked: typed characters echo as '*'. The edited text goes to
// result (at least width + 1 bytes, or the length of text + 1 when longer)
// whatever key ended the editing. Returns that key: KEY_ENTER, KEY_ESC,
// KEY_UP, KEY_DOWN or KEY_F1..KEY_F4. With the mouse: a click in the field
// puts the cursor under the pointer, a right click is ESC; in a form (the
// field mover has just handed over) the wheel is CRSR-UP/DN and a click on
// another row of the form returns KEY_CLICKED_ROW + that row (ui/pointer.h).
int input(const char *text, int x, int y, int width, int back, int fore, int charClass, int masked,
          char *result);
