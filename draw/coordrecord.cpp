#include "draw/coordrecord.h"

#include <cstddef>

static_assert(offsetof(CoordRecord, AxisFlags) + sizeof(int16_t) == kCoordRecordBytes);

CoordRecord BuildCoordRecord(double xMin, double xMax, double yMin, double yMax, bool realStepKind,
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
