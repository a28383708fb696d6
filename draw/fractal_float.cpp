// Julia and Mandelbrot sets in extended-precision floating point.
#include <algorithm>
#include <atomic>
#include <memory>

#include "draw/escape_float_dd.h"
#include "draw/escape_kernels.h"
#include "draw/fractal.h"
#include "draw/fractal_rows.h"
#include "eval/fpfault.h"
#include "platform/pc.h"

namespace {

std::atomic<FractalEngine> engine{FractalEngine::Parallel};

FloatSetup SetupOf(int16_t setType, double start1, double start2, const CoordRecord &window,
                   int32_t iterations, double boundary2) {
  FloatSetup s;
  s.setType = setType;
  s.start1 = start1;
  s.start2 = start2;
  s.window = window;
  s.iterations = iterations;
  s.boundary2 = boundary2;
  return s;
}

// A row whose kernel raised a fault, computed again pixel by pixel: the
// first pixel that raises one, or -1.
int FirstFault(const FloatSetup &s, int j, int width, int32_t *out) {
  for (int c = 0; c < width; ++c) {
    fp_clear();
    out[c] = FloatEscape(s, c - 1, j, true);
    if (fp_raised())
      return c;
  }
  return -1;
}

// One row by the row kernel (the picture's chooser where the choice is
// automatic); a row that raised a fault is computed again pixel by pixel to
// find the first pixel that did.
int FastRow(const FloatSetup &s, FloatRowChooser &chooser, int j, int width, int32_t *out) {
  fp_clear();
  if (CurrentFloatKernel() == FloatKernel::Auto)
    chooser.Row(j, -1, width, out);
  else
    FloatRowEscapes(s, j, -1, width, out);
  return fp_raised() ? FirstFault(s, j, width, out) : -1;
}

// Rows js[0 .. count - 1] together by the chooser; when they raised a fault,
// each row again as FastRow finds it.
void FastRows(const FloatSetup &s, FloatRowChooser &chooser, const int *js, int count, int width,
              int32_t *out, int *faultAt) {
  constexpr int kMaxRows = 8;
  FloatRowPart parts[kMaxRows];
  for (int k = 0; k < count; k += kMaxRows) {
    const int n = std::min(kMaxRows, count - k);
    for (int r = 0; r < n; ++r)
      parts[r] = {js[k + r], out + static_cast<std::size_t>(k + r) * width};
    fp_clear();
    chooser.Rows(parts, n, -1, width);
    const bool raised = fp_raised();
    for (int r = 0; r < n; ++r)
      faultAt[k + r] = raised ? FirstFault(s, parts[r].j, width, parts[r].out) : -1;
  }
}

// Rows a worker takes at a time where the chooser takes them together: a
// few, so that a row's last long orbits share the lanes with the next
// rows', but at least eight claims per worker, so that all keep busy.
constexpr int kRowsPerClaim = 4;
int RowsPerClaim(int rows) {
  const int threads = std::max(RowPoolThreads(), 1);
  return std::clamp(rows / (8 * threads), 1, kRowsPerClaim);
}

// The plain iteration, checked pixel by pixel.
int PlainRow(const FloatSetup &s, int j, int width, int32_t *out) {
  for (int c = 0; c < width; ++c) {
    fp_clear();
    out[c] = FJB_Iterate(s.setType, s.start1, s.start2, static_cast<int16_t>(c - 1),
                         static_cast<int16_t>(j), s.window, s.iterations, s.boundary2);
    if (fp_raised())
      return c;
  }
  return -1;
}

} // namespace

// The row kernels: the certified double kernel where it is chosen, its
// undecided pixels and all other rows by the double-double pass where it
// pays and the extended loop with cycle detection (interleaved orbits where
// they pay).
void FloatRowEscapes(const FloatSetup &s, int j, int first, int count, int32_t *out) {
  const FloatKernel kernel = CurrentFloatKernel();
  const bool certified = kernel == FloatKernel::Certified
                             ? FloatCertifiedSound(s)
                             : kernel == FloatKernel::Auto && FloatCertifiedPays(s);
  const bool decided =
      certified && FloatCertifiedRow(s, j, first, count, out, FloatBound::Certified);
  FloatFinishRow(s, j, first, count, out, decided);
}

