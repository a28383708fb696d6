// Orbit diagrams: every pixel column stands for one start value x (or one
// parameter c); the orbit from there is plotted above the column, and an
// escaping orbit gets a short mark on the row of 0 coloured by its speed.
//
// Each column is computed first (the rows it hits and its escape mark) and
// drawn afterwards, so the computing never depends on the screen.
#include "draw/orbit.h"

#include <cmath>
#include <vector>

#include "draw/coords.h"
#include "eval/fpfault.h"
#include "eval/iterfun.h"
#include "platform/pc.h"

namespace {

struct OrbitSetup {
  double c, start;
  CoordRecord w;
  int32_t iterations, skipped;
  double boundary;
  int16_t useFixed, mode, colorCount, maxColor;
  int16_t function;
  const char *formula;
  int16_t iterateCount;
};

// What one column shows: the rows its orbit hits, its escape mark colour
// (-1 when it did not escape) and a formula error code.
struct OrbitColumn {
  std::vector<uint8_t> hit;
  int escapeColor = -1;
  int16_t error = 0;
};

// Row of value y, or -1 when it lies outside rows 0..bottom.
int orbit_row(const CoordRecord &w, double y) {
  const int bottom = w.PixBottom;
  const double height = w.YHigh - w.YLow;
  if (!std::isfinite(height) || height == 0)
    return -1;
  const double t = (bottom + 1) * (w.YHigh - y) / height;
  // Truncation toward zero: anything in (-1, bottom + 1) lands on a row.
  if (!(std::isgreater(t, -1.0) && std::isless(t, bottom + 1.0)))
    return -1;
  return static_cast<int>(t);
}

int escape_color(const OrbitSetup &s, int32_t n) {
  if (n == 0)
    return s.maxColor;
  if (n == s.iterations - 1)
    return 0;
  const int cc = s.colorCount;
  int m = cc - static_cast<int>(n % cc);
  if (m == cc)
    m = cc - 1;
  if (m == 0)
    m = 1;
  return m;
}

void compute_column_steps(const OrbitSetup &s, int k, OrbitColumn &col) {
  const CoordRecord &w = s.w;
  std::fill(col.hit.begin(), col.hit.end(), 0);
  col.escapeColor = -1;
  col.error = 0;
  const double v = w.XLow + k * (w.XHigh - w.XLow) / (w.PixRight + 1);
  double x = s.mode == ORBIT_OVER_X ? v : s.start;
  const double c = s.mode == ORBIT_OVER_X ? s.c : v;
  fp_clear();
  for (int32_t n = 0; n < s.iterations; ++n) {
    if (n >= s.skipped) {
      const int r = orbit_row(w, x);
      if (r >= 0)
        col.hit[r] = 1;
    }
    int16_t error = 0;
    x = IterFun(s.useFixed, s.formula, s.function, s.iterateCount, x, c, &error);
    if (error != 0) {
      col.error = error;
      return;
    }
    if (std::isgreater(std::fabs(x), s.boundary)) {
      col.escapeColor = escape_color(s, n);
      return;
    }
  }
}

// The floating-point flags are sticky, so one check after the column still
// catches a fault at any step of it, before any of its points is drawn.
void compute_column(const OrbitSetup &s, int k, OrbitColumn &col) {
  compute_column_steps(s, k, col);
  fp_check();
}

void draw_column(const OrbitSetup &s, int k, const OrbitColumn &col, int r0, int pointColor) {
  for (int r = 0; r <= s.w.PixBottom; ++r)
    if (col.hit[r])
      putpixel(k, r, pointColor);
  if (col.escapeColor >= 0) {
    setcolor(col.escapeColor);
    line(k, r0 - 3, k, r0 + 3);
  }
}

} // namespace

int16_t CXBaan(double c, double start, CoordRecord window, int32_t iterations, int32_t skipped,
               double boundary, int16_t useFixed, int16_t mode, int16_t colorCount,
               int16_t pointColor, int16_t function, const char *formula, int16_t iterateCount) {
  OrbitSetup s{c,    start,      window, iterations, skipped, boundary,    useFixed,
               mode, colorCount, 0,      function,   formula, iterateCount};
  if (s.colorCount < 1)
    s.colorCount = 1; // a colour count below 1 would divide by zero
  s.maxColor = static_cast<int16_t>(getmaxcolor());
  // The marks sit on the row of 0; with a flat window there is no such row.
  const double height = window.YHigh - window.YLow;
  const int r0 = std::isfinite(height) && height != 0
                     ? ClampToPixel((window.PixBottom + 1) * window.YHigh / height)
                     : -100;

  OrbitColumn col;
  col.hit.assign(window.PixBottom >= 0 ? window.PixBottom + 1 : 0, 0);
  for (int k = 0; k <= window.PixRight; ++k) {
    compute_column(s, k, col);
    draw_column(s, k, col, r0, pointColor);
    if (col.error != 0) {
      PrintError(col.error);
      return -1;
    }
    if (kbhit()) {
      int key = getch();
      if (key == 0)
        getch(); // the scan code of an extended key
      else if (key == 27)
        return 1;
    }
  }
  return 0;
}
