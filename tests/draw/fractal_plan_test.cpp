// Row plans of the Julia and Mandelbrot pictures, the range test of the
// fixed-point routine, and the colour rules.
#include <cmath>

#include "fractal_support.h"

namespace {

using namespace fractaltest;

void ExpectPass(const FractalPass &p, int first, int last, bool mirror, int mirrorRow = 0) {
  EXPECT_EQ(p.first, first);
  EXPECT_EQ(p.last, last);
  EXPECT_EQ(p.mirror, mirror);
  if (mirror) {
    EXPECT_EQ(p.mirrorRow, mirrorRow);
  }
}

TEST(FractalPlan, SymmetricWindowsComputeTheUpperHalf) {
  const CoordRecord w = Window(-2, 2, -1.4375, 1.4375); // PixBottom 459
  for (int16_t set : {kSetMandelbrot, kSetJulia}) {
    const auto plan = FloatRowPlan(w, set, 0);
    ASSERT_EQ(plan.size(), 1u);
    ExpectPass(plan[0], -1, 229, true, 459);
  }
  const FixedPlan julia = FixedRowPlan(w, kSetJulia, 0);
  EXPECT_EQ(julia.symmetry, FixedSymmetry::FourFold);
  EXPECT_EQ(julia.lastRow, 229);
  EXPECT_EQ(julia.lastColumn, 319);
  const FixedPlan mandelbrot = FixedRowPlan(w, kSetMandelbrot, 0);
  EXPECT_EQ(mandelbrot.symmetry, FixedSymmetry::TwoFold);
  EXPECT_EQ(mandelbrot.firstRow, -1);
  EXPECT_EQ(mandelbrot.lastRow, 229);
  EXPECT_EQ(mandelbrot.lastColumn, 638);
  EXPECT_EQ(FixedRowPlan(w, kSetJulia, 0.3).symmetry, FixedSymmetry::TwoFold);
}

TEST(FractalPlan, AsymmetricWindowsComputeEveryRow) {
  // Only y centred: the Julia set has no mirror; the Mandelbrot set keeps its
  // axis in floating point.
  const CoordRecord w = Window(-1.5, 2, -1.4375, 1.4375);
  auto julia = FloatRowPlan(w, kSetJulia, 0.5);
  ASSERT_EQ(julia.size(), 1u);
  ExpectPass(julia[0], -1, 459, false);
  ExpectPass(FloatRowPlan(w, kSetMandelbrot, 0)[0], -1, 229, true, 459);
  EXPECT_EQ(FixedRowPlan(w, kSetMandelbrot, 0).symmetry, FixedSymmetry::None);
  EXPECT_EQ(FixedRowPlan(w, kSetMandelbrot, 0).lastRow, 458);
  EXPECT_EQ(FixedRowPlan(w, kSetJulia, 0).symmetry, FixedSymmetry::None);

  // A start value off the real axis: no mirror for the Mandelbrot set.
  const CoordRecord centred = Window(-2, 2, -1.4375, 1.4375);
  const auto offAxis = FloatRowPlan(centred, kSetMandelbrot, 0.25);
  ASSERT_EQ(offAxis.size(), 1u);
  ExpectPass(offAxis[0], -1, 459, false);
  EXPECT_EQ(FixedRowPlan(centred, kSetMandelbrot, 0.25).symmetry, FixedSymmetry::None);

  // No axis in the window.
  ExpectPass(FloatRowPlan(Window(-1, 0, 0.2, 1), kSetMandelbrot, 0)[0], -1, 459, false);
}

TEST(FractalPlan, AxisOffCentreTakesTwoPasses) {
  // Axis high: y from -2 to 1 on 459 rows; the axis lies on row 153.
  CoordRecord high = SmallWindow(-2, 1, -2, 1, 639, 459);
  const auto a = FloatRowPlan(high, kSetMandelbrot, 0);
  ASSERT_EQ(a.size(), 2u);
  ExpectPass(a[0], -1, 153, true, 306);
  ExpectPass(a[1], 305, 458, false);
  // Axis low: y from -1 to 2; the axis lies on row 306.
  CoordRecord low = SmallWindow(-2, 1, -1, 2, 639, 459);
  const auto b = FloatRowPlan(low, kSetMandelbrot, 0);
  ASSERT_EQ(b.size(), 2u);
  ExpectPass(b[0], 152, 306, true, 612);
  ExpectPass(b[1], -1, 153, false);
  // A Julia set or a complex start value: one pass over everything.
  ExpectPass(FloatRowPlan(high, kSetJulia, 0)[0], -1, 459, false);
  ExpectPass(FloatRowPlan(high, kSetMandelbrot, 0.1)[0], -1, 459, false);
}

TEST(FractalPlan, FixedRangeTestKeepsWrappingPicturesInFloatingPoint) {
  const CoordRecord standard = Window(-2, 2, -1.4375, 1.4375);
  EXPECT_TRUE(FixedRangeOk(standard, 4.0, 0, 0, kSetMandelbrot));
  EXPECT_TRUE(FixedRangeOk(standard, 4.0, -1, 0, kSetJulia));
  EXPECT_TRUE(FixedRangeOk(Window(-20, 20, -15, 15), 4.0, 0, 0, kSetMandelbrot));
  // Pixel steps beyond 32 bits: 51 units is the most on 640 columns.
  EXPECT_FALSE(FixedRangeOk(Window(-26, 26, -1, 1), 4.0, 0, 0, kSetMandelbrot));
  EXPECT_FALSE(FixedRangeOk(Window(-40000, 40000, -1, 1), 4.0, 0, 0, kSetJulia));
  // A boundary or start value whose orbits' squares would wrap.
  EXPECT_TRUE(FixedRangeOk(standard, 25.0, 3, 4, kSetMandelbrot));
  EXPECT_FALSE(FixedRangeOk(standard, 40000.0, 0, 0, kSetMandelbrot));
  EXPECT_FALSE(FixedRangeOk(standard, 4.0, 300, 0, kSetMandelbrot));
  EXPECT_FALSE(FixedRangeOk(standard, 4.0, 0, 300, kSetJulia));
  EXPECT_FALSE(FixedRangeOk(standard, INFINITY, 0, 0, kSetJulia));
  EXPECT_FALSE(FixedRangeOk(standard, 4.0, NAN, 0, kSetJulia));
}

class FractalColors : public realtest::GraphicsTest {};

TEST_F(FractalColors, MethodsColourByIndex) {
  const int u = EscapeColorCount(15);
  ASSERT_EQ(u, 12); // 16 colours
  // Filled set: only inside pixels, in the low byte of GraphColor.
  EXPECT_EQ(FractalColor(0, 50, 50, 0, 0, u, 0x010E), 14);
  EXPECT_EQ(FractalColor(0, 49, 50, 0, 0, u, 14), -1);
  // Escape speed: 1 -> 13, 13 -> 1, 14 -> 13; inside not drawn; outside from
  // the start on in the highest colour.
  EXPECT_EQ(FractalColor(1, 1, 50, 0, 0, u, 14), 13);
  EXPECT_EQ(FractalColor(1, 13, 50, 0, 0, u, 14), 1);
  EXPECT_EQ(FractalColor(1, 14, 50, 0, 0, u, 14), 13);
  EXPECT_EQ(FractalColor(1, 50, 50, 0, 0, u, 14), -1);
  EXPECT_EQ(FractalColor(1, 0, 50, 0, 0, u, 14), 15);
  // Few colours with a large colour count: the index stays in the table.
  for (int n = 1; n < 40; ++n) {
    const int color = FractalColor(1, n, 50, 0, 0, 20, 14);
    EXPECT_TRUE(color >= 1 && color <= 13) << n;
  }
  EXPECT_EQ(FractalColor(1, 14, 50, 0, 0, 20, 14), 13);
  // Boundary scan: a change against the left or the upper neighbour.
  EXPECT_EQ(FractalColor(2, 50, 50, 50, 50, u, 14), -1);
  EXPECT_EQ(FractalColor(2, 7, 50, 3, 9, u, 14), -1);
  EXPECT_EQ(FractalColor(2, 50, 50, 7, 50, u, 14), 14);
  EXPECT_EQ(FractalColor(2, 7, 50, 7, 50, u, 14), 14);
}

} // namespace

