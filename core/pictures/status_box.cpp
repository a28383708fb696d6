#include "core/pictures/status_box.h"

#include "platform/pc.h"

void DrawStatusBox(const char *text) {
  const int maxx = getmaxx(), maxy = getmaxy();
  setfillstyle(SOLID_FILL, getmaxcolor());
  bar(maxx - StatusBoxLayout::kLeft, maxy - StatusBoxLayout::kTop, maxx - StatusBoxLayout::kRight,
      maxy);
  settextstyle(SMALL_FONT, HORIZ_DIR, 0);
  setusercharsize(1, 1, 2, 1);
  setcolor(0);
  outtextxy(maxx - StatusBoxLayout::kTextLeft, maxy - StatusBoxLayout::kTextTop, text);
}

void ClearStatusBox() {
  const int maxx = getmaxx(), maxy = getmaxy();
  setfillstyle(SOLID_FILL, 0);
  bar(maxx - StatusBoxLayout::kLeft, maxy - StatusBoxLayout::kClearTop,
      maxx - StatusBoxLayout::kRight, maxy);
}
