// Drawing one step of the stepwise complex iteration: the figure's new
// pixels, the orbit of a point figure with its read-out, and the both-roots
// step that lets the screen merge roots falling on the same pixel.
#include <algorithm>
#include <cstdio>

#include "draw/ipd.h"
#include "platform/pc.h"
#include "text/catalogue.h"
#include "ui/input.h"
#include "ui/message.h"

namespace {

// Paints a box of colour m over the old text and writes in colour 0. Fill, text style and drawing
// colour stay changed afterwards.
void status_field(const CoordRecord &coord, int m, const char *text) {
  setfillstyle(SOLID_FILL, m);
  settextstyle(SMALL_FONT, HORIZ_DIR, 0);
  setusercharsize(1, 1, 2, 1);
  bar(coord.PixRight - 283, coord.PixBottom + 3, coord.PixRight - 206, coord.PixBottom + 20);
  setcolor(0);
  outtextxy(coord.PixRight - 281, coord.PixBottom - 2, text);
}

// Five pixels each way, in the fill style the caller has set.
void square(int x, int y) {
  bar(x - 2, y - 2, x + 2, y + 2);
}

// Both roots of every point are marked on the screen; the marked pixels,
// read back column by column, are the new figure.
void both_roots(const CoordRecord &coord, PointBuffer &points, int &count, int color) {
  // Each point has two roots, so 100 points may mark 200 pixels; roots that share a pixel give one
  // point.
  if (static_cast<int>(points.size()) < 2 * count)
    points.resize(2 * static_cast<std::size_t>(count));
  // All roots are marked before the scan begins, because the scan overwrites points from index 0.
  for (int i = 0; i < count; ++i) {
    int px, py;
    ComplexToPixel(coord, points[i], px, py);
    putpixel(px, py, kRootMarkerColor);
    ComplexToPixel(coord, cneg(points[i]), px, py);
    putpixel(px, py, kRootMarkerColor);
  }
  const int capacity = static_cast<int>(points.size());
  int found = 0;
  for (int x = 0; x <= coord.PixRight; ++x) {
    for (int y = 0; y <= coord.PixBottom; ++y) {
      if (getpixel(x, y) != kRootMarkerColor)
        continue;
      // When the buffer is full, further pixels are still recoloured but no longer stored.
      if (found < capacity)
        points[found++] = PixelToComplex(coord, x, y);
      putpixel(x, y, color);
    }
  }
  count = found;
}

} // namespace

int IPDStepColor(int method, int32_t n, uint8_t colorIdx, int m) {
  // m must not be 0, as it is the divisor here.
  const int step = static_cast<int>(n % m);
  switch (method) {
  case 0:
    // The sum wraps at 256: colorIdx 250 with step 10 gives 4.
    return static_cast<uint8_t>(colorIdx + step);
  case 1:
    // With m = 15, n = 13 would give 14 and yields 1 instead, so pixels drawn in this colour are
    // not taken for root marks by a later scan.
    return step + 1 == kRootMarkerColor ? 1 : step + 1;
  default:
    return m;
  }
}

void IPDPlot(const CoordRecord &coord, PointBuffer &points, const Complex &previous,
             const IpdStyle &style, int32_t n, int32_t skipped, uint8_t colorIdx,
             int16_t startFigure, int &count, int key, int16_t inverse) {
  const int m = getmaxcolor();
  const int color = IPDStepColor(style.ColorMethod, n, colorIdx, m);
  setfillstyle(SOLID_FILL, color);

  // A point figure uses only points[0]; count, inverse and the both-roots key play no part.
  if (startFigure == 0) {
    IPDDrawLine(coord, points[0], previous, style, color, n, skipped, key);
    return;
  }
  if (!inverse) {
    for (int i = 0; i < count; ++i) {
      int px, py;
      ComplexToPixel(coord, points[i], px, py);
      putpixel(px, py, color);
    }
    return;
  }
  // This replaces the fill style set above, which does no harm since putpixel is given its colour
  // directly.
  status_field(coord, m, Tx(Txt::StatusBusyShort));
  if (key == '=') {
    both_roots(coord, points, count, color);
  } else {
    for (int i = 0; i < count; ++i) {
      int px, py;
      ComplexToPixel(coord, points[i], px, py);
      putpixel(px, py, color);
    }
  }
  status_field(coord, m, Tx(Txt::StatusHelp));
}

void IPDDrawLine(const CoordRecord &coord, const Complex &z, const Complex &previous,
                 const IpdStyle &style, int color, int32_t n, int32_t skipped, int key) {
  // The caller's fill style is saved here and put back at the end; the drawing colour is left at
  // the step's colour.
  fillsettingstype fill{};
  getfillsettings(&fill);
  setfillstyle(SOLID_FILL, color);
  setcolor(color);

  int x1, y1, x0, y0;
  ComplexToPixel(coord, z, x1, y1);
  ComplexToPixel(coord, previous, x0, y0);
  if (n == skipped) // the first step drawn marks the start with a disc
    fillellipse(x0, y0, 4, 4);
  else
    square(x0, y0);
  if (style.ConnectLines)
    line(x0, y0, x1, y1);
  square(x1, y1);
  // The disc of radius 4 reaches beyond this square, so the start mark stays visible.
  square(x0, y0);

  char text[400];
  // Step 0 is shown as 1. Huge values can print over 300 digits each, and snprintf cuts the text
  // to the buffer.
  std::snprintf(text, sizeof text, "z(%5ld) = (%2.2f + %2.2fi)", static_cast<long>(n) + 1, z.re,
                z.im);
  print_message(0, coord.PixBottom - 1, text, getmaxcolor(), 28);

  if (style.IterCoords && key != KEY_DEL) {
    const int drawing = getcolor();
    setcolor(getmaxcolor());
    settextstyle(SMALL_FONT, HORIZ_DIR, style.TextSize);
    std::snprintf(text, sizeof text, "(%1.1f,%1.1f)", z.re, z.im);
    outtextxy(x1, y1, text);
    setcolor(drawing);
  }
  setfillstyle(fill.pattern, fill.color);
}
