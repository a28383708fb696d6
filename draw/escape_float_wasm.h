// The floating-point Julia and Mandelbrot pictures where long double is not
// the x87 format (the browser): the extended-precision loop in the software
// extended type (eval/extended.h), and a certified double kernel whose
// bound holds under rounding to nearest, the only rounding WebAssembly has.
// Both are portable, so the desktop's tests hold them against the x87 loop.
#pragma once

#include <cstdint>

#include "draw/escape_kernels.h"

// FloatEscape's index of pixel (i, j), computed in the software extended
// type: the x87's index bit for bit.
int32_t FloatEscapeSoftware(const FloatSetup &setup, int i, int j, bool detectCycles);

// FloatCertifiedRow's decisions from a bound that holds under rounding to
// nearest (draw/escape_float_bound.md, "Rounding to nearest"); pixels it
// cannot decide get kFloatUndecided. False where FloatCertifiedSound fails.
bool FloatNearestRow(const FloatSetup &setup, int j, int first, int count, int32_t *out,
                     FloatBound bound);
