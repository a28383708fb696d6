// The extended-precision iteration of the Julia and Mandelbrot pictures.
// (WebAssembly has its own: draw/escape_float_wasm.cpp.)
#if !defined(__wasm__)
#include <cmath>

#include "draw/escape_kernels.h"

void FloatPixelPoint(const CoordRecord &w, int i, int j, long double &x, long double &y) {
  x = w.XLow +
      static_cast<long double>(i) * (static_cast<long double>(w.XHigh) - w.XLow) / w.PixRight;
  y = w.YHigh -
      static_cast<long double>(j) * (static_cast<long double>(w.YHigh) - w.YLow) / w.PixBottom;
}

namespace {

// The Mandelbrot set's largest inside regions: the period-2 disc and the
// main cardioid.
bool InsideBulbOrCardioid(long double x, long double y) {
  if ((x + 1) * (x + 1) + y * y < 1.0L / 16)
    return true;
  if (x >= -0.75L) {
    const long double q = x * x + y * y;
    const long double p = std::sqrt(q - x / 2 + 1.0L / 16);
    if (16 * q * p < 5 * p - 4 * x + 1)
      return true;
  }
  return false;
}

int32_t Iterate(long double zx, long double zy, long double cx, long double cy, int32_t n,
                long double g) {
  for (int32_t k = 0; k < n; ++k) {
    const long double xx = zx * zx, yy = zy * zy;
    if (xx + yy > g)
      return k;
    zy = 2 * zx * zy + cy;
    zx = xx - yy + cx;
  }
  return n;
}

// The same orbit, compared after every step with the value it had at the
// last power-of-two step (Brent's method): equality means a cycle whose
// values have all passed the test.
int32_t IterateDetectingCycles(long double zx, long double zy, long double cx, long double cy,
                               int32_t n, long double g) {
  long double savedX = zx, savedY = zy;
  int32_t checkpoint = 1;
  for (int32_t k = 0; k < n; ++k) {
    const long double xx = zx * zx, yy = zy * zy;
    if (xx + yy > g)
      return k;
    zy = 2 * zx * zy + cy;
    zx = xx - yy + cx;
    if (zx == savedX && zy == savedY)
      return n;
    if (k + 1 == checkpoint) {
      savedX = zx;
      savedY = zy;
      checkpoint = checkpoint > INT32_MAX / 2 ? INT32_MAX : checkpoint * 2;
    }
  }
  return n;
}

} // namespace

int32_t FloatEscape(const FloatSetup &s, int i, int j, bool detectCycles) {
  long double x, y;
  FloatPixelPoint(s.window, i, j, x, y);
  long double zx, zy, cx, cy;
  if (s.setType == 1) {
    cx = x;
    cy = y;
    zx = s.start1;
    zy = s.start2;
    if (s.boundary2 >= 2.0 && s.start1 == 0 && s.start2 == 0 && InsideBulbOrCardioid(x, y))
      return s.iterations;
  } else {
    zx = x;
    zy = y;
    cx = s.start1;
    cy = s.start2;
  }
  const long double g = s.boundary2;
  return detectCycles ? IterateDetectingCycles(zx, zy, cx, cy, s.iterations, g)
                      : Iterate(zx, zy, cx, cy, s.iterations, g);
}

#endif
