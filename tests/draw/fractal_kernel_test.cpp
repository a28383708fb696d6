// Escape indices of the Julia and Mandelbrot iterations: the plain
// iterations on points whose orbits are known, and the fast kernels (cycle
// detection, lanes) against them.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "draw/escape_kernels.h"
#include "draw/fractal.h"
#include "eval/fixed.h"
#include "fractal_support.h"

namespace {

// Pixel i, j of this window is the point (i - 2, 2 - j).
CoordRecord UnitGrid() {
  CoordRecord w;
  w.XLow = -2;
  w.XHigh = 2;
  w.YLow = -2;
  w.YHigh = 2;
  w.XSpan = w.YSpan = 4;
  w.PixRight = 4;
  w.PixBottom = 4;
  return w;
}

struct PointCase {
  int16_t setType;
  double start1, start2;
  int i, j; // the pixel
  double g;
  int32_t expected;
};

TEST(FractalIterate, EscapeIndicesOfKnownOrbits) {
  const PointCase cases[] = {
      // Mandelbrot set from 0: c = 1 runs 0, 1, 2, 5: |2|^2 = 4 is not beyond 4.
      {kSetMandelbrot, 0, 0, 3, 2, 4.0, 3},
      {kSetMandelbrot, 0, 0, 4, 2, 4.0, 2},  // c = 2: 0, 2, 6
      {kSetMandelbrot, 0, 0, 0, 2, 4.0, 50}, // c = -2: 0, -2, 2, 2, ... on the circle
      {kSetMandelbrot, 0, 0, 3, 1, 4.0, 2},  // c = 1 + i: 0, 1 + i, 1 + 3i
      {kSetMandelbrot, 0, 0, 2, 2, 4.0, 50}, // c = 0
      {kSetMandelbrot, 3, 0, 2, 2, 4.0, 0},  // the start value itself outside
      // Julia set of c = 0: z0 = 1 + i runs 1 + i, 2i, -4.
      {kSetJulia, 0, 0, 3, 1, 4.0, 2},
      {kSetJulia, 0, 0, 4, 2, 4.0, 1}, // z0 = 2: 2, 4
      {kSetJulia, 0, 0, 2, 2, 4.0, 50},
      {kSetJulia, -1, 0, 2, 2, 4.0, 50}, // 0, -1, 0, -1, ...
      {kSetJulia, 0, 0, 4, 0, 4.0, 0},   // z0 = 2 + 2i
  };
  const CoordRecord w = UnitGrid();
  for (const PointCase &p : cases) {
    FloatSetup s;
    s.setType = p.setType;
    s.start1 = p.start1;
    s.start2 = p.start2;
    s.window = w;
    s.iterations = 50;
    s.boundary2 = p.g;
    SCOPED_TRACE(testing::Message() << "set " << p.setType << " pixel " << p.i << "," << p.j);
    EXPECT_EQ(FJB_Iterate(p.setType, p.start1, p.start2, p.i, p.j, w, 50, p.g), p.expected);
    EXPECT_EQ(FloatEscape(s, p.i, p.j, true), p.expected);

    // The same orbit in fixed point, through do_iter and the kernels.
    const Fixed x = ToFixed(p.i - 2.0), y = ToFixed(2.0 - p.j);
    const Fixed s1 = ToFixed(p.start1), s2 = ToFixed(p.start2);
    const bool m = p.setType == kSetMandelbrot;
    const uint32_t limit = static_cast<uint32_t>(ToFixed(p.g));
    const Fixed zx = m ? s1 : x, zy = m ? s2 : y, cx = m ? x : s1, cy = m ? y : s2;
    EXPECT_EQ(50 - static_cast<int32_t>(do_iter(zx, zy, cx, cy, limit, 50)), p.expected);
    EXPECT_EQ(FixedEscape(zx, zy, cx, cy, limit, 50), p.expected);
  }
}

TEST(FractalIterate, InteriorShortcutOnlyWithBoundaryOfRootTwo) {
  const CoordRecord w = UnitGrid();
  // Pixel 1, 2 of the shifted grid is c = -0.99, inside the period-2 disc,
  // whose orbit starts with |c|^2 = 0.9801.
  CoordRecord shifted = w;
  shifted.XLow = -1.99;
  shifted.XHigh = 2.01;
  // Boundary >= sqrt 2: c = 0 and c = -1 are inside without iterating.
  EXPECT_EQ(FJB_Iterate(kSetMandelbrot, 0, 0, 2, 2, w, 1000, 2.0), 1000);
  EXPECT_EQ(FJB_Iterate(kSetMandelbrot, 0, 0, 1, 2, w, 1000, 2.0), 1000);
  // Below it every pixel is iterated: c = -1 passes beyond 0.9 at once.
  EXPECT_EQ(FJB_Iterate(kSetMandelbrot, 0, 0, 1, 2, w, 1000, 0.9), 1);
  EXPECT_EQ(FJB_Iterate(kSetMandelbrot, 0, 0, 1, 2, shifted, 1000, 1.99), 1000);
  EXPECT_EQ(FJB_Iterate(kSetMandelbrot, 0, 0, 1, 2, shifted, 1000, 0.97), 1);
  // No shortcut for another start value, nor for a Julia set.
  EXPECT_EQ(FJB_Iterate(kSetMandelbrot, 1.5, 0, 1, 2, w, 1000, 2.0), 0);
}

// The cycle-detecting floating-point kernel against the plain iteration on
// a grid over the Mandelbrot set and two Julia sets.
TEST(FractalIterate, CycleDetectionKeepsEveryFloatingPointIndex) {
  CoordRecord w;
  w.XLow = -2.16;
  w.XHigh = 1.2;
  w.YLow = -1.3;
  w.YHigh = 1.3;
  w.XSpan = w.XHigh - w.XLow;
  w.YSpan = w.YHigh - w.YLow;
  w.PixRight = 120;
  w.PixBottom = 90;
  struct Set {
    int16_t type;
    double s1, s2;
  } sets[] = {{kSetMandelbrot, 0, 0},
              {kSetMandelbrot, 0.1, 0.05},
              {kSetJulia, -0.75, 0.1},
              {kSetJulia, -1, 0}};
  for (const Set &set : sets) {
    FloatSetup s;
    s.setType = set.type;
    s.start1 = set.s1;
    s.start2 = set.s2;
    s.window = w;
    s.iterations = 3000;
    s.boundary2 = 4;
    int differ = 0;
    for (int j = -1; j <= w.PixBottom; ++j)
      for (int i = -1; i <= w.PixRight; ++i)
        if (FloatEscape(s, i, j, true) != FJB_Iterate(set.type, set.s1, set.s2,
                                                      static_cast<int16_t>(i),
                                                      static_cast<int16_t>(j), w, 3000, 4) &&
            ++differ < 5)
          ADD_FAILURE() << "set " << set.type << " pixel " << i << "," << j;
    EXPECT_EQ(differ, 0);
  }
}

// The fixed-point kernels, portable and in lanes, against do_iter: random
// orbits of every kind, limits up to N above 16 bits.
TEST(FractalIterate, FixedKernelsGiveTheIndicesOfDoIter) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> coordinate(-2 * 65536, 2 * 65536);
  const int32_t limits[] = {1, 2, 7, 50, 1000, 40000};
  for (int32_t n : limits) {
    for (bool mandelbrot : {true, false}) {
      std::vector<Fixed> xs(203);
      for (Fixed &x : xs)
        x = coordinate(random);
      FixedRowSetup row;
      row.xs = xs.data();
      row.count = static_cast<int>(xs.size());
      row.y = coordinate(random) / 2;
      row.mandelbrot = mandelbrot;
      row.fixedRe = mandelbrot ? 0 : -49152; // Julia set of c = -0.75 + 0.1i
      row.fixedIm = mandelbrot ? 0 : 6554;
      row.limit = 4 * 65536;
      row.iterations = n;
      std::vector<int32_t> expected(xs.size());
      for (std::size_t k = 0; k < xs.size(); ++k) {
        const Fixed zx = mandelbrot ? 0 : xs[k], zy = mandelbrot ? 0 : row.y;
        const Fixed cx = mandelbrot ? xs[k] : row.fixedRe, cy = mandelbrot ? row.y : row.fixedIm;
        expected[k] =
            n - static_cast<int32_t>(do_iter(zx, zy, cx, cy, row.limit, static_cast<uint32_t>(n)));
        ASSERT_EQ(FixedEscape(zx, zy, cx, cy, row.limit, n), expected[k]) << "N " << n;
      }
      for (FixedKernel kernel : {FixedKernel::Portable, FixedKernel::Avx2}) {
        SetFixedKernel(kernel);
        std::vector<int32_t> got(xs.size(), -7);
        FixedRowEscapes(row, got.data());
        EXPECT_EQ(got, expected) << "N " << n << (kernel == FixedKernel::Avx2 ? " AVX2" : "");
      }
      SetFixedKernel(FixedKernel::Auto);
    }
  }
}

