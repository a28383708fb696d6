// Orbit columns of the built-in functions, several neighbouring columns
// (lanes) iterated in step so that the processor overlaps their independent
// chains of operations; the rows come from the window's tables.
#pragma once

#include <cstdint>
#include <memory>

#include "draw/orbit_column.h"

// Columns per call.
constexpr int kOrbitLanes = 8;

// Whether these lanes can compute the picture: a built-in function, one
// step per point, and row tables for the window.
bool BuiltinLanesApply(const OrbitSetup &s);

// Computes columns k0 .. k0 + lanes - 1 (at most kOrbitLanes) into out[i]
// (ColumnWidth entries each), with the steps, checkpoints and ends each
// column has alone; see LanesEnd for how they end.
LanesEnd IterateBuiltinLanes(const OrbitSetup &s, int k0, int lanes, int32_t *const *out,
                             LaneSink &sink);

// Whether the formula lanes can compute the picture: a formula that
// eval/formula_lanes.h takes, one step per point, and row tables for the
// window.
bool FormulaLanesApply(const OrbitSetup &s);

// IterateBuiltinLanes for such a formula.
LanesEnd IterateFormulaLanes(const OrbitSetup &s, int k0, int lanes, int32_t *const *out,
                             LaneSink &sink);

// Column k's entries, and its progress as LaneSink reports it, by column.
class ColumnSink {
public:
  virtual int32_t *Out(int k) = 0;
  virtual bool Publish(int k, bool done) = 0;

protected:
  ~ColumnSink() = default;
};

// Whether SquareColumnStream computes the picture: x*x + c in floating
// point with the page's steps (OrbitSetup::pageSteps, always in
// WebAssembly) on this thread, and row tables for the window.
bool SquareStreamApplies(const OrbitSetup &s);

// The columns 0 .. columns - 1 of such a picture through the lanes of
// IterateBuiltinLanes, one after another: a lane whose column ends takes the
// next column at once, so that no lane steps idly while columns are left
// (cycles and escapes end most columns long before the others). Each column
// keeps the steps, checkpoints and end it has alone.
class SquareColumnStream {
public:
  SquareColumnStream(const OrbitSetup &s, int columns, ColumnSink &sink);
  ~SquareColumnStream();
  SquareColumnStream(const SquareColumnStream &) = delete;
  SquareColumnStream &operator=(const SquareColumnStream &) = delete;

  // Steps until at least one more column has ended, or all have (Done).
  // Fault: a fault flag is up, and the columns started and not reported
  // done must be computed one by one; the stream is over. Abandoned: a
  // checkpoint was refused.
  LanesEnd Advance();

private:
  struct State;
  std::unique_ptr<State> state_;
};
