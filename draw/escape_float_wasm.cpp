// The floating-point iteration of the Julia and Mandelbrot pictures in
// WebAssembly. There long double is a 128-bit type computed in software,
// some thirty times slower than double; the orbits are iterated in double
// and only the pixel's plane point is computed in long double, as on the
// desktop. The pictures differ from the desktop's extended precision in a few
// boundary pixels of deep zooms. WebAssembly has no exception flags: an orbit
// that overflowed or became invalid without escaping is reported to the
// fault check (only an infinite boundary lets it).
#if defined(__wasm__)

#include <cmath>

#include "draw/escape_kernels.h"
#include "eval/fpfault.h"

namespace {

// The period-2 disc and the main cardioid of the Mandelbrot set.
bool InMainBulbs(double x, double y) {
  if ((x + 1) * (x + 1) + y * y < 1.0 / 16)
    return true;
  if (x < -0.75)
    return false;
  const double q = x * x + y * y;
  const double p = std::sqrt(q - x / 2 + 1.0 / 16);
  return 16 * q * p < 5 * p - 4 * x + 1;
}

// The escape index; with detectCycles an orbit that comes back exactly to
// the value it had at the last power-of-two step (Brent) never escapes.
int32_t Orbit(double zx, double zy, double cx, double cy, int32_t n, double g, bool detectCycles) {
  double savedX = zx, savedY = zy;
  int32_t checkpoint = 1;
  for (int32_t k = 0; k < n; ++k) {
    const double xx = zx * zx, yy = zy * zy;
    if (xx + yy > g)
      return k;
    zy = 2 * zx * zy + cy;
    zx = xx - yy + cx;
    if (!detectCycles)
      continue;
    if (zx == savedX && zy == savedY)
      break;
    if (k + 1 == checkpoint) {
      savedX = zx;
      savedY = zy;
      checkpoint = checkpoint > INT32_MAX / 2 ? INT32_MAX : checkpoint * 2;
    }
  }
  fp_note(zx);
  fp_note(zy);
  return n;
}

} // namespace

int32_t FloatEscape(const FloatSetup &s, int i, int j, bool detectCycles) {
  long double x, y;
  FloatPixelPoint(s.window, i, j, x, y);
  const double px = static_cast<double>(x), py = static_cast<double>(y);
  if (s.setType == 1) {
    if (s.boundary2 >= 2.0 && s.start1 == 0 && s.start2 == 0 && InMainBulbs(px, py))
      return s.iterations;
    return Orbit(s.start1, s.start2, px, py, s.iterations, s.boundary2, detectCycles);
  }
  return Orbit(px, py, s.start1, s.start2, s.iterations, s.boundary2, detectCycles);
}

#endif
