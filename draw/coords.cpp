// Coordinate axes: the tick rule (steps of 1, 2 or 5 times a power of ten),
// the axis lines, a dotted grid and the numbers in the small font.
#include "draw/coords.h"

#include <cmath>
#include <cstdio>

#include "platform/pc.h"

namespace {

// Far enough outside the screen that nothing is drawn there, yet small
// enough for every int16 coordinate computation.
constexpr double kOffScreen = 16000.0;

// The magnitude rule works digit by digit; a span needing more than this
// many digits is not useful for ticks.
constexpr int kMaxDigits = 15;

// More ticks than any sensible axis has; guards the accumulation loop
// against steps too small to change the value.
constexpr int kMaxTicks = 200;

bool usable_span(double span) {
  return std::isfinite(span) && span > 0;
}

// trunc(numerator / denominator + offset), clamped to just off the screen.
int pixel_of(double numerator, double denominator, int offset) {
  if (!std::isfinite(numerator) || !std::isfinite(denominator) || denominator == 0)
    return static_cast<int>(-kOffScreen);
  double p = numerator / denominator + offset;
  if (std::isnan(p))
    return static_cast<int>(-kOffScreen);
  p = std::fmax(-kOffScreen, std::fmin(kOffScreen, p));
  return static_cast<int>(p);
}

} // namespace

int ClampToPixel(double v) {
  if (std::isnan(v))
    return static_cast<int>(-kOffScreen);
  return static_cast<int>(std::fmax(-kOffScreen, std::fmin(kOffScreen, v)));
}

int AxisColumn(const CoordRecord &w, double v) {
  return pixel_of(w.PixRight * (v - w.XLow), w.XSpan, w.PixLeft);
}

int AxisRow(const CoordRecord &w, double v) {
  return pixel_of((w.PixBottom - w.PixTop) * (w.YHigh - v), w.YSpan, w.PixTop);
}

TickRule AxisTickRule(double low, double high) {
  TickRule t;
  double span = high - low;
  if (!std::isfinite(low) || !std::isfinite(high) || !usable_span(span))
    return t;

  double m = span;
  int e = 0;
  if (m > 10) {
    m = std::trunc(m + 0.5);
    while (std::trunc(m) != 0) {
      m /= 10;
      --e;
    }
    m *= 10;
    ++e;
  } else {
    while (std::trunc(m) == 0) {
      if (e == kMaxDigits)
        return t; // too narrow for ticks
      m *= 10;
      ++e;
    }
  }

  const double unit = std::pow(10.0, -e);
  const double scale = std::pow(10.0, e);
  const double factor = m <= 2 ? 5 : m <= 5 ? 2 : 1;
  t.mantissa = m;
  t.exponent = e;
  t.step = unit / factor;
  t.decimals = span > 10 ? 0 : e + 1;
  t.first = std::trunc(scale * low) * unit - unit;
  t.last = std::trunc(scale * high) * unit + unit;
  t.valid = std::isfinite(t.first) && std::isfinite(t.last) && t.step > 0;
  return t;
}

namespace {

// Tick value as printed: the accumulated sum can miss 0 by a rounding
// error, which would print as "-0.0".
double tidy(double v, double step) {
  return std::fabs(v) < step * 1e-6 ? 0.0 : v;
}

} // namespace

namespace {

// The axes, ticks and numbers; tick lengths and the numbers' distance from
// the axis grow with the overlay scale.
void draw_axes(const CoordRecord &w) {
  const int flags = w.AxisFlags;
  const int s = overlay_scale();

  setcolor(getmaxcolor());
  const int a = (w.XLow < 0 && 0 < w.XHigh) ? AxisColumn(w, 0) : 0;
  const int b = (w.YLow < 0 && 0 < w.YHigh) ? AxisRow(w, 0) : 0;

  settextstyle(SMALL_FONT, HORIZ_DIR, 0);
  setusercharsize(1, 1, 1, 1);

  if (flags & AXIS_HORIZONTAL)
    line(AxisColumn(w, w.XLow), b, AxisColumn(w, w.XHigh), b);
  if (flags & AXIS_VERTICAL)
    line(a, AxisRow(w, w.YLow), a, AxisRow(w, w.YHigh));

  char text[64];
  if (flags & AXIS_HORIZONTAL) {
    const TickRule t = AxisTickRule(w.XLow, w.XHigh);
    double v = t.first;
    for (int i = 0; t.valid && v <= t.last && i < kMaxTicks; ++i, v += t.step) {
      if (v < w.XLow || v > w.XHigh)
        continue;
      const int x = AxisColumn(w, v);
      line(x, b - 3 * s, x, b + 3 * s);
      if (flags & AXIS_GRID) {
        setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
        line(x, w.PixTop, x, w.PixBottom);
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
      }
      if (flags & AXIS_NUMBERS) {
        std::snprintf(text, sizeof text, "%.*f", t.decimals, tidy(v, t.step));
        outtextxy(x, b + 6 * s, text);
      }
    }
  }
  if (flags & AXIS_VERTICAL) {
    const TickRule t = AxisTickRule(w.YLow, w.YHigh);
    double v = t.first;
    for (int i = 0; t.valid && v <= t.last && i < kMaxTicks; ++i, v += t.step) {
      if (v < w.YLow || v > w.YHigh)
        continue;
      const int y = AxisRow(w, v);
      line(a - 3 * s, y, a + 3 * s, y);
      if (flags & AXIS_GRID) {
        setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
        line(w.PixLeft, y, w.PixRight, y);
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
      }
      if (flags & AXIS_NUMBERS) {
        std::snprintf(text, sizeof text, "%.*f", t.decimals, tidy(v, t.step));
        outtextxy(a + 6 * s, y - 3 * s, text);
      }
    }
  }
}

} // namespace

int16_t Stelsel(CoordRecord *window) {
  CoordRecord &w = *window;
  w.XSpan = w.XHigh - w.XLow;
  w.YSpan = w.YHigh - w.YLow;
  if ((w.AxisFlags & (AXIS_VERTICAL | AXIS_HORIZONTAL)) == 0)
    return 0;
  set_overlay_drawing(true);
  draw_axes(w);
  set_overlay_drawing(false);
  return 0;
}
