// The step x*x + c of the orbit lanes in double arithmetic, with a check
// that proves each result equal to the extended-precision step (x*x and
// the sum rounded to 64 bits, then the iterate to a double): the lanes it
// cannot prove are left to that step. Why the check holds:
// draw/orbit_square.cpp.
#pragma once

#include <cstdint>

#include "draw/orbit_rows.h"

// Columns of one call: the lanes of draw/orbit_lanes.h.
constexpr int kSquareLanes = 8;

// Whether the processor and its state allow it now: AVX2 and FMA, the SSE
// unit rounding to nearest without flushing subnormals, the x87 unit in its
// default mode; always in WebAssembly (SquarePairsRun). Call on the thread
// that steps.
bool SquareStepsCertifiable();

// One step of each of the kSquareLanes lanes: x[i] = x[i]*x[i] + c[i] where
// the result is proven; returns the lanes it left alone (bit i), whose
// x[i] is unchanged. Raises no fault flag.
uint32_t SquareStepsCertified(double *x, const double *c);

// What a run of steps did: the steps it took, and the lanes (bit i) among
// the alive ones that escaped at the last of them, or whose value came back
// to the one it was compared with (SquarePairsRun).
struct SquareRun {
  int32_t steps;
  uint32_t escaped;
  uint32_t repeated = 0;
};

// Steps of the kSquareLanes lanes, as many as count (at least 1), fewer when
// an alive lane escapes: each step first marks every lane's point
// (hit[i][slot] = 1) when plot is set, then steps every lane (the lanes
// certified here, the others in extended precision), then tests the alive
// lanes for escape (|x| beyond the boundary whose bits are beyondBits: the
// bits of |x| above beyondBits and at most those of infinity).
// The slots are those of the window's row map and table.
SquareRun SquareStepsRun(double *x, const double *c, int32_t count, bool plot, const RowMap &map,
                         const DoubleRows::Lookup &table, int32_t *const *hit, uint32_t alive,
                         uint64_t beyondBits);

// SquareStepsRun in vectors of two doubles without a fused multiply-add
// (draw/orbit_square_pairs.cpp), the lanes it cannot prove stepped in the
// software extended type (their faults noted with fp_note). The steps of
// WebAssembly, where rounding to nearest is the only rounding; portable, so
// the desktop's tests run it too. With `seen`, each step's values are also
// compared with seen[i] bit for bit, and the run ends after a step that
// brings an alive lane back to its seen value (SquareRun::repeated, never
// a lane that escaped at that step); only the lanes of seenLanes compare.
// A lane not alive marks some slot, not always its point's: its marks
// belong in a spill.
SquareRun SquarePairsRun(double *x, const double *c, int32_t count, bool plot, const RowMap &map,
                         const DoubleRows::Lookup &table, int32_t *const *hit, uint32_t alive,
                         uint64_t beyondBits, const double *seen = nullptr,
                         uint32_t seenLanes = (uint32_t{1} << kSquareLanes) - 1);
