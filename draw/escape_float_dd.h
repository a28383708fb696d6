// The certified double-double pass of the floating-point pictures on the
// desktop: each orbit's centre in double-double (some 104 bits) with a radius
// that bounds its distance from the x87 orbit, eight orbits at a time in AVX2
// vectors. Its radius grows with the x87's own roundings instead of double's,
// so it decides most pixels the double kernel cannot, deep zooms included.
#pragma once

#include <cstdint>

#include "draw/escape_kernels.h"

// FloatEscape's index into out[c] for the columns first + c of row j that
// the pass decides, kFloatUndecided for the others; with onlyUndecided only
// the columns whose out[c] is kFloatUndecided are looked at. False (out
// unchanged) where the pass cannot run: no AVX2 and FMA, the x87 unit not in
// its default mode, values outside the bound's range (FloatCertifiedSound).
bool FloatDdRow(const FloatSetup &setup, int j, int first, int count, int32_t *out,
                bool onlyUndecided, FloatBound bound);

// Where the pass pays before the x87 orbits on a whole row: long orbits on
// pixel steps too fine for double (see escape_float.cpp).
bool FloatDdPays(const FloatSetup &setup);

// The pixels of a row the double kernel did not decide (all of them, or
// with onlyUndecided those marked kFloatUndecided): a whole row by the
// double-double pass where it pays, then the rest by the x87 loop
// (FloatEscapeRowX87). Every index is FloatEscape's.
void FloatFinishRow(const FloatSetup &setup, int j, int first, int count, int32_t *out,
                    bool onlyUndecided);
// The same for several rows; with onlyUndecided their pixels share the x87
// lanes.
void FloatFinishRows(const FloatSetup &setup, const FloatRowPart *rows, int rowCount, int first,
                     int count, bool onlyUndecided);
