// The interleaved x87 orbits of the floating-point sets against the plain
// extended-precision loop, pixel for pixel: Mandelbrot and Julia windows with
// much interior (cycles), much boundary, deep zooms beyond double, values of
// N around the loop's windows and odd ones, rows of one to three pixels and
// rows where only some pixels are asked for; with the lanes' cycle windows and
// without them. A control shows the comparison sees a single wrong index.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "draw/escape_kernels.h"
#include "draw/escape_x87_lanes.h"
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
  const CoordRecord whole = SmallWindow(-2, 2, -1.4375, 1.4375, 64, 46);
  const CoordRecord julia = SmallWindow(-2, 2, -1.5, 1.5, 64, 48);
  return {
      // Interior: cycles of periods 1 to 3 and the shortcut's regions.
      {"Mandelbrot, N 1000", kSetMandelbrot, 0, 0, whole, 1000, 4},
      {"Julia c = -1, N 2000", kSetJulia, -1, 0, julia, 2000, 4},
      {"Julia c = -0.123 + 0.745i, N 1500", kSetJulia, -0.123, 0.745, julia, 1500, 4},
      {"Julia c = 0.25 (parabolic), N 3001", kSetJulia, 0.25, 0, julia, 3001, 4},
      {"Mandelbrot, start 0.1 + 0.05i, N 777", kSetMandelbrot, 0.1, 0.05, whole, 777, 4},
      // Boundary: long escapes.
      {"Mandelbrot -0.75..-0.73 x 0.1..0.12, N 5000", kSetMandelbrot, 0, 0,
       SmallWindow(-0.75, -0.73, 0.1, 0.12, 48, 48), 5000, 4},
      {"Julia c = -0.8 + 0.156i, N 2001", kSetJulia, -0.8, 0.156, julia, 2001, 4},
      {"Mandelbrot, boundary 1e40, N 500", kSetMandelbrot, 0, 0, whole, 500, 1e40},
      // Deep: pixel steps far below double's.
      {"Mandelbrot width 1e-13, N 3000", kSetMandelbrot, 0, 0,
       Around(kDeepX, kDeepY, 1e-13, 48, 36), 3000, 4},
      {"Mandelbrot width 1e-11, N 2999", kSetMandelbrot, 0, 0,
       Around(kDeepX, kDeepY, 1e-11, 48, 36), 2999, 4},
      {"Julia c = -0.8 + 0.156i width 1e-13, N 1000", kSetJulia, -0.8, 0.156,
       Around(0.3, 0.1, 1e-13, 48, 36), 1000, 4},
      // Small N (orbits that end in their first 32 steps, alone) and N around
      // the lanes' first windows (steps 32 .. 48, 64 .. 80, 128 .. 144).
      {"Mandelbrot, N 0", kSetMandelbrot, 0, 0, whole, 0, 4},
      {"Mandelbrot, N 1", kSetMandelbrot, 0, 0, whole, 1, 4},
      {"Julia c = -1, N 3", kSetJulia, -1, 0, julia, 3, 4},
      {"Mandelbrot, N 33", kSetMandelbrot, 0, 0, whole, 33, 4},
      {"Mandelbrot, N 65", kSetMandelbrot, 0, 0, whole, 65, 4},
      {"Julia c = -1, N 66", kSetJulia, -1, 0, julia, 66, 4},
      {"Julia c = -0.123 + 0.745i, N 79", kSetJulia, -0.123, 0.745, julia, 79, 4},
      {"Mandelbrot, N 80", kSetMandelbrot, 0, 0, whole, 80, 4},
      {"Julia c = -0.8 + 0.156i, N 81", kSetJulia, -0.8, 0.156, julia, 81, 4},
      {"Mandelbrot, N 145", kSetMandelbrot, 0, 0, whole, 145, 4},
  };
}

// The plain loop's index of each column of row j, from column `first` on.
std::vector<int32_t> PlainRow(const FloatPicture &w, int j, int first, int count) {
  std::vector<int32_t> row;
  for (int c = 0; c < count; ++c)
    row.push_back(FJB_Iterate(w.setType, w.start1, w.start2, static_cast<int16_t>(first + c),
                              static_cast<int16_t>(j), w.window, w.iterations, w.boundary2));
  return row;
}

