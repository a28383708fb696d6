// The certified double kernel of the floating-point sets against the plain
// extended-precision loop, pixel for pixel, over windows that stress its
// bound: long orbits, deep zooms, parabolic Julia sets, points exactly on
// the boundary circle, a boundary just inside an attracting cycle. A control
// without the bound's rounding terms shows that the comparison sees wrong
// indices.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "draw/escape_kernels.h"
#include "draw/fractal.h"
#include "eval/fpfault.h"
#include "fractal_support.h"

namespace {

using fractaltest::kDeepX;
using fractaltest::kDeepY;
using fractaltest::SetupOf;
using fractaltest::SmallWindow;
using WindowCase = fractaltest::FloatPicture;

// A window of the given width around a centre, 4:3, on a 96 x 72 grid.
CoordRecord Around(double x, double y, double width) {
  return fractaltest::Around(x, y, width, 96, 72);
}

const double kRootTwoSquared = std::sqrt(2.0) * std::sqrt(2.0);

std::vector<WindowCase> Windows() {
  const CoordRecord whole = SmallWindow(-2, 2, -1.4375, 1.4375, 128, 92);
  const CoordRecord julia = SmallWindow(-2, 2, -1.5, 1.5, 128, 96);
  // Pixels on the points k/2: z0 = 2 and c = -2 lie on |z| = 2.
  const CoordRecord halves = SmallWindow(-2, 2, -2, 2, 8, 8);
  return {
      {"Mandelbrot, N 50", kSetMandelbrot, 0, 0, whole, 50, 4},
      {"Mandelbrot, N 1000", kSetMandelbrot, 0, 0, whole, 1000, 4},
      {"Mandelbrot, N 10000", kSetMandelbrot, 0, 0, whole, 10000, 4},
      {"Mandelbrot, -0.75..-0.73 x 0.1..0.12", kSetMandelbrot, 0, 0,
       SmallWindow(-0.75, -0.73, 0.1, 0.12, 96, 96), 10000, 4},
      {"Mandelbrot, width 1e-7", kSetMandelbrot, 0, 0, Around(kDeepX, kDeepY, 1e-7), 3000, 4},
      {"Mandelbrot, width 1e-8", kSetMandelbrot, 0, 0, Around(kDeepX, kDeepY, 1e-8), 3000, 4},
      {"Mandelbrot, width 1e-9", kSetMandelbrot, 0, 0, Around(kDeepX, kDeepY, 1e-9), 3000, 4},
      {"Mandelbrot, width 1e-10", kSetMandelbrot, 0, 0, Around(kDeepX, kDeepY, 1e-10), 3000, 4},
      {"Julia, c = -1", kSetJulia, -1, 0, julia, 2000, 4},
      {"Julia, c = -0.123 + 0.745i", kSetJulia, -0.123, 0.745, julia, 2000, 4},
      {"Julia, c = -0.8 + 0.156i", kSetJulia, -0.8, 0.156, julia, 2000, 4},
      {"Julia, c = 0.25", kSetJulia, 0.25, 0, julia, 2000, 4},
      {"Julia, c = -0.75", kSetJulia, -0.75, 0, julia, 2000, 4},
      {"Mandelbrot, start 0.1 + 0.05i", kSetMandelbrot, 0.1, 0.05, whole, 2000, 4},
      {"Mandelbrot, boundary sqrt 2", kSetMandelbrot, 0, 0, whole, 2000, kRootTwoSquared},
      // The attracting 4-cycle's outer point has |z|^2 = 1.5491584; g lies
      // just inside it. Orbits that settle onto the cycle from inside stay
      // below g for hundreds of steps, long after a checkpoint disc around
      // them came back into itself, and then escape: the discs poke out of
      // the boundary circle, and a proof that did not test them would call
      // these pixels inside.
      {"Julia, c = -1.26, boundary inside its 4-cycle", kSetJulia, -1.26, 0, julia, 2000, 1.549158},
      // A boundary far beyond the usual one: long escapes, large values.
      {"Mandelbrot, boundary 1e40", kSetMandelbrot, 0, 0, whole, 500, 1e40},
      // Beyond float's range the radii are doubles.
      {"Mandelbrot, width 1e-9, boundary 1e40", kSetMandelbrot, 0, 0,
       fractaltest::Around(kDeepX, kDeepY, 1e-9, 48, 36), 3000, 1e40},
      // Interior orbits that settle slowly (the cusp between the cardioid and
      // the period-3 bulb): large checkpoint discs, long proofs.
      {"Mandelbrot, cusp of the period-3 bulb", kSetMandelbrot, 0, 0, Around(-0.125, 0.6495, 0.01),
       5000, 4},
      {"Mandelbrot, on |z| = 2", kSetMandelbrot, 0, 0, halves, 200, 4},
      {"Julia, c = 0, on |z| = 2", kSetJulia, 0, 0, halves, 200, 4},
      {"Julia, c = -2, on |z| = 2", kSetJulia, -2, 0, halves, 200, 4},
  };
}

// The plain loop's indices of the whole window, rows -1 .. PixBottom and
// columns -1 .. PixRight.
std::vector<int32_t> PlainIndices(const WindowCase &w) {
  std::vector<int32_t> all;
  for (int j = -1; j <= w.window.PixBottom; ++j)
    for (int i = -1; i <= w.window.PixRight; ++i)
      all.push_back(FJB_Iterate(w.setType, w.start1, w.start2, static_cast<int16_t>(i),
                                static_cast<int16_t>(j), w.window, w.iterations, w.boundary2));
  return all;
}

struct Comparison {
  long pixels = 0, undecided = 0, wrong = 0;
};

// The certified kernel's decisions against the plain indices.
Comparison Compare(const WindowCase &w, const std::vector<int32_t> &plain, FloatBound bound) {
  const FloatSetup s = SetupOf(w);
  const int width = w.window.PixRight + 2;
  std::vector<int32_t> row(static_cast<std::size_t>(width));
  Comparison c;
  std::size_t at = 0;
  for (int j = -1; j <= w.window.PixBottom; ++j) {
    EXPECT_TRUE(FloatCertifiedRow(s, j, -1, width, row.data(), bound));
    for (int k = 0; k < width; ++k, ++at) {
      ++c.pixels;
      if (row[k] == kFloatUndecided)
        ++c.undecided;
      else if (row[k] != plain[at])
        ++c.wrong;
    }
  }
  return c;
}

class FractalCertifiedTest : public testing::Test {
protected:
  void SetUp() override {
    if (!FloatCertifiedAvailable())
      GTEST_SKIP() << "no certified kernel on this processor or build";
  }
  void TearDown() override { SetFloatKernel(FloatKernel::Auto); }
};

// Every pixel the kernel decides has the plain loop's index, and the row
// function (kernel plus extended loop for the rest) gives every index.
TEST_F(FractalCertifiedTest, DecidedPixelsHaveThePlainIndices) {
  SetFloatKernel(FloatKernel::Certified);
  for (const WindowCase &w : Windows()) {
    SCOPED_TRACE(w.name);
    const std::vector<int32_t> plain = PlainIndices(w);
    const Comparison c = Compare(w, plain, FloatBound::Certified);
    EXPECT_EQ(c.wrong, 0);
    std::printf("%-40s undecided %6.2f %%\n", w.name, 100.0 * c.undecided / c.pixels);

    const FloatSetup s = SetupOf(w);
    const int width = w.window.PixRight + 2;
    std::vector<int32_t> row(static_cast<std::size_t>(width)), got;
    for (int j = -1; j <= w.window.PixBottom; ++j) {
      FloatRowEscapes(s, j, -1, width, row.data());
      got.insert(got.end(), row.begin(), row.end());
    }
    EXPECT_EQ(got, plain);
  }
}

// The row chooser gives every index of the plain loop, whichever kernel it
// picks for a row (the table holds windows where it picks each, and where it
// times both).
TEST_F(FractalCertifiedTest, RowChooserGivesThePlainIndices) {
  long certifiedRows = 0, extendedRows = 0;
  for (const WindowCase &w : Windows()) {
    SCOPED_TRACE(w.name);
    const FloatSetup s = SetupOf(w);
    FloatRowChooser chooser(s);
    const int width = w.window.PixRight + 2;
    std::vector<int32_t> row(static_cast<std::size_t>(width)), got;
    for (int j = -1; j <= w.window.PixBottom; ++j) {
      chooser.Row(j, -1, width, row.data());
      got.insert(got.end(), row.begin(), row.end());
    }
    EXPECT_EQ(got, PlainIndices(w));
    certifiedRows += chooser.CertifiedRows();
    extendedRows += chooser.ExtendedRows();
  }
  EXPECT_GT(certifiedRows, 0);
  EXPECT_GT(extendedRows, 0);
}

// Rows start .. start + count - 1 in the order start, start + 2, ... and
// then the odd ones back down: a group's rows are neither adjacent nor in
// order.
std::vector<int> GroupOrder(int start, int count) {
  std::vector<int> order;
  for (int k = 0; k < count; k += 2)
    order.push_back(start + k);
  for (int k = (count - 1) % 2 == 1 ? count - 1 : count - 2; k >= 1; k -= 2)
    order.push_back(start + k);
  return order;
}

// Rows in groups of one to five, not adjacent and not in order, their pixels
// in one stream through the kernel: every decided pixel has the plain
// loop's index; the chooser's groups (the kernel and the x87 lanes on the
// undecided pixels, or each row by itself where it measures) give every
// index. A control sees one wrong index among the groups' rows.
TEST_F(FractalCertifiedTest, RowsTogetherHaveThePlainIndices) {
  for (const WindowCase &w : Windows()) {
    SCOPED_TRACE(w.name);
    const FloatSetup s = SetupOf(w);
    const std::vector<int32_t> plain = PlainIndices(w);
    const int width = w.window.PixRight + 2, rows = w.window.PixBottom + 2;
    FloatRowChooser chooser(s);
    std::vector<int32_t> decided(plain.size(), -7), chosen(plain.size(), -7);
    for (int start = 0, group = 1; start < rows; start += group, group = group % 5 + 1) {
      const int count = std::min(group, rows - start);
      std::vector<FloatRowPart> kernelParts, chooserParts;
      for (const int row : GroupOrder(start, count)) { // 0-based
        const std::size_t at = static_cast<std::size_t>(row) * width;
        kernelParts.push_back({row - 1, decided.data() + at});
        chooserParts.push_back({row - 1, chosen.data() + at});
      }
      EXPECT_TRUE(
          FloatCertifiedRows(s, kernelParts.data(), count, -1, width, FloatBound::Certified));
      chooser.Rows(chooserParts.data(), count, -1, width);
    }
    long wrong = 0, undecided = 0;
    for (std::size_t k = 0; k < plain.size(); ++k)
      if (decided[k] == kFloatUndecided)
        ++undecided;
      else if (decided[k] != plain[k])
        ++wrong;
    EXPECT_EQ(wrong, 0);
    EXPECT_LT(undecided, static_cast<long>(plain.size()));
    EXPECT_EQ(chosen, plain);
    if (w.iterations == 10000) { // N 10000: the chooser takes its rows together
      EXPECT_TRUE(chooser.TakesRowsTogether());
      std::vector<int32_t> spoiled = chosen;
      spoiled[spoiled.size() / 2] += 1;
      EXPECT_NE(spoiled, plain);
      long differing = 0;
      for (std::size_t k = 0; k < plain.size(); ++k)
        differing += spoiled[k] != plain[k];
      EXPECT_EQ(differing, 1);
    }
  }
}

// The interior test the kernel uses, most points decided in double, gives
// the extended test's answer everywhere: on a grid over the set, on points
// of the cardioid's edge moved by 1e-18 .. 1e-4 either way (where the answer
// changes within 1e-16), near the cusp at 1/4 and far out; and it raises the
// same fault flags, also for values beyond double's range.
TEST(FractalInteriorTest, QuickTestAnswersAsTheExtendedOne) {
  FloatSetup s;
  s.setType = kSetMandelbrot;
  s.boundary2 = 4;
  long points = 0, differ = 0, insideNearEdge = 0, outsideNearEdge = 0;
  const auto check = [&](long double x, long double y) {
    ++points;
    differ += FloatInteriorShortcutQuick(s, x, y) != FloatInteriorShortcut(s, x, y);
  };
  for (int i = 0; i <= 800; ++i)
    for (int j = 0; j <= 600; ++j)
      check(-2.2L + i * 3.4L / 800, -1.5L + j * 3.0L / 600);
  const long double pi = 3.14159265358979323846264338327950288L;
  const long double offsets[] = {0,     1e-18L, 1e-16L, 1e-14L, 1e-12L, 1e-10L,
                                 1e-8L, 1e-7L,  2e-7L,  1e-6L,  1e-4L};
  for (int k = 0; k < 20000; ++k) {
    // The edge: c = e^{it}/2 - e^{2it}/4.
    const long double t = 2 * pi * k / 20000;
    const long double x = std::cos(t) / 2 - std::cos(2 * t) / 4;
    const long double y = std::sin(t) / 2 - std::sin(2 * t) / 4;
    for (const long double d : offsets)
      for (const long double sign : {-1.0L, 1.0L}) {
        check(x + sign * d, y);
        if (d <= 1e-14L) {
          const bool inside = FloatInteriorShortcut(s, x + sign * d, y);
          (inside ? insideNearEdge : outsideNearEdge) += 1;
        }
      }
  }
  for (int e = 1; e <= 30; ++e) // the cusp: p -> 0
    for (const long double y : {0.0L, 1e-9L, 1e-5L})
      for (const long double sign : {-1.0L, 1.0L})
        check(0.25L + sign * std::pow(10.0L, -e / 2.0L), y);
  EXPECT_EQ(differ, 0) << "of " << points << " points";
  // Near the edge the table holds both answers: the double test cannot
  // decide there and the extended one does.
  EXPECT_GT(insideNearEdge, 1000);
  EXPECT_GT(outsideNearEdge, 1000);

  // Values beyond double's range: the same answer and the same fault flags
  // as the extended test (which overflows for 1e4000 itself).
  const long double far[] = {5.0L, 1e300L, 1e4000L, -1e4000L, 1e-4000L};
  for (int k = 0; k < 5; ++k)
    for (const bool onY : {false, true}) {
      const long double x = onY ? 0 : far[k], y = onY ? far[k] : 0;
      fp_clear();
      const bool plain = FloatInteriorShortcut(s, x, y);
      const bool plainRaised = fp_raised();
      fp_clear();
      EXPECT_EQ(FloatInteriorShortcutQuick(s, x, y), plain) << k;
      EXPECT_EQ(fp_raised(), plainRaised) << k;
    }
  fp_clear();
}

// Without its rounding terms the bound lets double's own orbit decide, and
// some indices come out wrong, with float radii (g up to 1e30) and with
// double ones.
TEST_F(FractalCertifiedTest, BoundWithoutRoundingTermsGivesWrongIndices) {
  long wrongFloatRadii = 0, wrongDoubleRadii = 0;
  for (const WindowCase &w : Windows()) {
    const Comparison c = Compare(w, PlainIndices(w), FloatBound::WithoutRounding);
    std::printf("%-40s wrong without rounding terms %ld\n", w.name, c.wrong);
    (w.boundary2 <= 1e30 ? wrongFloatRadii : wrongDoubleRadii) += c.wrong;
  }
  EXPECT_GT(wrongFloatRadii, 0);
  EXPECT_GT(wrongDoubleRadii, 0);
}

// The kernel stays out of pictures its bound does not cover, and leaves the
// caller's rounding mode and exception flags as they were.
TEST_F(FractalCertifiedTest, RunsOnlyWhereItsBoundHolds) {
  FloatSetup s = SetupOf(Windows()[1]);
  std::vector<int32_t> row(static_cast<std::size_t>(s.window.PixRight + 2));
  const auto runs = [&](FloatSetup t) {
    return FloatCertifiedRow(t, 10, -1, static_cast<int>(row.size()), row.data(),
                             FloatBound::Certified);
  };
  EXPECT_TRUE(runs(s));
  FloatSetup t = s;
  t.boundary2 = 0.5;
  EXPECT_FALSE(runs(t));
  t.boundary2 = 1e101;
  EXPECT_FALSE(runs(t));
  t = s;
  t.window.XHigh = 1e60;
  EXPECT_FALSE(runs(t));
  t = s;
  t.start1 = NAN;
  EXPECT_FALSE(runs(t));

#if defined(__x86_64__)
  // The SSE unit's rounding mode and flags come back as they were.
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_UNDERFLOW);
  const unsigned csr = _mm_getcsr();
  EXPECT_TRUE(runs(s));
  EXPECT_EQ(_mm_getcsr(), csr);
  std::feclearexcept(FE_ALL_EXCEPT);
#endif
  // An x87 unit not in its default mode leaves the work to the extended loop.
  std::fesetround(FE_DOWNWARD);
  EXPECT_FALSE(runs(s));
  std::fesetround(FE_TONEAREST);

  // The dispatch: short orbits and deep zooms keep the extended loop.
  EXPECT_TRUE(FloatCertifiedPays(SetupOf(Windows()[2])));
  EXPECT_FALSE(FloatCertifiedPays(SetupOf(Windows()[0])));
  FloatSetup deep = SetupOf(Windows()[2]);
  deep.window = fractaltest::Window(kDeepX - 5e-11, kDeepX + 5e-11, kDeepY - 4e-11, kDeepY + 4e-11);
  EXPECT_FALSE(FloatCertifiedPays(deep));
}

} // namespace