TEST(FractalIterate, FixedKernelsOnTheExampleOrbits) {
  // z0 = 0, c = 2, limit 4: z1 = 2 passes, z2 = 6 is out: index 2 of 10.
  EXPECT_EQ(FixedEscape(0, 0, 2 * 65536, 0, 4 * 65536, 10), 2);
  EXPECT_EQ(FixedEscape(0, 0, 0, 0, 4 * 65536, 10), 10);
  EXPECT_EQ(FixedEscape(3 * 65536, 0, 0, 0, 4 * 65536, 10), 0);
  // N above 32767 counts in 32 bits.
  EXPECT_EQ(FixedEscape(0, 0, 0, 0, 4 * 65536, 100000), 100000);
  EXPECT_EQ(FixedEscape(0, 0, 0, 0, 4 * 65536, 0), 0);
}

// The lanes against do_iter on whole windows: interior-heavy
// (long cycles of the rounded orbit), boundary-heavy, Julia sets, limits
// around the kernel's block of steps.
struct FixedWindowCase {
  const char *name;
  bool mandelbrot;
  double s1, s2; // Mandelbrot: z0; Julia: c
  double xLow, xHigh, yLow, yHigh;
  int32_t iterations;
  double boundary2;
};

struct FixedWindowIndices {
  std::vector<int32_t> plain, kernel;
};

