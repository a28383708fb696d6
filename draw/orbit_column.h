// What the ways of computing an orbit diagram's columns share: the
// picture's settings, the layout of one computed column, the mark colour of
// an escape and the way a column reports its progress.
#pragma once

#include <cstdint>
#include <memory>

#include "draw/coordrecord.h"
#include "draw/orbit.h"

class FormulaProgram;
class OrbitRowTables;

struct OrbitSetup {
  double c, start;
  CoordRecord w;
  int32_t iterations, skipped;
  double boundary;
  int16_t useFixed, mode, colorCount, maxColor;
  int16_t function;
  const char *formula;
  int16_t iterateCount;
  int32_t stepsPerCheck;
  std::shared_ptr<const FormulaProgram> program;
  // The rows of the window as tables (draw/orbit_rows.h), for the lanes of
  // the built-in functions; null where they do not apply.
  std::shared_ptr<const OrbitRowTables> tables;
  // The page's steps (always in WebAssembly): x*x + c certified in pairs of
  // doubles, each lane ending at an exact repeat of its value.
  bool pageSteps = false;
};

// One computed column: its mark colour (-1: it did not escape), formula
// error code, how it ended, then one entry per row (1: the orbit hits it)
// and one more that takes the points outside the window.
enum : int { kMarkColor, kError, kEnd, kHits };
enum : int32_t { kColumnDone = 0, kColumnFault = 1, kColumnAbandoned = 2 };

inline int ColumnRows(const CoordRecord &w) {
  return w.PixBottom >= 0 ? w.PixBottom + 1 : 0;
}
inline int ColumnWidth(const CoordRecord &w) {
  return kHits + ColumnRows(w) + 1;
}

// The start value x and the parameter c of column k.
struct ColumnStart {
  double x, c;
};
inline ColumnStart StartOf(const OrbitSetup &s, int k) {
  const CoordRecord &w = s.w;
  const double v = w.XLow + k * (w.XHigh - w.XLow) / (w.PixRight + 1);
  return s.mode == ORBIT_OVER_X ? ColumnStart{v, s.c} : ColumnStart{s.start, v};
}

// The mark colour of an orbit that escaped at step n.
inline int EscapeColor(const OrbitSetup &s, int32_t n) {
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

// Several columns computed in step (lanes) report each checkpoint a lane
// passes without a fault (done false; false back abandons the columns) and
// the end of each lane (done true).
class LaneSink {
public:
  virtual bool Publish(int lane, bool done) = 0;

protected:
  ~LaneSink() = default;
};

// How lanes ended: all done; a fault flag went up, so the columns not
// reported done must be computed again one by one to find whose it was; or
// abandoned at a checkpoint.
enum class LanesEnd { Done, Fault, Abandoned };
