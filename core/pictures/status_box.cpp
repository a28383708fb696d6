/*
 * Paints one strip at the foot of the screen: one function fills and letters it, the other
 * blackens it. Both measure from the right and bottom edges.
 */
#include "core/pictures/status_box.h"

#include "platform/pc.h"

// The layout grows with the overlay scale of a large picture.
void DrawStatusBox(const char *text) {
  const int maxx = getmaxx(), maxy = getmaxy(), s = overlay_scale();
  setfillstyle(SOLID_FILL, getmaxcolor());
  bar(maxx - StatusBoxLayout::kLeft * s, maxy - StatusBoxLayout::kTop * s,
      maxx - StatusBoxLayout::kRight * s, maxy);
  settextstyle(SMALL_FONT, HORIZ_DIR, 0);
  setusercharsize(1, 1, 2, 1);
  setcolor(0);
  outtextxy(maxx - StatusBoxLayout::kTextLeft * s, maxy - StatusBoxLayout::kTextTop * s, text);
}

void ClearStatusBox() {
  // Needs the overlay scale the box was drawn with, or other columns are blackened.
  const int maxx = getmaxx(), maxy = getmaxy(), s = overlay_scale();
  setfillstyle(SOLID_FILL, 0);
  bar(maxx - StatusBoxLayout::kLeft * s, maxy - StatusBoxLayout::kClearTop * s,
      maxx - StatusBoxLayout::kRight * s, maxy);
}