// Positions where two rows differ; the first one spelled out in `first`.
int Differences(const std::vector<int32_t> &got, const std::vector<int32_t> &plain,
                std::string &first) {
  int count = 0;
  for (std::size_t k = 0; k < got.size(); ++k)
    if (got[k] != plain[k] && count++ == 0)
      first = "column " + std::to_string(k) + ": " + std::to_string(got[k]) + " instead of " +
              std::to_string(plain[k]);
  return count;
}

std::vector<int32_t> LanesRow(const FloatSetup &s, int j, int first, int count,
                              bool cycleWindows = true) {
  std::vector<int32_t> row(static_cast<std::size_t>(count), -7);
  FloatEscapeRowLanes(s, j, first, count, row.data(), false, cycleWindows);
  return row;
}

// Whole rows: every index is the plain loop's, with the cycle windows and
// without (interior orbits then run to N or stop in their first steps).
TEST(FractalX87LanesTest, RowsHaveThePlainIndices) {
  std::printf("interleaved x87 orbits %s\n", X87LanesAvailable() ? "on" : "not available");
  for (const bool cycleWindows : {true, false})
    for (const FloatPicture &w : Cases()) {
      SCOPED_TRACE(std::string(w.name) + (cycleWindows ? "" : ", no cycle windows"));
      const FloatSetup s = SetupOf(w);
      const int width = w.window.PixRight + 2;
      int wrong = 0;
      std::string first;
      for (int j = -1; j <= w.window.PixBottom; ++j)
        wrong +=
            Differences(LanesRow(s, j, -1, width, cycleWindows), PlainRow(w, j, -1, width), first);
      EXPECT_EQ(wrong, 0) << first;
    }
}

// Rows of one, two and three pixels anywhere in the picture, and rows where
// only the pixels marked undecided are computed (the others keep their
// values).
TEST(FractalX87LanesTest, ShortRowsAndMarkedPixels) {
  for (const FloatPicture &w : Cases()) {
    SCOPED_TRACE(w.name);
    const FloatSetup s = SetupOf(w);
    const int width = w.window.PixRight + 2;
    for (int j = -1; j <= w.window.PixBottom; j += 5) {
      for (int count = 1; count <= 3; ++count)
        for (int first = -1; first + count <= w.window.PixRight + 1; first += 7)
          EXPECT_EQ(LanesRow(s, j, first, count), PlainRow(w, j, first, count))
              << "row " << j << ", columns from " << first;
      // Every third pixel asked for, the others hold a mark.
      std::vector<int32_t> row(static_cast<std::size_t>(width)),
          expected = PlainRow(w, j, -1, width);
      for (int c = 0; c < width; ++c)
        if ((c + j) % 3 == 0)
          row[c] = kFloatUndecided;
        else
          row[c] = expected[c] = 12345;
      std::vector<int32_t> withoutWindows = row;
      FloatEscapeRowLanes(s, j, -1, width, row.data(), true);
      EXPECT_EQ(row, expected) << "row " << j;
      FloatEscapeRowLanes(s, j, -1, width, withoutWindows.data(), true, false);
      EXPECT_EQ(withoutWindows, expected) << "row " << j << ", no cycle windows";
    }
  }
}

