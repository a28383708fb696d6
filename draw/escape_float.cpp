// The extended-precision iteration of the Julia and Mandelbrot pictures, and
// the choice of the row kernel.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "draw/escape_kernels.h"

void FloatPixelPoint(const CoordRecord &w, int i, int j, long double &x, long double &y) {
  x = w.XLow +
      static_cast<long double>(i) * (static_cast<long double>(w.XHigh) - w.XLow) / w.PixRight;
  y = w.YHigh -
      static_cast<long double>(j) * (static_cast<long double>(w.YHigh) - w.YLow) / w.PixBottom;
}

// WebAssembly has its own iteration and certified kernel
// (draw/escape_float_wasm.cpp); the choice of the kernel below is the same
// everywhere.
#if !defined(__wasm__)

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

// Kept inline: FloatEscape is the inner loop of the pictures below the
// certified kernel's reach.
inline bool InteriorShortcut(const FloatSetup &s, long double x, long double y) {
  return s.setType == 1 && s.boundary2 >= 2.0 && s.start1 == 0 && s.start2 == 0 &&
         InsideBulbOrCardioid(x, y);
}

} // namespace

bool FloatInteriorShortcut(const FloatSetup &s, long double x, long double y) {
  return InteriorShortcut(s, x, y);
}

int32_t FloatEscape(const FloatSetup &s, int i, int j, bool detectCycles) {
  long double x, y;
  FloatPixelPoint(s.window, i, j, x, y);
  long double zx, zy, cx, cy;
  if (s.setType == 1) {
    cx = x;
    cy = y;
    zx = s.start1;
    zy = s.start2;
    if (InteriorShortcut(s, x, y))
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

namespace {

std::atomic<FloatKernel> chosenKernel{FloatKernel::Auto};

// Below this N the set-up of the certified kernel costs more than it saves.
constexpr int32_t kCertifiedMinIterations = 300;
// Pixel steps finer than this fraction of the coordinates leave double too
// few bits to follow the extended orbit: the kernel would fall back on most
// pixels.
constexpr double kCertifiedFinestStep = 0x1p-40;

} // namespace

void SetFloatKernel(FloatKernel kernel) {
  chosenKernel.store(kernel);
}
FloatKernel CurrentFloatKernel() {
  return chosenKernel.load();
}

bool FloatCertifiedSound(const FloatSetup &s) {
  const CoordRecord &w = s.window;
  const double limit = 1e50;
  for (double v : {w.XLow, w.XHigh, w.YLow, w.YHigh, s.start1, s.start2})
    if (!(std::fabs(v) <= limit))
      return false;
  return s.boundary2 >= 1 && s.boundary2 <= 1e100 && w.PixRight > 0 && w.PixBottom > 0;
}

bool FloatCertifiedPays(const FloatSetup &s) {
#if defined(__wasm__)
  // The extended loop is a software one there: the kernel pays wherever
  // it is sound.
  return FloatCertifiedSound(s);
#endif
  if (s.iterations < kCertifiedMinIterations || !FloatCertifiedSound(s))
    return false;
  const CoordRecord &w = s.window;
  const double size =
      std::max({std::fabs(w.XLow), std::fabs(w.XHigh), std::fabs(w.YLow), std::fabs(w.YHigh)});
  const double step =
      std::min(std::fabs(w.XHigh - w.XLow) / w.PixRight, std::fabs(w.YHigh - w.YLow) / w.PixBottom);
  return step >= kCertifiedFinestStep * size;
}

#if !defined(QUIRNEL_FLOAT_AVX2) && !defined(__wasm__)
// Builds without the certified kernel use the extended loop everywhere.
bool FloatCertifiedAvailable() {
  return false;
}
bool FloatCertifiedRow(const FloatSetup &, int, int, int, int32_t *, FloatBound) {
  return false;
}
#endif
