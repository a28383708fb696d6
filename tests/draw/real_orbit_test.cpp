#include "draw/orbit.h"

#include <cmath>
#include <vector>

#include "real_support.h"

namespace {

class OrbitTest : public realtest::GraphicsTest {
protected:
  // Record 2 of x^2 + c: c from -2.5 to 0.5, start 0, y from -2 to 2.
  CoordRecord window() { return BuildCoordRecord(-2.5, 0.5, -2, 2, false, false, 639, 479, 20); }
  static constexpr double kBoundary = 2.1583123951777;

  // The picture the orbit diagram over c must give, from its formulas:
  // column k is c = XLow + k (XHigh - XLow) / (R + 1), a value y lies on row
  // (B + 1)(YHigh - y) / (YHigh - YLow), marks on the row of 0.
  std::vector<int> expected(const CoordRecord &w, int iterations, int skipped, int colors) {
    const int R = w.PixRight, B = w.PixBottom;
    std::vector<int> img((R + 1) * (B + 1), 0);
    const double h = w.YHigh - w.YLow;
    const int r0 = static_cast<int>((B + 1) * w.YHigh / h);
    for (int k = 0; k <= R; ++k) {
      const double c = w.XLow + k * (w.XHigh - w.XLow) / (R + 1);
      double x = 0;
      for (int n = 0; n < iterations; ++n) {
        if (n >= skipped) {
          const double t = (B + 1) * (w.YHigh - x) / h;
          if (t > -1 && t < B + 1)
            img[static_cast<int>(t) * (R + 1) + k] = 4;
        }
        // One step in extended precision, rounded to a double.
        x = static_cast<double>(static_cast<long double>(x) * x + c);
        if (std::fabs(x) > kBoundary) {
          int m = n == 0 ? 15 : n == iterations - 1 ? 0 : colors - n % colors;
          if (n != 0 && n != iterations - 1 && m == colors)
            m = colors - 1;
          if (n != 0 && n != iterations - 1 && m == 0)
            m = 1; // one colour: the marks stay visible
          for (int r = r0 - 3; r <= r0 + 3; ++r)
            img[r * (R + 1) + k] = m;
          break;
        }
      }
    }
    return img;
  }
  void expect_picture(const CoordRecord &w, const std::vector<int> &img) {
    int wrong = 0;
    for (int y = 0; y <= w.PixBottom; ++y)
      for (int x = 0; x <= w.PixRight; ++x)
        if (static_cast<int>(getpixel(x, y)) != img[y * (w.PixRight + 1) + x] && ++wrong < 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << getpixel(x, y) << ", not "
                        << img[y * (w.PixRight + 1) + x];
    EXPECT_EQ(wrong, 0);
  }
};

TEST_F(OrbitTest, BifurcationPictureOverC) {
  const CoordRecord w = window();
  ASSERT_EQ(CXBaan(0, 0, w, 250, 50, kBoundary, 0, ORBIT_OVER_C, 15, 4, 0, "", 1), 0);
  expect_picture(w, expected(w, 250, 50, 15));
  // Left of c = -2 the orbits escape: marks on the row of 0, none above it.
  const int r0 = static_cast<int>((w.PixBottom + 1) * w.YHigh / (w.YHigh - w.YLow));
  EXPECT_EQ(getpixel(5, r0), 15u); // escapes on the first step
  EXPECT_EQ(getpixel(5, r0 - 20), 0u);
}

TEST_F(OrbitTest, ColourCountBelowOneCountsAsOne) {
  const CoordRecord w = window();
  ASSERT_EQ(CXBaan(0, 0, w, 250, 50, kBoundary, 0, ORBIT_OVER_C, 0, 4, 0, "", 1), 0);
  expect_picture(w, expected(w, 250, 50, 1));
}

TEST_F(OrbitTest, SkippingEverythingLeavesOnlyTheMarks) {
  const CoordRecord w = window();
  CXBaan(0, 0, w, 250, 250, kBoundary, 0, ORBIT_OVER_C, 15, 4, 0, "", 1);
  expect_picture(w, expected(w, 250, 250, 15));
}

TEST_F(OrbitTest, OverXWithoutSkippingShowsTheDiagonal) {
  // x^2 + c with c = -1.41 over x from -2.5 to 2.5: the starts lie on y = x.
  const CoordRecord w = BuildCoordRecord(-2.5, 2.5, -2.5, 2.5, false, false, 639, 479, 0);
  CXBaan(-1.41, 0, w, 1, 0, 1e9, 0, ORBIT_OVER_X, 15, 4, 0, "", 1);
  for (int k : {100, 320, 500}) {
    const double x = w.XLow + k * (w.XHigh - w.XLow) / 640;
    const int r = static_cast<int>(480 * (w.YHigh - x) / (w.YHigh - w.YLow));
    EXPECT_EQ(getpixel(k, r), 4u) << k;
  }
}

TEST_F(OrbitTest, EscapeStopsAfterTheColumn) {
  const CoordRecord w = window();
  backend.mouse = false;
  realtest::press(KEY_ESC);
  EXPECT_EQ(CXBaan(0, 0, w, 250, 50, kBoundary, 0, ORBIT_OVER_C, 15, 4, 0, "", 1), 1);
  const int r0 = static_cast<int>((w.PixBottom + 1) * w.YHigh / (w.YHigh - w.YLow));
  EXPECT_EQ(getpixel(0, r0), 15u);
  EXPECT_EQ(getpixel(1, r0), 0u);
}

TEST_F(OrbitTest, FlatWindowDrawsNothingAndEnds) {
  const CoordRecord w = BuildCoordRecord(-1, -1, 0.5, 0.5, false, false, 639, 479, 20);
  EXPECT_EQ(CXBaan(0, 0, w, 250, 0, 2, 0, ORBIT_OVER_C, 15, 4, 0, "", 1), 0);
  for (int y = 0; y < 480; y += 3)
    for (int x = 0; x < 640; x += 3)
      ASSERT_EQ(getpixel(x, y), 0u);
}

} // namespace
