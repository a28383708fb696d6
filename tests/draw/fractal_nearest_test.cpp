// The browser's floating-point sets on the desktop, against the x87 loop:
// the loop in the software extended type gives every index bit for bit, and
// the certified kernel with its bound for rounding to nearest gives only
// right indices, decides most pixels, and without its rounding terms is
// seen to give wrong ones.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "draw/escape_float_wasm.h"
#include "draw/fractal.h"
#include "draw/x87_mode.h"
#include "fractal_support.h"

#if defined(__GNUC__) && defined(__x86_64__)

namespace {

using fractaltest::Around;
using fractaltest::kDeepX;
using fractaltest::kDeepY;
using fractaltest::SetupOf;
using fractaltest::SmallWindow;
using Picture = fractaltest::FloatPicture;

// The browser tests' deep windows and pictures that stress the bound:
// boundary circle hits, parabolic Julia sets, the interior shortcut's edges,
// the x87's roundings at their worst.
std::vector<Picture> Pictures(int right, int bottom, int32_t n) {
  const CoordRecord whole = SmallWindow(-2, 2, -1.5, 1.5, right, bottom);
  std::vector<Picture> pictures = {
      {"Mandelbrot", kSetMandelbrot, 0, 0, whole, n, 4},
      {"seahorse valley, width 0.01", kSetMandelbrot, 0, 0, Around(-0.75, 0.1, 0.01, right, bottom),
       n, 4},
      {"Mandelbrot, width 1e-3", kSetMandelbrot, 0, 0, Around(kDeepX, kDeepY, 1e-3, right, bottom),
       n, 4},
      {"Mandelbrot, width 1e-6", kSetMandelbrot, 0, 0, Around(kDeepX, kDeepY, 1e-6, right, bottom),
       n, 4},
      {"Mandelbrot, width 1e-9", kSetMandelbrot, 0, 0, Around(kDeepX, kDeepY, 1e-9, right, bottom),
       n, 4},
      {"cardioid cusp", kSetMandelbrot, 0, 0, Around(0.25, 0, 1e-6, right, bottom), n, 4},
      {"Julia, c = -0.123 + 0.745i", kSetJulia, -0.123, 0.745, whole, n, 4},
      {"Julia, c = 0.25", kSetJulia, 0.25, 0, whole, n, 4},
      // z -> z^2 underflows inside the unit circle: the software loop leaves
      // its unpacked form.
      {"Julia, c = 0", kSetJulia, 0, 0, whole, n, 4},
      {"Julia, c = -2, on |z| = 2", kSetJulia, -2, 0, SmallWindow(-2, 2, -2, 2, 8, 8), n, 4},
      {"Mandelbrot, start 0.1 + 0.05i, g 9", kSetMandelbrot, 0.1, 0.05, whole, n, 9},
  };
  // The x87's roundings at their worst: the double-double pass's rounding
  // term must cover them.
  for (const Picture &p : fractaltest::WorstRoundingPictures())
    pictures.push_back(p);
  return pictures;
}

class FractalNearestTest : public testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(X87InDefaultMode()); }
};

TEST_F(FractalNearestTest, SoftwareLoopGivesTheX87Indices) {
  for (const Picture &p : Pictures(40, 30, 1000)) {
    SCOPED_TRACE(p.name);
    const FloatSetup s = SetupOf(p);
    for (int j = -1; j <= p.window.PixBottom; ++j)
      for (int i = -1; i <= p.window.PixRight; ++i) {
        const bool cycles = (i + j) % 2 == 0;
        ASSERT_EQ(FloatEscapeSoftware(s, i, j, cycles), FloatEscape(s, i, j, cycles))
            << "pixel " << i << ", " << j;
      }
  }
}

struct Count {
  long pixels = 0, undecided = 0, wrong = 0;
};

Count Compare(const Picture &p, FloatBound bound) {
  const FloatSetup s = SetupOf(p);
  const int width = p.window.PixRight + 2;
  std::vector<int32_t> row(static_cast<std::size_t>(width));
  Count count;
  for (int j = -1; j <= p.window.PixBottom; ++j) {
    EXPECT_TRUE(FloatNearestRow(s, j, -1, width, row.data(), bound));
    for (int c = 0; c < width; ++c) {
      ++count.pixels;
      if (row[c] == kFloatUndecided)
        ++count.undecided;
      else if (row[c] != FloatEscape(s, c - 1, j, true))
        ++count.wrong;
    }
  }
  return count;
}

TEST_F(FractalNearestTest, CertifiedKernelDecidesOnlyRightIndices) {
  long pixels = 0, undecided = 0;
  for (const Picture &p : Pictures(96, 72, 3000)) {
    SCOPED_TRACE(p.name);
    const Count c = Compare(p, FloatBound::Certified);
    EXPECT_EQ(c.wrong, 0);
    std::printf("%-36s undecided %6.2f %%\n", p.name, 100.0 * c.undecided / c.pixels);
    pixels += c.pixels;
    undecided += c.undecided;
  }
  EXPECT_LT(undecided, pixels / 20);
}

TEST_F(FractalNearestTest, BoundWithoutRoundingTermsGivesWrongIndices) {
  long wrong = 0;
  for (const Picture &p : Pictures(96, 72, 3000))
    wrong += Compare(p, FloatBound::WithoutRounding).wrong;
  EXPECT_GT(wrong, 0);
}

TEST_F(FractalNearestTest, RunsOnlyWhereItsBoundHolds) {
  Picture p = Pictures(8, 6, 100)[0];
  std::vector<int32_t> row(16);
  p.boundary2 = 1e101;
  EXPECT_FALSE(FloatNearestRow(SetupOf(p), 0, -1, 10, row.data(), FloatBound::Certified));
  p.boundary2 = 4;
  p.window.XHigh = INFINITY;
  EXPECT_FALSE(FloatNearestRow(SetupOf(p), 0, -1, 10, row.data(), FloatBound::Certified));
}

} // namespace

#endif
