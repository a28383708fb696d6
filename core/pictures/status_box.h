// The status box at the right of a picture's data bar: "[ F1 ] = Help" while
// a picture waits, " Bezig...    " while an orbit diagram or a set is drawn,
// then " Klaar " or " Onderbroken "; cleared to black when the key box opens.
#pragma once

// The box's place, in pixels from the right edge (getmaxx) and the bottom
// edge (getmaxy) of the screen.
struct StatusBoxLayout {
  static constexpr int kLeft = 282;     // left edge, left of getmaxx
  static constexpr int kRight = 205;    // right edge, left of getmaxx
  static constexpr int kTop = 17;       // top of the white box, above getmaxy
  static constexpr int kClearTop = 20;  // top of the area ClearStatusBox blackens
  static constexpr int kTextLeft = 280; // the text's left edge, left of getmaxx
  static constexpr int kTextTop = 22;   // the text's top, above getmaxy
};

// The white box with text in colour 0, in the data bar's small font.
void DrawStatusBox(const char *text);
// The box's area in black.
void ClearStatusBox();
