// The desktop's certified double-double pass against the plain x87 loop,
// pixel for pixel: every index it gives is the loop's, on Mandelbrot and
// Julia windows with much interior, much boundary, pixel steps far below
// double's and x87 roundings at their worst; it decides most pixels of the
// deep zooms; without its rounding terms it gives wrong ones, and the
// comparison sees a single wrong index.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "draw/escape_float_dd.h"
#include "draw/escape_kernels.h"
#include "draw/fractal.h"
#include "fractal_support.h"

namespace {

using fractaltest::Around;
using fractaltest::FloatPicture;
using fractaltest::kDeepX;
using fractaltest::kDeepY;
using fractaltest::SetupOf;
using fractaltest::SmallWindow;

std::vector<FloatPicture> Cases() {
  const CoordRecord whole = SmallWindow(-2, 2, -1.4375, 1.4375, 48, 36);
  const CoordRecord julia = SmallWindow(-2, 2, -1.5, 1.5, 48, 36);
  std::vector<FloatPicture> cases = {
      // Interior: cycles, the shortcut's regions, a parabolic Julia set.
      {"Mandelbrot, N 1000", kSetMandelbrot, 0, 0, whole, 1000, 4},
      {"Julia c = -0.123 + 0.745i, N 1500", kSetJulia, -0.123, 0.745, julia, 1500, 4},
      {"Julia c = 0.25 (parabolic), N 2001", kSetJulia, 0.25, 0, julia, 2001, 4},
      {"Mandelbrot, start 0.1 + 0.05i, g 9, N 777", kSetMandelbrot, 0.1, 0.05, whole, 777, 9},
      // Boundary: long escapes.
      {"Mandelbrot -0.75..-0.73 x 0.1..0.12, N 5000", kSetMandelbrot, 0, 0,
       SmallWindow(-0.75, -0.73, 0.1, 0.12, 40, 40), 5000, 4},
      {"Julia c = -0.8 + 0.156i, N 2001", kSetJulia, -0.8, 0.156, julia, 2001, 4},
      {"Mandelbrot, boundary 1e40, N 500", kSetMandelbrot, 0, 0, whole, 500, 1e40},
      // Deep: pixel steps at and far below double's.
      {"Mandelbrot width 1e-10, N 3000", kSetMandelbrot, 0, 0,
       Around(kDeepX, kDeepY, 1e-10, 40, 30), 3000, 4},
      {"Mandelbrot width 1e-13, N 3000", kSetMandelbrot, 0, 0,
       Around(kDeepX, kDeepY, 1e-13, 40, 30), 3000, 4},
      {"Mandelbrot width 1e-16 at the cardioid's cusp, N 3000", kSetMandelbrot, 0, 0,
       Around(0.25, 1e-9, 1e-16, 40, 30), 3000, 4},
      {"Julia c = -0.8 + 0.156i width 1e-13, N 1000", kSetJulia, -0.8, 0.156,
       Around(0.3, 0.1, 1e-13, 40, 30), 1000, 4},
      // Short orbits: N 0, 1, below and at a disc window's edge.
      {"Mandelbrot, N 0", kSetMandelbrot, 0, 0, whole, 0, 4},
      {"Mandelbrot, N 1", kSetMandelbrot, 0, 0, whole, 1, 4},
      {"Julia c = -1, N 16", kSetJulia, -1, 0, julia, 16, 4},
      {"Julia c = -1, N 65", kSetJulia, -1, 0, julia, 65, 4},
  };
  // The x87's roundings at their worst.
  for (const FloatPicture &p : fractaltest::WorstRoundingPictures())
    cases.push_back(p);
  return cases;
}

std::vector<int32_t> PlainRow(const FloatPicture &w, int j, int first, int count) {
  std::vector<int32_t> row;
  for (int c = 0; c < count; ++c)
    row.push_back(FJB_Iterate(w.setType, w.start1, w.start2, static_cast<int16_t>(first + c),
                              static_cast<int16_t>(j), w.window, w.iterations, w.boundary2));
  return row;
}

struct Tally {
  int pixels = 0, undecided = 0, wrong = 0;
  std::string first;
};

// The pass on every row of the picture; decided pixels against the plain
// loop's.
Tally Compare(const FloatPicture &w, FloatBound bound) {
  const FloatSetup s = SetupOf(w);
  const int width = w.window.PixRight + 2;
  Tally t;
  for (int j = -1; j <= w.window.PixBottom; ++j) {
    std::vector<int32_t> row(static_cast<std::size_t>(width), -7);
    if (!FloatDdRow(s, j, -1, width, row.data(), false, bound))
      return t;
    const std::vector<int32_t> plain = PlainRow(w, j, -1, width);
    for (int c = 0; c < width; ++c) {
      ++t.pixels;
      if (row[c] == kFloatUndecided) {
        ++t.undecided;
      } else if (row[c] != plain[c] && t.wrong++ == 0) {
        t.first = "row " + std::to_string(j) + " column " + std::to_string(c) + ": " +
                  std::to_string(row[c]) + " instead of " + std::to_string(plain[c]);
      }
    }
  }
  return t;
}

bool Runs() {
  int32_t out = 0;
  return FloatDdRow(SetupOf(Cases()[0]), 0, 0, 1, &out, false, FloatBound::Certified);
}

TEST(FractalDdTest, DecidedPixelsHaveThePlainIndices) {
  if (!Runs())
    GTEST_SKIP() << "no AVX2 and FMA";
  for (const FloatPicture &w : Cases()) {
    SCOPED_TRACE(w.name);
    const Tally t = Compare(w, FloatBound::Certified);
    std::printf("%-55s %5d pixels, %5.1f %% undecided\n", w.name, t.pixels,
                100.0 * t.undecided / t.pixels);
    EXPECT_GT(t.pixels, 0);
    EXPECT_EQ(t.wrong, 0) << t.first;
  }
}

// Where double cannot follow the x87 orbit (pixel steps of 1e-13), the pass
// still decides nearly all pixels.
TEST(FractalDdTest, DecidesTheDeepZooms) {
  if (!Runs())
    GTEST_SKIP() << "no AVX2 and FMA";
  for (const int k : {7, 8, 10}) {
    const FloatPicture w = Cases()[k];
    SCOPED_TRACE(w.name);
    const Tally t = Compare(w, FloatBound::Certified);
    EXPECT_LT(t.undecided, t.pixels / 10);
  }
}

// Only the pixels marked undecided are computed; the others keep their
// values. Rows of one to three pixels anywhere.
TEST(FractalDdTest, MarkedPixelsAndShortRows) {
  if (!Runs())
    GTEST_SKIP() << "no AVX2 and FMA";
  for (const int k : {0, 4, 8}) {
    const FloatPicture w = Cases()[k];
    SCOPED_TRACE(w.name);
    const FloatSetup s = SetupOf(w);
    const int width = w.window.PixRight + 2;
    for (int j = -1; j <= w.window.PixBottom; j += 5) {
      const std::vector<int32_t> plain = PlainRow(w, j, -1, width);
      std::vector<int32_t> row(static_cast<std::size_t>(width));
      for (int c = 0; c < width; ++c)
        row[c] = (c + j) % 3 == 0 ? kFloatUndecided : 12345;
      ASSERT_TRUE(FloatDdRow(s, j, -1, width, row.data(), true, FloatBound::Certified));
      for (int c = 0; c < width; ++c) {
        if ((c + j) % 3 != 0) {
          EXPECT_EQ(row[c], 12345) << "row " << j << " column " << c;
        } else if (row[c] != kFloatUndecided) {
          EXPECT_EQ(row[c], plain[c]) << "row " << j << " column " << c;
        }
      }
      for (int count = 1; count <= 3; ++count)
        for (int first = -1; first + count <= w.window.PixRight + 1; first += 7) {
          std::vector<int32_t> got(static_cast<std::size_t>(count), -7);
          ASSERT_TRUE(FloatDdRow(s, j, first, count, got.data(), false, FloatBound::Certified));
          for (int c = 0; c < count; ++c) {
            if (got[c] != kFloatUndecided) {
              EXPECT_EQ(got[c], plain[first + 1 + c]) << "row " << j << " column " << first + c;
            }
          }
        }
    }
  }
}

// Without its rounding terms the pass follows its own orbit as if it were
// the x87's and gives wrong indices on the deep zooms: the comparison sees
// them.
TEST(FractalDdTest, WithoutRoundingTermsIndicesGoWrong) {
  if (!Runs())
    GTEST_SKIP() << "no AVX2 and FMA";
  int wrong = 0;
  for (const int k : {7, 8, 9, 10})
    wrong += Compare(Cases()[k], FloatBound::WithoutRounding).wrong;
  EXPECT_GT(wrong, 0);
}

// Deep pictures drawn by the row chooser and by the forced extended kernel
// (the double-double pass first, the x87 loop on what it leaves) are the
// plain loop's; the comparison sees a single wrong index.
TEST(FractalDdTest, DeepPicturesAreThePlainLoops) {
  for (const int k : {7, 8, 10}) {
    const FloatPicture w = Cases()[k];
    SCOPED_TRACE(w.name);
    const FloatSetup s = SetupOf(w);
    FloatRowChooser chooser(s);
    const int width = w.window.PixRight + 2;
    std::vector<int32_t> row(static_cast<std::size_t>(width)), forced(row);
    int wrong = 0;
    for (int j = -1; j <= w.window.PixBottom; ++j) {
      chooser.Row(j, -1, width, row.data());
      SetFloatKernel(FloatKernel::Portable);
      FloatRowEscapes(s, j, -1, width, forced.data());
      SetFloatKernel(FloatKernel::Auto);
      const std::vector<int32_t> plain = PlainRow(w, j, -1, width);
      for (int c = 0; c < width; ++c)
        wrong += (row[c] != plain[c]) + (forced[c] != plain[c]);
      if (j == 3) {
        row[5] += 1;
        int seen = 0;
        for (int c = 0; c < width; ++c)
          seen += row[c] != plain[c];
        EXPECT_EQ(seen, 1);
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

} // namespace
