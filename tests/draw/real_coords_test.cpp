/*
 * Checks the axes from the tick rule to the pixels. AxisTickRule is tested on plain numbers;
 * Stelsel then draws into the fixture's screen, where the pixels are read back at places the
 * fixture computes with its own formulas. The last test takes the pixel helpers alone, with values
 * that fit no screen.
 */
#include "draw/coords.h"

#include <cmath>
#include <limits>

#include "real_support.h"

namespace {

using realtest::GraphicsTest;

TEST(AxisTickRule, StepAndDecimalsFollowTheSpan) {
  struct Case {
    double low, high;
    int exponent;
    double step;
    int decimals;
  };
  // The mantissa is span * 10^exponent, and the step is 10^-exponent divided by the factor: a span
  // of 250 has exponent -2, mantissa 2.5 and factor 2, so 100 / 2 = 50.
  const Case cases[] = {
      {-2.16, 2.16, 0, 0.5, 1},   // span 4.32: mantissa 4.32, factor 2
      {0.0, 250.0, -2, 50.0, 0},  // mantissa 2.5
      {1.0, 1.5, 1, 0.05, 2},     // mantissa 5
      {0.0, 1.0, 0, 0.2, 1},      // mantissa 1: factor 5
      {-40.0, 40.0, -1, 10.0, 0}, // mantissa 8: factor 1
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.high - c.low);
    const TickRule t = AxisTickRule(c.low, c.high);
    ASSERT_TRUE(t.valid);
    EXPECT_EQ(t.exponent, c.exponent);
    EXPECT_NEAR(t.step, c.step, c.step * 1e-12);
    EXPECT_EQ(t.decimals, c.decimals);
  }
  const TickRule t = AxisTickRule(-2.16, 2.16);
  EXPECT_DOUBLE_EQ(t.mantissa, 4.32);
  EXPECT_DOUBLE_EQ(t.first, -3.0); // -2 widened by one unit
  EXPECT_DOUBLE_EQ(t.last, 3.0);
}

TEST(AxisTickRule, FlatOrBrokenWindowsHaveNoTicks) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (auto [low, high] : {std::pair{1.0, 1.0}, {0.0, 1e-20}, {0.0, inf}, {nan, 1.0}, {2.0, 1.0}})
    EXPECT_FALSE(AxisTickRule(low, high).valid) << low << " " << high;
}

class StelselTest : public GraphicsTest {
protected:
  // The default web diagram's window on the whole 640x480 screen.
  CoordRecord window(double xlo, double xhi, double ylo, double yhi, int flags) {
    // The spans stay unset, since Stelsel computes them; col and row therefore divide by the
    // difference of the bounds.
    CoordRecord w;
    w.XLow = xlo, w.XHigh = xhi, w.YLow = ylo, w.YHigh = yhi;
    w.PixRight = 639, w.PixBottom = 479, w.AxisFlags = static_cast<int16_t>(flags);
    return w;
  }
  static int col(const CoordRecord &w, double v) {
    return realtest::trunc_px(w.PixRight * (v - w.XLow) / (w.XHigh - w.XLow) + w.PixLeft);
  }
  static int row(const CoordRecord &w, double v) {
    return realtest::trunc_px((w.PixBottom - w.PixTop) * (w.YHigh - v) / (w.YHigh - w.YLow) +
                              w.PixTop);
  }
};

TEST_F(StelselTest, TicksSitAtMultiplesOfTheStep) {
  CoordRecord w = window(-2.16, 2.16, -2.16, 2.16, AXIS_VERTICAL + AXIS_HORIZONTAL);
  EXPECT_EQ(Stelsel(&w), 0);
  const int a = col(w, 0), b = row(w, 0);
  // 0.5 is exact in binary, so the loop does reach 2.0. The pixels read lie three off the axis,
  // where a tick shows but the axis line does not.
  for (double v = -2.0; v <= 2.0; v += 0.5) {
    SCOPED_TRACE(v);
    EXPECT_EQ(getpixel(col(w, v), b - 3), 15u);
    EXPECT_EQ(getpixel(col(w, v), b + 3), 15u);
    EXPECT_EQ(getpixel(a + 3, row(w, v)), 15u);
  }
  // No tick between two steps.
  EXPECT_EQ(getpixel(col(w, 0.25), b - 3), 0u);
  EXPECT_EQ(getpixel(a - 3, row(w, 0.25)), 0u);
  // The axes themselves.
  EXPECT_EQ(getpixel(5, b), 15u);
  // The lowest tick, at -2, is on row 461, so row 470 shows the axis line itself.
  EXPECT_EQ(getpixel(a, 470), 15u);
}

TEST_F(StelselTest, AxesOfAWindowBesideZeroGoToTheEdges) {
  CoordRecord w = window(1.0, 5.0, 2.0, 6.0, AXIS_VERTICAL + AXIS_HORIZONTAL);
  Stelsel(&w);
  // Zero lies left of this window and below it, yet the horizontal axis goes to the top row.
  EXPECT_EQ(getpixel(0, 300), 15u); // vertical axis on column 0
  EXPECT_EQ(getpixel(300, 0), 15u); // horizontal axis on row 0
  EXPECT_EQ(getpixel(320, 240), 0u);
}

TEST_F(StelselTest, NoFlagsDrawNothingButRecomputeTheSpans) {
  CoordRecord w = window(-2.16, 2.16, -1.0, 3.0, 0);
  // A wrong value on purpose: the spans below can come only from Stelsel.
  w.XSpan = w.YSpan = 99;
  Stelsel(&w);
  EXPECT_DOUBLE_EQ(w.XSpan, 4.32);
  EXPECT_DOUBLE_EQ(w.YSpan, 4.0);
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 7)
      ASSERT_EQ(getpixel(x, y), 0u);
}

TEST_F(StelselTest, FlatAndFarWindowsEndWithoutTicks) {
  const double inf = std::numeric_limits<double>::infinity();
  const int all = AXIS_VERTICAL + AXIS_HORIZONTAL + AXIS_NUMBERS + AXIS_GRID;
  // Doubles near 1e17 lie 16 apart, coarser than the unit of 10 that a span of 64 gives.
  for (CoordRecord w : {window(1.0, 1.0, -2.0, 2.0, all), window(-2.0, 2.0, 0.0, 0.0, all),
                        window(0.0, inf, -2.0, 2.0, all), window(1e17, 1e17 + 64, -2, 2, all)}) {
    EXPECT_EQ(Stelsel(&w), 0);
  }
}

TEST(AxisPixels, OutOfRangeValuesAreClampedOffTheScreen) {
  CoordRecord w;
  w.XLow = -1, w.XHigh = 1, w.XSpan = 2, w.YLow = -1, w.YHigh = 1, w.YSpan = 2;
  w.PixRight = 639, w.PixBottom = 479;
  EXPECT_LT(AxisColumn(w, -1e300), -1000);
  EXPECT_GT(AxisColumn(w, 1e300), 1000);
  // NaN has no side of its own and goes to the low one, as does the division by a zero span below.
  EXPECT_LT(AxisRow(w, std::numeric_limits<double>::quiet_NaN()), -1000);
  w.XSpan = 0;
  EXPECT_LT(AxisColumn(w, 0.5), -1000);
  // Cutting goes towards zero, so -0.5 still lands on pixel 0.
  EXPECT_EQ(ClampToPixel(-0.5), 0);
  EXPECT_EQ(ClampToPixel(12.9), 12);
}

} // namespace
