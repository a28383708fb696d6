#include "draw/coordrecord.h"

#include <cmath>
#include <cstddef>

#include "platform/pc.h"

static_assert(offsetof(CoordRecord, AxisFlags) + sizeof(int16_t) == kCoordRecordBytes);

namespace {

bool keepScreenAspect = false;

// The screen the plane's aspect is taken from.
constexpr int kAspectMaxX = 639, kAspectMaxY = 479;

CoordRecord Build(double xMin, double xMax, double yMin, double yMax, bool realStepKind,
                  bool combined, int maxx, int maxy, int barHeight) {
  CoordRecord w;
  w.XLow = xMin - 0.04 * (xMax - xMin);
  w.YLow = yMin - 0.04 * (yMax - yMin);
  w.XHigh = xMax + 0.04 * (xMax - xMin);
  w.YHigh = yMax + 0.04 * (yMax - yMin);
  w.XSpan = w.XHigh - w.XLow;
  w.YSpan = realStepKind ? w.XSpan : w.YHigh - w.YLow;
  w.PixLeft = 0;
  w.PixTop = static_cast<int16_t>(combined ? (maxy - barHeight) / 2 : 0);
  w.PixRight = static_cast<int16_t>(combined ? (maxx + 1) / 2 : maxx);
  w.PixBottom = static_cast<int16_t>(maxy - barHeight);
  w.AxisFlags = 0;
  return w;
}

// Widens low..high about its centre by factor, the span with it.
void Grow(double &low, double &high, double &span, double factor) {
  const double more = span * (factor - 1);
  low -= more / 2;
  high += more / 2;
  span += more;
}

// Grows w's plane rectangle so that its plot area's shape in pixels, W : H,
// shows the plane as the same record's window on the 640 x 480 screen
// does.
void KeepAspect(CoordRecord &w, const CoordRecord &screen) {
  const long columns = w.PixRight + 1L, rows = w.PixBottom - w.PixTop + 1L;
  const long screenColumns = screen.PixRight + 1L,
             screenRows = screen.PixBottom - screen.PixTop + 1L;
  if (columns < 2 || rows < 2 || columns * screenRows == rows * screenColumns ||
      !std::isfinite(w.XSpan) || !std::isfinite(w.YSpan))
    return;
  const double wide = (static_cast<double>(columns) / static_cast<double>(rows)) /
                      (static_cast<double>(screenColumns) / static_cast<double>(screenRows));
  if (wide > 1)
    Grow(w.XLow, w.XHigh, w.XSpan, wide);
  else
    Grow(w.YLow, w.YHigh, w.YSpan, 1 / wide);
}

} // namespace

int DataBarHeight() {
  return kDataBarHeight * overlay_scale();
}

void SetKeepScreenAspect(bool keep) {
  keepScreenAspect = keep;
}

CoordRecord BuildCoordRecord(double xMin, double xMax, double yMin, double yMax, bool realStepKind,
                             bool combined, int maxx, int maxy, int barHeight) {
  CoordRecord w = Build(xMin, xMax, yMin, yMax, realStepKind, combined, maxx, maxy, barHeight);
  // A screen of 4 : 3 keeps the window as it is (its data bar may be a
  // little higher or lower than the screen's, scaled).
  const bool fourByThree = (maxx + 1L) * 3 == (maxy + 1L) * 4;
  if (keepScreenAspect && !fourByThree)
    KeepAspect(w, Build(xMin, xMax, yMin, yMax, realStepKind, combined, kAspectMaxX, kAspectMaxY,
                        barHeight > 0 ? kDataBarHeight : 0));
  return w;
}
