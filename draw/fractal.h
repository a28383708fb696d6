// Julia and Mandelbrot sets (floating and fixed point) and the inverse-
// iteration Julia set.
#pragma once

#include <cstdint>

#include "draw/coordrecord.h"

// setType 0 Julia set (fixed c = start1 + i*start2), 1 Mandelbrot set.
// boundary2 is the squared escape boundary. Returns 0 when complete, 1 after
// ESC, -2 when memory is short (IJuliBrot).
int16_t FJuliBrot(double start1, double start2, CoordRecord window, int32_t iterations,
                  int32_t skipped, double boundary2, int16_t juliaMethod, int16_t setType,
                  int16_t maxColor, int16_t graphColor);
int16_t IJuliBrot(double start1, double start2, CoordRecord window, int32_t iterations,
                  int32_t skipped, double boundary2, int16_t juliaMethod, int16_t setType,
                  int16_t maxColor, int16_t graphColor);

// Julia set of z^2 + c by random inverse iteration from z0. Returns 0 after
// `iterations` points, 1 after ESC.
int16_t JuliaInv(double cRe, double cIm, double z0Re, double z0Im, CoordRecord window,
                 int32_t iterations, int32_t skipped, int16_t color);
