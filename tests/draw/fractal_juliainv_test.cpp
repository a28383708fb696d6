// The Julia set by random inverse iteration.
#include <cmath>
#include <cstdlib>

#include "fractal_support.h"

namespace {

using namespace fractaltest;

class JuliaInvTest : public realtest::GraphicsTest {};

int DrawnPixels() {
  int drawn = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      drawn += getpixel(x, y) != 0;
  return drawn;
}

TEST_F(JuliaInvTest, PointsOfCZeroLieOnTheUnitCircle) {
  const CoordRecord w = Window(-2, 2, -1.4375, 1.4375);
  std::srand(3);
  ASSERT_EQ(JuliaInv(0, 0, 1, 0, w, 3000, 1, 14), 0);
  const double perColumn = w.XSpan / w.PixRight, perRow = w.YSpan / w.PixBottom;
  int drawn = 0, upper = 0;
  for (int y = 0; y <= w.PixBottom; ++y)
    for (int x = 0; x <= w.PixRight; ++x) {
      if (getpixel(x, y) == 0)
        continue;
      ASSERT_EQ(getpixel(x, y), 14u);
      ++drawn;
      upper += y < w.PixBottom / 2;
      // The pixel's cell holds a point of modulus 1.
      const double re = w.XLow + x * perColumn, im = w.YHigh - y * perRow;
      const double nearest = std::hypot(re + perColumn / 2, im - perRow / 2);
      EXPECT_NEAR(nearest, 1.0, 1.5 * perColumn) << x << "," << y;
    }
  // Both roots are taken: points fill both halves of the circle.
  EXPECT_GT(drawn, 300);
  EXPECT_GT(upper, drawn / 3);
  EXPECT_LT(upper, 2 * drawn / 3);
}

TEST_F(JuliaInvTest, SkippedPointsAreComputedButNotDrawn) {
  const CoordRecord w = Window(-2, 2, -1.4375, 1.4375);
  EXPECT_EQ(JuliaInv(-1, 0, 1, 0, w, 0, 0, 14), 0);
  EXPECT_EQ(DrawnPixels(), 0);
  // S above N: nothing drawn, yet every point took its random root.
  std::srand(11);
  for (int k = 0; k < 100; ++k)
    std::rand();
  const int following = std::rand();
  std::srand(11);
  EXPECT_EQ(JuliaInv(-1, 0, 1, 0, w, 100, 101, 14), 0);
  EXPECT_EQ(DrawnPixels(), 0);
  EXPECT_EQ(std::rand(), following);
}

TEST_F(JuliaInvTest, PointsFallWhereTheyAreEvenOutsideTheWindow) {
  // The Julia set of c = -2 is the interval [-2, 2] of the real axis; the
  // window shows only -0.5 .. 0.5 of it.
  CoordRecord w = SmallWindow(-0.5, 0.5, -0.5, 0.5, 100, 100);
  w.PixLeft = 0;
  std::srand(1);
  EXPECT_EQ(JuliaInv(-2, 0, -2, 0, w, 50, 1, 14), 0);
  // Every point on the row of y = 0, right of the window as well.
  int onAxis = 0, elsewhere = 0, beyond = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (getpixel(x, y) != 0)
        (y == 50 ? onAxis : elsewhere)++, beyond += x > 100;
  EXPECT_GT(onAxis, 0);
  EXPECT_EQ(elsewhere, 0);
  EXPECT_GT(beyond, 0); // not clipped to the window
}

TEST_F(JuliaInvTest, EscapeStopsAfterThePointAndOtherKeysAreIgnored) {
  const CoordRecord w = Window(-2, 2, -1.4375, 1.4375);
  pc::clear_keyboard();
  pc::push_key('x', 45);
  pc::push_key(0, 59); // F1: 0 and its scan code
  pc::push_key(27, 1);
  std::srand(2);
  EXPECT_EQ(JuliaInv(0, 0, 1, 0, w, 1000, 1, 14), 1);
  EXPECT_FALSE(kbhit());
  EXPECT_LE(DrawnPixels(), 3); // one point per key read
  EXPECT_GE(DrawnPixels(), 1);
}

} // namespace
