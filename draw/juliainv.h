// The Julia set of z^2 + c by random inverse iteration.
#pragma once

#include <cstdint>

#include "draw/coordrecord.h"

// Follows one orbit of z -> +-sqrt(z - c) from z0, taking either root with
// even odds, and plots the k-th point (k from 1) in `color` when k >=
// skipped. Looks at the keyboard after every point. Returns 0 after
// `iterations` points, 1 after ESC.
int16_t JuliaInv(double cRe, double cIm, double z0Re, double z0Im, CoordRecord window,
                 int32_t iterations, int32_t skipped, int16_t color);