namespace {

using namespace fractaltest;

class FractalColorPicture : public realtest::GraphicsTest {};

// The Julia set of c = 0 (the unit disc) on a grid of quarter units.
TEST_F(FractalColorPicture, EscapeSpeedMarksTheFarOutsideOnlyWithoutSkipping) {
  const CoordRecord w = SmallWindow(-4, 4, -4, 4, 32, 32);
  for (int16_t engine = 0; engine < 2; ++engine) {
    SetFractalEngine(engine ? FractalEngine::Parallel : FractalEngine::Plain);
    cleardevice();
    ASSERT_EQ(FJuliBrot(0, 0, w, 30, 0, 4.0, 1, kSetJulia, 15, 14), 0);
    EXPECT_EQ(getpixel(0, 0), 15u);   // z0 = -4 + 4i is outside already
    EXPECT_EQ(getpixel(16, 16), 0u);  // z0 = 0 is inside: background
    EXPECT_EQ(getpixel(24, 16), 13u); // z0 = 2: 2, 4 escapes at index 1
    cleardevice();
    ASSERT_EQ(IJuliBrot(0, 0, w, 30, 1, 4.0, 1, kSetJulia, 15, 14), 0);
    EXPECT_EQ(getpixel(0, 0), 0u); // index 0 is below S = 1
    EXPECT_EQ(getpixel(24, 16), 13u);
    EXPECT_EQ(getpixel(8, 16), 13u); // the mirror image of z0 = 2
    // The filled set with S above N draws nothing.
    cleardevice();
    ASSERT_EQ(FJuliBrot(0, 0, w, 30, 31, 4.0, 0, kSetJulia, 15, 14), 0);
    int drawn = 0;
    for (int y = 0; y <= 33; ++y)
      for (int x = 0; x <= 33; ++x)
        drawn += getpixel(x, y) != 0;
    EXPECT_EQ(drawn, 0);
  }
  SetFractalEngine(FractalEngine::Parallel);
}

// Boundary scanning of the unit disc, on a window without symmetry (row 17
// is y = 0): a one-pixel line on the right and lower side of each change
// between inside and outside.
TEST_F(FractalColorPicture, BoundaryScanDrawsOnTheLaterSideOfEachChange) {
  const CoordRecord w = SmallWindow(-4, 4, -4, 4.25, 32, 33);
  for (bool fixedPoint : {false, true}) {
    SCOPED_TRACE(fixedPoint ? "fixed point" : "floating point");
    cleardevice();
    ASSERT_EQ((fixedPoint ? IJuliBrot : FJuliBrot)(0, 0, w, 30, 0, 1.0, 2, kSetJulia, 15, 14), 0);
    // Row 17: |x| <= 1 is inside (the circle itself too). The change at
    // x = -1 is drawn on the inside pixel, the one at x = 1 on the outside
    // pixel after it; neither pixel before a change is drawn.
    EXPECT_EQ(getpixel(11, 17), 0u);
    EXPECT_EQ(getpixel(12, 17), 14u);
    EXPECT_EQ(getpixel(21, 17), 14u);
    EXPECT_EQ(getpixel(22, 17), 0u);
    for (int i = 13; i < 20; ++i)
      EXPECT_EQ(getpixel(i, 17), 0u) << i;
    // Column 16 likewise from row to row: y = 1 on row 13, y = -1 on row 21.
    EXPECT_EQ(getpixel(16, 12), 0u);
    EXPECT_EQ(getpixel(16, 13), 14u);
    EXPECT_EQ(getpixel(16, 17), 0u);
    EXPECT_EQ(getpixel(16, 22), 14u);
    EXPECT_EQ(getpixel(16, 23), 0u);
  }
}

// Boundary scanning of Mandelbrot windows whose real axis lies off the
// middle (two passes): a pixel is drawn where its inside state differs from
// that of its left or upper neighbour, or as the mirror image of such a
// pixel; the first row of a pass, which has no upper neighbour in the row
// buffer, leaves no straight line across the picture.
TEST_F(FractalColorPicture, BoundaryScanOfTwoPassPicturesDrawsOnlyTheBoundary) {
  struct Case {
    const char *name;
    CoordRecord window;
  } cases[] = {{"axis high", SmallWindow(-2.1, 0.7, -1.3, 0.6, 200, 150)},
               {"axis low", SmallWindow(-2.1, 0.7, -0.5, 1.2, 200, 150)}};
  const int32_t N = 50;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const CoordRecord &w = c.window;
    const auto passes = FloatRowPlan(w, kSetMandelbrot, 0);
    ASSERT_EQ(passes.size(), 2u);
    auto inside = [&](int i, int j) {
      return FJB_Iterate(kSetMandelbrot, 0, 0, static_cast<int16_t>(i), static_cast<int16_t>(j), w,
                         N, 4.0) == N;
    };
    auto boundary = [&](int i, int j) {
      return inside(i, j) != inside(i - 1, j) || inside(i, j) != inside(i, j - 1);
    };
    // Every row of a pass after its first has its true upper neighbour.
    std::vector<uint8_t> expected(640 * 480, 0);
    for (const FractalPass &p : passes)
      for (int j = p.first + 1; j <= p.last; ++j)
        for (int i = 0; i < w.PixRight; ++i)
          if (boundary(i, j))
            for (int row : {j, p.mirror ? p.mirrorRow - j : -1})
              if (row >= 0 && row < 480)
                expected[row * 640 + i] = 14;
    for (FractalEngine engine : {FractalEngine::Plain, FractalEngine::Parallel}) {
      int result = -9;
      const auto picture = DrawWith(
          engine, [&] { return FJuliBrot(0, 0, w, N, 0, 4.0, 2, kSetMandelbrot, 15, 14); },
          &result);
      EXPECT_EQ(result, 0);
      EXPECT_EQ(Differences(expected, picture), 0);
    }
  }
}

} // namespace
