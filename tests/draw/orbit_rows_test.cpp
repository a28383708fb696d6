// The row tables of the orbit diagrams must give the row the formula gives,
// (B + 1)(YHigh - y) / (YHigh - YLow) truncated, for every value: at the
// edges between rows, around 0, far outside, not a number; in floating and
// in fixed point; for ordinary, upside-down, tiny and huge windows.
#include "draw/orbit_rows.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "eval/fixed.h"

namespace {

struct Window {
  const char *name;
  double yLow, yHigh;
  int pixBottom;
  bool doubleTable, fixedTable; // whether the tables must be usable
};

CoordRecord Record(const Window &win) {
  CoordRecord w;
  w.YLow = win.yLow;
  w.YHigh = win.yHigh;
  w.PixBottom = static_cast<int16_t>(win.pixBottom);
  w.PixRight = 639;
  return w;
}

const Window kWindows[] = {
    {"record 2 of x^2 + c", -2.16, 2.16, 459, true, true},
    {"upside down", 2.16, -2.16, 459, true, true},
    {"off centre", 0.3, 1.7, 479, true, true},
    {"rows narrower than a fixed-point step", 0.25, 0.2502, 459, true, true},
    {"beyond the fixed-point range", -1e5, 3e5, 459, true, true},
    {"one row", -1, 1, 0, true, true},
    {"far from 0", 1e6, 1e6 + 1, 459, true, true},
    {"tiny", 1e-12, 3e-12, 459, true, true},
    {"huge", -1e200, 1e200, 459, true, true},
    // Rows narrower than the smallest normal double, and a formula that
    // overflows for some fixed-point values: no tables.
    {"a minute height", 0, 1e-305, 459, false, false},
};

int Expected(const RowMap &map, double y) {
  const int r = map.Exact(y);
  return r < 0 ? map.Rows() : r;
}

// The values around the edges between rows and around the window's ends,
// the signed zeros, and values far outside.
std::vector<double> Probes(const CoordRecord &w) {
  std::vector<double> ys;
  const int rows = w.PixBottom + 1;
  const double height = w.YHigh - w.YLow;
  for (int j = -3; j <= rows + 3; ++j) {
    double y = w.YHigh - j * height / rows;
    for (int i = 0; i < 6; ++i)
      y = std::nextafter(y, -INFINITY);
    for (int i = 0; i < 13; ++i, y = std::nextafter(y, INFINITY))
      ys.push_back(y);
  }
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  for (double y : {0.0, -0.0, 1e-300, -1e-300, 4.9e-324, -4.9e-324, 1e300, -1e300, 1.7e308,
                   -1.7e308, inf, -inf, nan})
    ys.push_back(y);
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> inside(std::min(w.YLow, w.YHigh) - std::fabs(height),
                                                std::max(w.YLow, w.YHigh) + std::fabs(height));
  for (int i = 0; i < 20000; ++i)
    ys.push_back(inside(random));
  return ys;
}

TEST(OrbitRows, DoublesLandOnTheRowsOfTheFormula) {
  for (const Window &win : kWindows) {
    SCOPED_TRACE(win.name);
    const CoordRecord w = Record(win);
    const OrbitRowTables tables(w);
    ASSERT_EQ(tables.doubles.Usable(), win.doubleTable);
    if (!tables.doubles.Usable())
      continue;
    const DoubleRows::Lookup rows = tables.doubles.Rows();
    int wrong = 0;
    for (double y : Probes(w))
      if (rows.Slot(y) != Expected(tables.map, y) && ++wrong <= 5)
        ADD_FAILURE() << "y = " << y << ": slot " << rows.Slot(y) << ", not "
                      << Expected(tables.map, y);
  }
}

// A value whose formula overflows raises the same flag through the table.
TEST(OrbitRows, FarValuesRaiseTheFormulasFlags) {
  const CoordRecord w = Record(kWindows[0]);
  const OrbitRowTables tables(w);
  volatile int sink = 0;
  for (double y : {1e300, -1.7e308, 1.0, std::nan("")}) {
    std::feclearexcept(FE_ALL_EXCEPT);
    sink = tables.map.Exact(y);
    const int formula = std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO);
    std::feclearexcept(FE_ALL_EXCEPT);
    sink = tables.doubles.Rows().Slot(y);
    EXPECT_EQ(std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO), formula) << y;
  }
  std::feclearexcept(FE_ALL_EXCEPT);
  (void)sink;
}

TEST(OrbitRows, FixedPointValuesLandOnTheRowsOfTheFormula) {
  for (const Window &win : kWindows) {
    SCOPED_TRACE(win.name);
    const CoordRecord w = Record(win);
    const OrbitRowTables tables(w);
    ASSERT_EQ(tables.fixed.Usable(), win.fixedTable);
    if (!tables.fixed.Usable())
      continue;
    const FixedRows::Lookup rows = tables.fixed.Rows();
    std::vector<int64_t> xs;
    // Every value of the window and a little beyond, where it fits.
    const double low = std::max(std::min(w.YLow, w.YHigh) * 65536 - 5000, -2147483648.0);
    const double high = std::min(std::max(w.YLow, w.YHigh) * 65536 + 5000, 2147483647.0);
    if (high - low < 3e6)
      for (int64_t x = static_cast<int64_t>(low); x <= static_cast<int64_t>(high); ++x)
        xs.push_back(x);
    std::mt19937 random(11);
    for (int i = 0; i < 200000; ++i)
      xs.push_back(static_cast<int32_t>(random()));
    for (int64_t x : {int64_t{INT32_MIN}, int64_t{INT32_MIN} + 1, int64_t{-1}, int64_t{0},
                      int64_t{1}, int64_t{INT32_MAX} - 1, int64_t{INT32_MAX}})
      xs.push_back(x);
    int wrong = 0;
    for (int64_t x : xs) {
      const auto f = static_cast<Fixed>(x);
      const int expected = Expected(tables.map, FromFixed(f));
      if (rows.Slot(f) != expected && ++wrong <= 5)
        ADD_FAILURE() << "x = " << x << ": slot " << rows.Slot(f) << ", not " << expected;
    }
  }
}

} // namespace
