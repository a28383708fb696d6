// Helpers of the Julia and Mandelbrot picture tests: windows, whole-screen
// captures, and the plain and parallel engines.
#pragma once

#include <cstdint>
#include <vector>

#include "draw/escape_kernels.h"
#include "draw/fractal.h"
#include "platform/pc.h"
#include "real_support.h"

namespace fractaltest {

// The window the dispatcher builds from a range on the 640x480 screen with
// the data bar.
inline CoordRecord Window(double xMin, double xMax, double yMin, double yMax) {
  return BuildCoordRecord(xMin, xMax, yMin, yMax, false, false, 639, 479, 20);
}

// The same on a screen of 200 x 170 pixels (bar included): quick pictures.
inline CoordRecord QuickWindow(double xMin, double xMax, double yMin, double yMax) {
  return BuildCoordRecord(xMin, xMax, yMin, yMax, false, false, 199, 169, 20);
}

// A small window on the screen: pixel steps of plane units over tiny grids.
inline CoordRecord SmallWindow(double xLow, double xHigh, double yLow, double yHigh, int right,
                               int bottom) {
  CoordRecord w;
  w.XLow = xLow;
  w.XHigh = xHigh;
  w.YLow = yLow;
  w.YHigh = yHigh;
  w.XSpan = xHigh - xLow;
  w.YSpan = yHigh - yLow;
  w.PixRight = static_cast<int16_t>(right);
  w.PixBottom = static_cast<int16_t>(bottom);
  return w;
}

// A floating-point picture for the row kernels' tests: which set, its start
// or c, the window, N and the boundary squared.
struct FloatPicture {
  const char *name;
  int16_t setType;
  double start1, start2;
  CoordRecord window;
  int32_t iterations;
  double boundary2;
};

inline FloatSetup SetupOf(const FloatPicture &p) {
  FloatSetup s;
  s.setType = p.setType;
  s.start1 = p.start1;
  s.start2 = p.start2;
  s.window = p.window;
  s.iterations = p.iterations;
  s.boundary2 = p.boundary2;
  return s;
}

// A window of the given width around a centre, of right x bottom pixels
// with the same aspect.
inline CoordRecord Around(double x, double y, double width, int right, int bottom) {
  const double height = width * bottom / right;
  return SmallWindow(x - width / 2, x + width / 2, y - height / 2, y + height / 2, right, bottom);
}

// The centre of the deep zooms: a point on the boundary near seahorse valley.
constexpr double kDeepX = -0.743643887037151, kDeepY = 0.131825904205330;

// Two pictures whose x87 roundings are at their worst for 20 steps: near
// the repelling fixed point z = 1 - c each step doubles an orbit's error,
// and c's bits below 2^-63 (the x87's last place at |z| = 1) lie just off
// half of it, so the x87's last addition rounds by almost half an ulp the
// same way every step. With the square's and the difference's roundings a
// step's error can reach 3 2^-64 |z|^2, beyond 2 2^-64 |z|^2 + 1.01 2^-64 |c|.
// g lies between the x87's |z|^2 and the exact orbit's at one pixel's step
// 20: a certified radius whose rounding term of |z|^2 is 2^-63 gives that
// pixel the index 21 instead of 20 (in the second, 20 instead of 21).
inline std::vector<FloatPicture> WorstRoundingPictures() {
  const CoordRecord nearOne = SmallWindow(1.0000000012, 1.0000000022, 2e-10, 6e-10, 100, 100);
  return {
      {"Julia c = -6.1e-10 near z = 1, the x87 ahead", kSetJulia, -6.146728992223632e-10, 0,
       nearOne, 300, 1.0012492725621058},
      {"Julia c = -6.1e-10 near z = 1, the x87 behind", kSetJulia, -6.146728992223636e-10, 0,
       nearOne, 300, 1.0019004134073874},
  };
}

inline std::vector<uint8_t> Screen() {
  std::vector<uint8_t> pixels;
  pixels.reserve(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      pixels.push_back(static_cast<uint8_t>(getpixel(x, y)));
  return pixels;
}

// Positions where two screens differ, the first few spelled out.
inline int Differences(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
  int count = 0;
  for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
    if (a[k] != b[k] && ++count <= 3)
      ADD_FAILURE() << "pixel " << k % 640 << "," << k / 640 << ": " << int(a[k]) << " vs "
                    << int(b[k]);
  return count;
}

// Runs a drawing with one engine from a cleared screen; the result code
// and the screen.
template <class Draw> std::vector<uint8_t> DrawWith(FractalEngine engine, Draw draw, int *result) {
  cleardevice();
  SetFractalEngine(engine);
  *result = draw();
  SetFractalEngine(FractalEngine::Parallel);
  return Screen();
}

} // namespace fractaltest
