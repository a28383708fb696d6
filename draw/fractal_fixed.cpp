// Julia and Mandelbrot sets in 16.16 fixed point.
#include <algorithm>
#include <cmath>
#include <new>

#include "draw/escape_kernels.h"
#include "draw/fractal.h"
#include "draw/fractal_rows.h"
#include "eval/fixed.h"
#include "platform/pc.h"

namespace {

Fixed IndexAsFixed(int index) {
  return static_cast<Fixed>(static_cast<uint32_t>(index) << 16);
}

} // namespace

bool FixedRangeOk(const CoordRecord &w, double boundary2, double start1, double start2,
                  int16_t setType) {
  const double corners[4] = {w.XLow, w.XHigh, w.YLow, w.YHigh};
  for (double v : corners)
    if (!std::isfinite(v))
      return false;
  if (!std::isfinite(boundary2) || boundary2 < 0 || !std::isfinite(start1) ||
      !std::isfinite(start2))
    return false;
  // The pixel steps: i * DX and j * DY are formed in 32 bits.
  constexpr double kLimit32 = 2147483647.0;
  const double columns = std::max<int>(w.PixRight, 1);
  const double rows = std::max<int>(w.PixBottom, 1) + 1.0;
  if (std::fabs(w.XHigh - w.XLow) * 65536.0 * columns >= kLimit32 ||
      std::fabs(w.YHigh - w.YLow) * 65536.0 * rows >= kLimit32)
    return false;
  // Every value the escape test looks at is z0 or follows a value within the
  // boundary, so its modulus is at most g + |c|; its squares must fit the
  // Fixed range (with room for the rounding of the products).
  const double windowRadius = std::hypot(std::max(std::fabs(w.XLow), std::fabs(w.XHigh)),
                                         std::max(std::fabs(w.YLow), std::fabs(w.YHigh)));
  const double startRadius = std::hypot(start1, start2);
  const bool mandelbrot = setType == kSetMandelbrot;
  const double cRadius = mandelbrot ? windowRadius : startRadius;
  const double zRadius = mandelbrot ? startRadius : windowRadius;
  const double largest = std::max(zRadius, boundary2 + cRadius) + 0.01;
  return largest * largest < 32767.0;
}

int16_t IJuliBrot(double start1, double start2, CoordRecord window, int32_t iterations,
                  int32_t skipped, double boundary2, int16_t juliaMethod, int16_t setType,
                  int16_t maxColor, int16_t graphColor) {
  const FixedPlan plan = FixedRowPlan(window, setType, start2);
  const int width = std::max(plan.lastColumn - plan.firstColumn + 1, 0);
  const int rowCount = std::max(plan.lastRow - plan.firstRow + 1, 0);

  std::vector<int32_t> above;
  std::vector<Fixed> xs, ys;
  try {
    above.assign(static_cast<std::size_t>(width), 0);
    xs.resize(static_cast<std::size_t>(width));
    ys.resize(static_cast<std::size_t>(rowCount));
  } catch (const std::bad_alloc &) {
    return -2;
  }

  // The plane points of the columns and rows, as i * DX / PixRight and
  // j * DY / PixBottom truncated toward zero.
  const Fixed X1 = ToFixed(window.XLow), Y1 = ToFixed(window.YLow);
  const Fixed X2 = ToFixed(window.XHigh), Y2 = ToFixed(window.YHigh);
  const Fixed DX = fixed_sub(X2, X1), DY = fixed_sub(Y2, Y1);
  const Fixed Wf = IndexAsFixed(window.PixRight), Hf = IndexAsFixed(window.PixBottom);
  for (int c = 0; c < width; ++c)
    xs[c] = fixed_add(X1, longdiv(longmul(IndexAsFixed(plan.firstColumn + c), DX), Wf));
  for (int r = 0; r < rowCount; ++r)
    ys[r] = fixed_sub(Y2, longdiv(longmul(IndexAsFixed(plan.firstRow + r), DY), Hf));

  FixedRowSetup setup;
  setup.count = width;
  setup.mandelbrot = setType == kSetMandelbrot;
  setup.fixedRe = ToFixed(start1);
  setup.fixedIm = ToFixed(start2);
  setup.limit = static_cast<uint32_t>(ToFixed(boundary2));
  setup.iterations = iterations;

  // Rows k .. k + count - 1 together, their pixels through the same lanes.
  auto fast = [setup, xs, ys, width](int k, int count, int32_t *out, int *faultAt) {
    constexpr int kMaxRows = 8;
    FixedRowSetup row = setup;
    row.xs = xs.data();
    FixedRowPart parts[kMaxRows];
    for (int r0 = 0; r0 < count; r0 += kMaxRows) {
      const int n = std::min(kMaxRows, count - r0);
      for (int r = 0; r < n; ++r) {
        parts[r] = {ys[k + r0 + r], out + static_cast<std::size_t>(r0 + r) * width};
        faultAt[r0 + r] = -1;
      }
      FixedRowsEscapes(row, parts, n);
    }
  };
  // do_iter counts down from N in 32 bits: n = N - steps left.
  auto plain = [setup, xs, ys](int k, int32_t *out) {
    for (int c = 0; c < setup.count; ++c) {
      if (setup.iterations <= 0) {
        out[c] = setup.iterations;
        continue;
      }
      const Fixed zx = setup.mandelbrot ? setup.fixedRe : xs[c];
      const Fixed zy = setup.mandelbrot ? setup.fixedIm : ys[k];
      const Fixed cx = setup.mandelbrot ? xs[c] : setup.fixedRe;
      const Fixed cy = setup.mandelbrot ? ys[k] : setup.fixedIm;
      const uint32_t left =
          do_iter(zx, zy, cx, cy, setup.limit, static_cast<uint32_t>(setup.iterations));
      out[c] = static_cast<int32_t>(static_cast<uint32_t>(setup.iterations) - left);
    }
    return -1;
  };
  FractalRows source(rowCount, width, fast, FractalRowsPerClaim(rowCount), plain);

  const int colorCount = EscapeColorCount(maxColor);
  const int R = window.PixRight, B = window.PixBottom;
  const bool julia = setType == kSetJulia;
  int32_t left = 0;
  for (int k = 0; k < rowCount; ++k) {
    const int j = plan.firstRow + k;
    int faultAt = -1;
    const int32_t *indices = source.Row(k, &faultAt);
    for (int c = 0; c < width; ++c) {
      const int i = plan.firstColumn + c;
      const int32_t n = indices[c];
      const int color =
          FractalColor(juliaMethod, n, iterations, left, above[c], colorCount, graphColor);
      if (color >= 0 && n >= skipped) {
        // Column -1 and row -1 lie off the screen: putpixel draws nothing.
        setcolor(color);
        putpixel(i, j, color);
        switch (plan.symmetry) {
        case FixedSymmetry::FourFold:
          putpixel(R - i, B - j, color);
          putpixel(i, B - j, color);
          putpixel(R - i, j, color);
          break;
        case FixedSymmetry::TwoFold:
          putpixel(julia ? R - i : i, B - j, color);
          break;
        case FixedSymmetry::None:
          break;
        }
      }
      left = n;
      above[c] = n;
    }
    if (FractalEscapePressed())
      return 1;
  }
  return 0;
}
