// Escape indices of z^2 + c: the extended-precision iteration of the
// floating-point pictures and the 16.16 iteration of the fixed-point ones,
// each plain (as reference) and with exact cycle detection. An orbit that
// repeats a value exactly never escapes, so a detected cycle gives the
// iteration limit at once; no escape index changes.
#pragma once

#include <cstdint>

#include "draw/coordrecord.h"
#include "eval/fixed.h"

// ---------------------------------------------------------- floating point --

struct FloatSetup {
  int16_t setType = 0; // 0 Julia set, 1 Mandelbrot set
  double start1 = 0;   // Julia: c; Mandelbrot: z0
  double start2 = 0;
  CoordRecord window;     // the pixel grid
  int32_t iterations = 0; // N
  double boundary2 = 0;   // g
};

// The plane point of pixel (i, j), in extended precision.
void FloatPixelPoint(const CoordRecord &window, int i, int j, long double &x, long double &y);

// The escape index of pixel (i, j). detectCycles stops an orbit that
// repeats itself exactly (same result, less work).
int32_t FloatEscape(const FloatSetup &setup, int i, int j, bool detectCycles);

// ------------------------------------------------------------- fixed point --

// One row of a fixed-point picture: the orbit of column k starts from the
// plane point (xs[k], y) as z0 (Julia set) or as c (Mandelbrot set).
struct FixedRowSetup {
  const Fixed *xs = nullptr;
  int count = 0;
  Fixed y = 0;
  bool mandelbrot = false;
  Fixed fixedRe = 0, fixedIm = 0; // Julia: c; Mandelbrot: z0
  uint32_t limit = 0;             // the squared boundary as Fixed bits
  int32_t iterations = 0;         // N
};

// The escape index n = N - do_iter(z0, c, limit, N), with cycle detection.
int32_t FixedEscape(Fixed x, Fixed y, Fixed cx, Fixed cy, uint32_t limit, int32_t iterations);

// The escape indices of a row, with cycle detection, eight pixels at a time
// where the processor has AVX2.
void FixedRowEscapes(const FixedRowSetup &row, int32_t *out);

// Which fixed-point row kernel FixedRowEscapes uses.
enum class FixedKernel { Auto, Portable, Avx2 };
void SetFixedKernel(FixedKernel kernel);
bool Avx2Available();