void SetFractalEngine(FractalEngine e) {
  engine.store(e);
}
FractalEngine CurrentFractalEngine() {
  return engine.load();
}

bool FractalEscapePressed() {
  if (!kbhit())
    return false;
  const int ch = getch();
  if (ch == 0) {
    getch();
    return false;
  }
  return ch == 27;
}

int32_t FJB_Iterate(int16_t setType, double start1, double start2, int16_t i, int16_t j,
                    const CoordRecord &window, int32_t iterations, double boundary2) {
  return FloatEscape(SetupOf(setType, start1, start2, window, iterations, boundary2), i, j, false);
}

int16_t FJuliBrot(double start1, double start2, CoordRecord window, int32_t iterations,
                  int32_t skipped, double boundary2, int16_t juliaMethod, int16_t setType,
                  int16_t maxColor, int16_t graphColor) {
  const FloatSetup s = SetupOf(setType, start1, start2, window, iterations, boundary2);
  const std::vector<FractalPass> passes = FloatRowPlan(window, setType, start2);

  // Rows in drawing order, with the pass each belongs to.
  std::vector<int> rows, passOf;
  for (std::size_t p = 0; p < passes.size(); ++p)
    for (int j = passes[p].first; j <= passes[p].last; ++j) {
      rows.push_back(j);
      passOf.push_back(static_cast<int>(p));
    }

  // Columns -1 .. PixRight; the row buffer holds the index last computed in
  // each, which is that of the row above (kept across passes).
  const int width = window.PixRight >= -1 ? window.PixRight + 2 : 0;
  std::vector<int32_t> above;
  bool haveBuffer = true;
  try {
    above.assign(static_cast<std::size_t>(width), 0);
  } catch (const std::bad_alloc &) {
    haveBuffer = false; // the index above is then computed afresh
  }

  const auto chooser = std::make_shared<FloatRowChooser>(s);
  const int rowCount = static_cast<int>(rows.size());
  const RowKernel plain = [s, rows, width](int k, int32_t *out) {
    return PlainRow(s, rows[k], width, out);
  };
  FractalRows source =
      CurrentFloatKernel() == FloatKernel::Auto && chooser->TakesRowsTogether()
          ? FractalRows(
                rowCount, width,
                [s, chooser, rows, width](int k, int count, int32_t *out, int *faultAt) {
                  FastRows(s, *chooser, rows.data() + k, count, width, out, faultAt);
                },
                RowsPerClaim(rowCount), plain)
          : FractalRows(
                rowCount, width,
                [s, chooser, rows, width](int k, int32_t *out) {
                  return FastRow(s, *chooser, rows[k], width, out);
                },
                plain);

  const int colorCount = EscapeColorCount(maxColor);
  const bool julia = setType == kSetJulia;
  int32_t left = 0;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const int j = rows[k];
    const FractalPass &pass = passes[passOf[k]];
    int faultAt = -1;
    const int32_t *indices = source.Row(static_cast<int>(k), &faultAt);
    // The boundary scan compares the first row of a pass with a row buffer
    // that holds no upper neighbour of it (zeros, or the last row of the pass
    // before): that row only gives the next one its neighbours. Drawing it
    // would lay a straight line across a two-pass picture; the rows it covers
    // are drawn by the other pass or by the mirror.
    const bool neighbourRowOnly = juliaMethod == 2 && j == pass.first;
    for (int c = 0; c < width; ++c) {
      if (c == faultAt)
        raise_float_fault();
      const int i = c - 1;
      const int32_t n = indices[c];
      int32_t a;
      if (haveBuffer) {
        a = above[c];
      } else {
        fp_clear();
        a = FloatEscape(s, i, j - 1, true);
        fp_check();
      }
      const int color = FractalColor(juliaMethod, n, iterations, left, a, colorCount, graphColor);
      if (color >= 0 && n >= skipped && 0 <= i && i < window.PixRight && !neighbourRowOnly) {
        putpixel(i, j, color);
        if (pass.mirror)
          putpixel(julia ? window.PixRight - i : i, pass.mirrorRow - j, color);
      }
      left = n;
      if (haveBuffer)
        above[c] = n;
    }
    if (FractalEscapePressed())
      return 1;
  }
  return 0;
}