// The kernel's rows one by one, or (together) in groups of 1 to 5 rows,
// each group's rows out of order (GroupOrder), through FixedRowsEscapes.
FixedWindowIndices IndicesOf(const FixedWindowCase &w, FixedKernel kernel, bool together = false) {
  constexpr int kColumns = 61, kRows = 45; // 61: a row is no multiple of the lanes
  std::vector<Fixed> xs(kColumns);
  for (int i = 0; i < kColumns; ++i)
    xs[i] = ToFixed(w.xLow + (w.xHigh - w.xLow) * i / (kColumns - 1));
  FixedRowSetup row;
  row.xs = xs.data();
  row.count = kColumns;
  row.mandelbrot = w.mandelbrot;
  row.fixedRe = ToFixed(w.s1);
  row.fixedIm = ToFixed(w.s2);
  row.limit = static_cast<uint32_t>(ToFixed(w.boundary2));
  row.iterations = w.iterations;
  auto rowY = [&w](int j) { return ToFixed(w.yHigh - (w.yHigh - w.yLow) * j / (kRows - 1)); };
  FixedWindowIndices got;
  std::vector<int32_t> out(kColumns);
  SetFixedKernel(kernel);
  if (together) {
    got.kernel.assign(static_cast<std::size_t>(kColumns * kRows), -7);
    for (int start = 0, group = 1; start < kRows; start += group, group = group % 5 + 1) {
      const int count = std::min(group, kRows - start);
      std::vector<FixedRowPart> parts;
      for (int j : fractaltest::GroupOrder(start, count))
        parts.push_back({rowY(j), got.kernel.data() + static_cast<std::size_t>(j) * kColumns});
      FixedRowsEscapes(row, parts.data(), count);
    }
  }
  for (int j = 0; j < kRows; ++j) {
    row.y = rowY(j);
    if (!together) {
      FixedRowEscapes(row, out.data());
      got.kernel.insert(got.kernel.end(), out.begin(), out.end());
    }
    for (Fixed x : xs) {
      const Fixed zx = w.mandelbrot ? row.fixedRe : x, zy = w.mandelbrot ? row.fixedIm : row.y;
      const Fixed cx = w.mandelbrot ? x : row.fixedRe, cy = w.mandelbrot ? row.y : row.fixedIm;
      got.plain.push_back(w.iterations -
                          static_cast<int32_t>(do_iter(zx, zy, cx, cy, row.limit,
                                                       static_cast<uint32_t>(w.iterations))));
    }
  }
  SetFixedKernel(FixedKernel::Auto);
  return got;
}

// The number of positions where two index tables differ; the first few
// spelled out in *where.
int IndexDifferences(const std::vector<int32_t> &expected, const std::vector<int32_t> &got,
                     std::string *where) {
  if (expected.size() != got.size())
    return -1;
  int count = 0;
  for (std::size_t k = 0; k < expected.size(); ++k)
    if (expected[k] != got[k] && ++count <= 3)
      *where += " pixel " + std::to_string(k) + ": " + std::to_string(expected[k]) + " vs " +
                std::to_string(got[k]);
  return count;
}

