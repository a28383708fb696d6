// Row plans and colour rules shared by the floating-point and fixed-point
// Julia and Mandelbrot pictures.
#include <cmath>

#include "draw/fractal.h"
#include "eval/fixed.h"
#include "platform/pc.h"

namespace {

// Truncation toward zero of a row computed in the plane, kept in int range.
int TruncRow(double v) {
  if (!(v == v))
    return 0;
  const double limit = 1e9;
  return static_cast<int>(v > limit ? limit : (v < -limit ? -limit : v));
}

FractalPass Pass(int first, int last, bool mirror = false, int mirrorRow = 0) {
  FractalPass p;
  p.first = first;
  p.last = last;
  p.mirror = mirror;
  p.mirrorRow = mirrorRow;
  return p;
}

} // namespace

std::vector<FractalPass> FloatRowPlan(const CoordRecord &w, int16_t setType, double start2) {
  const bool mandelbrot = setType == kSetMandelbrot;
  // Only a real start value gives a Mandelbrot picture symmetric in the
  // real axis.
  const bool mirrorInAxis = mandelbrot && start2 == 0;
  const double h = w.PixBottom - w.PixTop;
  if (mirrorInAxis && w.YLow < 0 && 0 < w.YHigh && w.YLow + w.YHigh != 0) {
    if (w.YLow + w.YHigh < 0) { // the axis in the upper half
      const double twiceAxis = 2 * w.YHigh * h / w.YSpan + w.PixTop;
      const int a = TruncRow(twiceAxis / 2 + 0.5);
      return {Pass(-1, a, true, 2 * a), Pass(TruncRow(twiceAxis) - 1, w.PixBottom - 1)};
    }
    const int b = TruncRow((w.YHigh + w.YLow) * h / w.YSpan + w.PixTop);
    return {Pass(b - 1, TruncRow(w.YHigh * h / w.YSpan + w.PixTop), true, w.PixBottom + b),
            Pass(-1, b)};
  }
  const bool symmetric =
      w.YLow + w.YHigh == 0 && (mandelbrot ? mirrorInAxis : w.XLow + w.XHigh == 0);
  if (symmetric)
    return {Pass(-1, w.PixBottom / 2, true, w.PixBottom)};
  return {Pass(-1, w.PixBottom)};
}

FixedPlan FixedRowPlan(const CoordRecord &w, int16_t setType, double start2) {
  const bool julia = setType == kSetJulia;
  const bool centred = fixed_add(ToFixed(w.XLow), ToFixed(w.XHigh)) == 0 &&
                       fixed_add(ToFixed(w.YLow), ToFixed(w.YHigh)) == 0;
  const bool realStart = ToFixed(start2) == 0;
  FixedPlan plan;
  plan.firstRow = -1;
  plan.firstColumn = -1;
  if (centred && julia && realStart) {
    plan.symmetry = FixedSymmetry::FourFold;
    plan.lastRow = w.PixBottom / 2;
    plan.lastColumn = w.PixRight / 2;
  } else if (centred && (julia || realStart)) {
    plan.symmetry = FixedSymmetry::TwoFold;
    plan.lastRow = w.PixBottom / 2;
    plan.lastColumn = w.PixRight - 1;
  } else {
    plan.symmetry = FixedSymmetry::None;
    plan.lastRow = w.PixBottom - 1;
    plan.lastColumn = w.PixRight - 1;
  }
  return plan;
}

int EscapeColorCount(int16_t maxColor) {
  const int u = getmaxcolor() > 3 ? getmaxcolor() - 3 : maxColor;
  return u < 0 ? 0 : u;
}

int FractalColor(int16_t method, int32_t n, int32_t iterations, int32_t leftIndex,
                 int32_t aboveIndex, int colorCount, int16_t graphColor) {
  const int drawColor = graphColor & 0xFF;
  switch (method) {
  case 0:
    return n == iterations ? drawColor : -1;
  case 1: {
    if (n == iterations)
      return -1;
    if (n <= 0) // the start value itself lies outside the boundary
      return getmaxcolor();
    // Beyond the table (fewer colours than it holds) the index wraps in it.
    const uint32_t step = static_cast<uint32_t>(n - 1) % static_cast<uint32_t>(colorCount + 1);
    return 13 - static_cast<int>(step % kEscapeTableSize);
  }
  case 2: {
    const bool inside = n == iterations;
    return inside != (leftIndex == iterations) || inside != (aboveIndex == iterations) ? drawColor
                                                                                       : -1;
  }
  default:
    return -1;
  }
}
