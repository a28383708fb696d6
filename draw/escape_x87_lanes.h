// The extended-precision loop of the floating-point pictures with two orbits
// of a row interleaved on the x87 unit (hand-scheduled on GCC and Clang for
// x86-64, where one orbit alone waits on the unit's latency), and the plain
// pixel-by-pixel loop elsewhere.
#pragma once

#include <cstdint>

#include "draw/escape_kernels.h"

// FloatEscape(setup, first + c, j, true) into out[c] for the columns c in
// 0 .. count - 1, or, with onlyUndecided, for those whose out[c] is
// kFloatUndecided: the same index for every pixel, the same operations of the
// extended loop on each orbit in the same order. By the interleaved orbits
// where they pay (long orbits: N beyond 1000, or deep zooms), by the plain
// loop elsewhere. Without cycleWindows the interleaved orbits look for exact
// cycles only in their first steps (for pixels whose long orbits are known not
// to settle: fewer steps run alone, the same indices).
void FloatEscapeRowX87(const FloatSetup &setup, int j, int first, int count, int32_t *out,
                       bool onlyUndecided, bool cycleWindows = true);

// FloatEscapeRowX87 for several rows at once: their orbits share the
// interleaved lanes, so a row's last long orbit does not run alone.
void FloatEscapeRowsX87(const FloatSetup &setup, const FloatRowPart *rows, int rowCount, int first,
                        int count, bool onlyUndecided, bool cycleWindows = true);

// The same by the interleaved orbits on any picture (where they run).
void FloatEscapeRowLanes(const FloatSetup &setup, int j, int first, int count, int32_t *out,
                         bool onlyUndecided, bool cycleWindows = true);
void FloatEscapeRowsLanes(const FloatSetup &setup, const FloatRowPart *rows, int rowCount,
                          int first, int count, bool onlyUndecided, bool cycleWindows = true);

// The interleaved loop runs here (x86-64, GCC or Clang, the x87 unit in its
// start-up mode); otherwise FloatEscapeRowX87 is the plain loop.
bool X87LanesAvailable();