const std::vector<FixedWindowCase> &FixedWindowCases() {
  static const std::vector<FixedWindowCase> cases = {
      {"Mandelbrot, default window, N 1000", true, 0, 0, -2, 2, -1.4375, 1.4375, 1000, 4},
      {"Mandelbrot, -0.75..-0.73 x 0.1..0.12, N 10000", true, 0, 0, -0.75, -0.73, 0.1, 0.12, 10000,
       4},
      {"Mandelbrot, seahorse valley, N 3000", true, 0, 0, -0.7501, -0.7499, 0.0075, 0.008, 3000, 4},
      {"Mandelbrot, start 0.1 + 0.05i", true, 0.1, 0.05, -2, 2, -1.5, 1.5, 2000, 4},
      {"Mandelbrot, boundary 1", true, 0, 0, -2, 2, -1.5, 1.5, 500, 1},
      {"Mandelbrot, boundary 100", true, 0, 0, -2, 2, -1.5, 1.5, 500, 100},
      {"Julia, c = -1", false, -1, 0, -2, 2, -1.5, 1.5, 3000, 4},
      {"Julia, c = -0.123 + 0.745i", false, -0.123, 0.745, -1.5, 1.5, -1.2, 1.2, 3000, 4},
      {"Julia, c = 0.2501 (no interior)", false, 0.2501, 0, -0.6, 0.6, -0.45, 0.45, 5000, 4},
      // |z|^2 sums near 2^32: the escape test is unsigned, as in do_iter.
      {"Mandelbrot, boundary 65000", true, 0, 0, -2, 2, -1.5, 1.5, 500, 65000},
  };
  return cases;
}

TEST(FractalIterate, FixedLanesGiveTheIndicesOfDoIterOnWholeWindows) {
  if (!Avx2Available())
    GTEST_SKIP() << "no AVX2";
  const std::vector<FixedWindowCase> &cases = FixedWindowCases();
  // N around one, two and three blocks of steps (the single steps near N),
  // and an odd N far from a block's end.
  for (const FixedWindowCase &w : cases)
    for (int32_t n : {w.iterations, 1, 7, 8, 9, 10, 16, 17, 18, 23, 24, 25, 1001}) {
      SCOPED_TRACE(testing::Message() << w.name << ", N " << n);
      FixedWindowCase c = w;
      c.iterations = n;
      const FixedWindowIndices got = IndicesOf(c, FixedKernel::Avx2);
      std::string where;
      EXPECT_EQ(IndexDifferences(got.plain, got.kernel, &where), 0) << where;
    }
}

// Rows taken together, out of order, in groups of 1 to 5 (a lane's next
// pixel may lie in another row): the indices of do_iter, in lanes and
// portably.
TEST(FractalIterate, FixedRowsTogetherGiveTheIndicesOfDoIter) {
  for (const FixedKernel kernel : {FixedKernel::Avx2, FixedKernel::Portable}) {
    if (kernel == FixedKernel::Avx2 && !Avx2Available())
      continue;
    for (const FixedWindowCase &w : FixedWindowCases())
      for (int32_t n : {w.iterations, 1, 9, 17}) {
        SCOPED_TRACE(testing::Message()
                     << w.name << ", N " << n << (kernel == FixedKernel::Avx2 ? ", AVX2" : ""));
        FixedWindowCase c = w;
        c.iterations = n;
        const FixedWindowIndices got = IndicesOf(c, kernel, true);
        std::string where;
        EXPECT_EQ(IndexDifferences(got.plain, got.kernel, &where), 0) << where;
      }
  }
}

// The comparison of rows taken together sees a single wrong index.
TEST(FractalIterate, RowsTogetherComparisonSeesASingleWrongIndex) {
  const FixedWindowCase w = FixedWindowCases()[1]; // the zoom: long orbits end late
  FixedWindowIndices got = IndicesOf(w, FixedKernel::Auto, true);
  std::string where;
  ASSERT_EQ(IndexDifferences(got.plain, got.kernel, &where), 0) << where;
  got.kernel[got.kernel.size() - 1] -= 1;
  EXPECT_EQ(IndexDifferences(got.plain, got.kernel, &where), 1);
}

// The comparison above sees a single wrong index.
TEST(FractalIterate, WindowComparisonSeesASingleWrongIndex) {
  const FixedWindowCase w = {"Julia, c = -1", false, -1, 0, -2, 2, -1.5, 1.5, 300, 4};
  FixedWindowIndices got = IndicesOf(w, FixedKernel::Auto);
  std::string where;
  ASSERT_EQ(IndexDifferences(got.plain, got.kernel, &where), 0) << where;
  got.kernel[got.kernel.size() / 2] -= 1;
  EXPECT_EQ(IndexDifferences(got.plain, got.kernel, &where), 1);
  EXPECT_NE(where.find(std::to_string(got.kernel.size() / 2)), std::string::npos);
}

} // namespace