// The comparison sees one wrong index among a row's correct ones.
TEST(FractalX87LanesTest, ComparisonSeesOneWrongIndex) {
  const FloatPicture w = Cases()[8]; // the deep zoom
  const FloatSetup s = SetupOf(w);
  const int width = w.window.PixRight + 2;
  for (const bool cycleWindows : {true, false}) {
    std::vector<int32_t> got = LanesRow(s, 10, -1, width, cycleWindows);
    const std::vector<int32_t> plain = PlainRow(w, 10, -1, width);
    std::string first;
    ASSERT_EQ(Differences(got, plain, first), 0) << first;
    got[width / 2] += 1;
    EXPECT_EQ(Differences(got, plain, first), 1);
    EXPECT_EQ(first, "column " + std::to_string(width / 2) + ": " +
                         std::to_string(plain[width / 2] + 1) + " instead of " +
                         std::to_string(plain[width / 2]));
  }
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

// Several rows at once, their orbits sharing the lanes: groups of one to
// five rows taken out of order (rows far apart, a row after the one below
// it), whole and with only marked pixels asked for; every index is the plain
// loop's and the marks stay.
TEST(FractalX87LanesTest, RowsTogetherHaveThePlainIndices) {
  for (const bool cycleWindows : {true, false})
    for (const FloatPicture &w : Cases()) {
      SCOPED_TRACE(std::string(w.name) + (cycleWindows ? "" : ", no cycle windows"));
      const FloatSetup s = SetupOf(w);
      const int width = w.window.PixRight + 2, rows = w.window.PixBottom + 2;
      int wrong = 0;
      std::string first;
      for (int start = 0, group = 1; start < rows; start += group, group = group % 5 + 1) {
        const int count = std::min(group, rows - start);
        std::vector<std::vector<int32_t>> got(static_cast<std::size_t>(count)), expected = got;
        std::vector<FloatRowPart> parts;
        const std::vector<int> order = GroupOrder(start, count);
        for (int k = 0; k < count; ++k) {
          const int j = order[k] - 1;
          expected[k] = PlainRow(w, j, -1, width);
          got[k].assign(static_cast<std::size_t>(width), kFloatUndecided);
          if (group == 3) // marked pixels only
            for (int c = 0; c < width; c += 2)
              got[k][c] = expected[k][c] = 4321;
          parts.push_back({j, got[k].data()});
        }
        FloatEscapeRowsLanes(s, parts.data(), count, -1, width, true, cycleWindows);
        for (int k = 0; k < count; ++k)
          wrong += Differences(got[k], expected[k], first);
      }
      EXPECT_EQ(wrong, 0) << first;
    }
}

// The comparison of rows taken together sees one wrong index in one of
// them.
TEST(FractalX87LanesTest, RowsTogetherComparisonSeesOneWrongIndex) {
  const FloatPicture w = Cases()[5]; // the zoom: long escapes
  const FloatSetup s = SetupOf(w);
  const int width = w.window.PixRight + 2;
  std::vector<int32_t> rows[3];
  FloatRowPart parts[3];
  for (int k = 0; k < 3; ++k) {
    rows[k].assign(static_cast<std::size_t>(width), kFloatUndecided);
    parts[k] = {7 * k, rows[k].data()};
  }
  FloatEscapeRowsX87(s, parts, 3, -1, width, true, false);
  std::string first;
  int wrong = 0;
  for (int k = 0; k < 3; ++k)
    wrong += Differences(rows[k], PlainRow(w, 7 * k, -1, width), first);
  ASSERT_EQ(wrong, 0) << first;
  rows[1][width - 1] -= 1;
  for (int k = 0; k < 3; ++k)
    wrong += Differences(rows[k], PlainRow(w, 7 * k, -1, width), first);
  EXPECT_EQ(wrong, 1);
}

// A picture drawn by the row chooser is the plain loop's: the interleaved
// orbits run its extended rows (at least the first, where both kernels are
// timed) and the certified kernel's undecided pixels (on the zoom without
// the cycle windows).
TEST(FractalX87LanesTest, PicturesAreThePlainLoops) {
  for (const FloatPicture &w : {Cases()[9], Cases()[2], Cases()[5]}) {
    SCOPED_TRACE(w.name);
    const FloatSetup s = SetupOf(w);
    FloatRowChooser chooser(s);
    const int width = w.window.PixRight + 2;
    std::vector<int32_t> row(static_cast<std::size_t>(width));
    int wrong = 0;
    std::string first;
    for (int j = -1; j <= w.window.PixBottom; ++j) {
      chooser.Row(j, -1, width, row.data());
      wrong += Differences(row, PlainRow(w, j, -1, width), first);
    }
    EXPECT_EQ(wrong, 0) << first;
  }
}

} // namespace
