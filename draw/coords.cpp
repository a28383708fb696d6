#include "draw/coords.h"

int16_t Stelsel(CoordRecord *window) {
  window->XSpan = window->XHigh - window->XLow;
  window->YSpan = window->YHigh - window->YLow;
  return 0;
}
TickRule AxisTickRule(double, double) { return {}; }
int ClampToPixel(double v) { return v == v ? static_cast<int>(v > 32000 ? 32000 : v < -32000 ? -32000 : v) : -32000; }
int AxisColumn(const CoordRecord &w, double v) {
  return ClampToPixel(w.PixRight * (v - w.XLow) / w.XSpan + w.PixLeft);
}
int AxisRow(const CoordRecord &w, double v) {
  return ClampToPixel((w.PixBottom - w.PixTop) * (w.YHigh - v) / w.YSpan + w.PixTop);
}
