// Julia and Mandelbrot pictures: the parallel pictures against the plain
// row-by-row ones, pictures against their formulas, ESC during a drawing.
#include <cmath>
#include <string>

#include "draw/escape_kernels.h"
#include "eval/fixed.h"
#include "eval/fpfault.h"
#include "fractal_support.h"

namespace {

using namespace fractaltest;

struct PictureCase {
  const char *name;
  int16_t setType;
  double start1, start2;
  CoordRecord window;
};

class FractalPictureTest : public realtest::GraphicsTest {};

// Every method on every symmetry case of both routines: the parallel picture
// is the plain one, pixel for pixel.
TEST_F(FractalPictureTest, ParallelPicturesEqualThePlainOnes) {
  const PictureCase cases[] = {
      {"Mandelbrot, axis in the middle", kSetMandelbrot, 0, 0, QuickWindow(-2, 2, -1.4375, 1.4375)},
      {"Mandelbrot, axis high", kSetMandelbrot, 0, 0, QuickWindow(-2, 1, -1.3, 0.6)},
      {"Mandelbrot, axis low", kSetMandelbrot, 0, 0, QuickWindow(-1.8, 0.6, -0.5, 1.2)},
      {"Mandelbrot, no axis", kSetMandelbrot, 0, 0, QuickWindow(-0.9, -0.6, 0.1, 0.3)},
      {"Mandelbrot, start off the axis", kSetMandelbrot, 0.1, 0.2, QuickWindow(-2, 2, -1.5, 1.5)},
      {"Mandelbrot, start outside", kSetMandelbrot, 3, 0, QuickWindow(-2, 2, -1.5, 1.5)},
      {"Julia, real c, centred", kSetJulia, -1, 0, QuickWindow(-2, 2, -1.4375, 1.4375)},
      {"Julia, complex c, centred", kSetJulia, -0.75, 0.12, QuickWindow(-2, 2, -1.4375, 1.4375)},
      {"Julia, only y centred", kSetJulia, -0.12, 0.75, QuickWindow(-1.5, 2, -1.4375, 1.4375)},
      {"Julia, off centre", kSetJulia, 0.285, 0.01, QuickWindow(-1, 1.5, -0.5, 1.4)},
  };
  for (const PictureCase &c : cases) {
    for (int16_t method = 0; method <= 2; ++method) {
      for (bool fixedPoint : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + ", method " + std::to_string(method) +
                     (fixedPoint ? ", fixed point" : ", floating point"));
        const int32_t n = fixedPoint ? 300 : 100;
        const int32_t skipped = method == 1 ? 2 : 0;
        auto draw = [&] {
          return (fixedPoint ? IJuliBrot : FJuliBrot)(c.start1, c.start2, c.window, n, skipped, 4.0,
                                                      method, c.setType, 15, 14);
        };
        int plainResult = -9, parallelResult = -9;
        const auto plain = DrawWith(FractalEngine::Plain, draw, &plainResult);
        const auto parallel = DrawWith(FractalEngine::Parallel, draw, &parallelResult);
        EXPECT_EQ(plainResult, 0);
        EXPECT_EQ(parallelResult, 0);
        EXPECT_EQ(Differences(plain, parallel), 0);
        if (fixedPoint) { // the portable kernel too
          SetFixedKernel(FixedKernel::Portable);
          const auto portable = DrawWith(FractalEngine::Parallel, draw, &parallelResult);
          SetFixedKernel(FixedKernel::Auto);
          EXPECT_EQ(Differences(plain, portable), 0);
        }
      }
    }
  }
}

// The filled Mandelbrot set on a window without symmetry, pixel for pixel
// from the mapping and the iteration written out here.
TEST_F(FractalPictureTest, FloatingPointPictureFollowsItsFormulas) {
  const CoordRecord w = Window(-1.9, 0.5, 0.05, 1.1);
  ASSERT_EQ(FJuliBrot(0, 0, w, 40, 0, 4.0, 0, kSetMandelbrot, 15, 14), 0);
  int wrong = 0;
  for (int j = 0; j <= w.PixBottom; ++j)
    for (int i = 0; i < w.PixRight; ++i) {
      const long double cx = w.XLow + (long double)i * ((long double)w.XHigh - w.XLow) / w.PixRight;
      const long double cy =
          w.YHigh - (long double)j * ((long double)w.YHigh - w.YLow) / w.PixBottom;
      long double x = 0, y = 0;
      int n = 0;
      while (n < 40 && x * x + y * y <= 4) {
        const long double t = x * x - y * y + cx;
        y = 2 * x * y + cy;
        x = t;
        ++n;
      }
      const unsigned expected = n == 40 ? 14 : 0;
      if (getpixel(i, j) != expected && ++wrong <= 3)
        ADD_FAILURE() << "pixel " << i << "," << j;
    }
  EXPECT_EQ(wrong, 0);
  // Column PixRight is computed as a neighbour only.
  EXPECT_EQ(getpixel(w.PixRight, 300), 0u);
}

// The fixed-point Mandelbrot set on the default window: rows below the
// middle are copies, and every computed pixel follows do_iter.
TEST_F(FractalPictureTest, FixedPointPictureFollowsItsFormulas) {
  const CoordRecord w = Window(-2, 2, -1.4375, 1.4375);
  ASSERT_EQ(IJuliBrot(0, 0, w, 50, 0, 4.0, 0, kSetMandelbrot, 15, 14), 0);
  const Fixed X1 = ToFixed(w.XLow), Y2 = ToFixed(w.YHigh);
  const int64_t DX = ToFixed(w.XHigh) - X1, DY = Y2 - ToFixed(w.YLow);
  int wrong = 0;
  for (int j = 0; j <= w.PixBottom / 2; ++j)
    for (int i = 0; i < w.PixRight; ++i) {
      const Fixed cx = static_cast<Fixed>(X1 + i * DX / w.PixRight);
      const Fixed cy = static_cast<Fixed>(Y2 - j * DY / w.PixBottom);
      const bool inside = do_iter(0, 0, cx, cy, 4 * 65536, 50) == 0;
      const unsigned expected = inside ? 14 : 0;
      if ((getpixel(i, j) != expected || getpixel(i, w.PixBottom - j) != expected) && ++wrong <= 3)
        ADD_FAILURE() << "pixel " << i << "," << j;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(getpixel(320, 229), 14u); // c = 0 lies inside
}

// ESC during drawing: the row being drawn is finished, nothing after it.
TEST_F(FractalPictureTest, EscapeStopsAfterTheCurrentRow) {
  const CoordRecord w = Window(-2, 0.7, 0.2, 1.3); // no mirror: rows from -1 down
  for (bool fixedPoint : {false, true}) {
    for (FractalEngine engine : {FractalEngine::Plain, FractalEngine::Parallel}) {
      SCOPED_TRACE(fixedPoint ? "fixed point" : "floating point");
      cleardevice();
      pc::clear_keyboard();
      pc::push_key('a', 30); // read and ignored after row -1
      pc::push_key(0, 59);   // F1 after row 0: 0 and its scan code, not ESC
      pc::push_key(27, 1);   // ESC after row 1
      SetFractalEngine(engine);
      // Method 1 with S = 0: every pixel of a row is drawn.
      const int16_t result =
          (fixedPoint ? IJuliBrot : FJuliBrot)(0, 0, w, 30, 0, 4.0, 1, kSetMandelbrot, 15, 14);
      SetFractalEngine(FractalEngine::Parallel);
      EXPECT_EQ(result, 1);
      int drawn0 = 0, drawn1 = 0, drawn2 = 0;
      for (int i = 0; i < 639; ++i) {
        drawn0 += getpixel(i, 0) != 0;
        drawn1 += getpixel(i, 1) != 0;
        drawn2 += getpixel(i, 2) != 0;
      }
      EXPECT_GT(drawn0, 600);
      EXPECT_GT(drawn1, 600);
      EXPECT_EQ(drawn2, 0);
      EXPECT_FALSE(kbhit());
    }
  }
}

// An infinite boundary lets escaping orbits overflow: the picture stops
// with the floating-point fault at the first such pixel, the pixels before
// it drawn, with either engine.
TEST_F(FractalPictureTest, OverflowingOrbitEndsThePictureWithAFault) {
  const CoordRecord w = SmallWindow(-0.4, 0.1, -0.9, -0.05, 60, 60);
  std::vector<uint8_t> screens[2];
  for (int e = 0; e < 2; ++e) {
    cleardevice();
    SetFractalEngine(e ? FractalEngine::Parallel : FractalEngine::Plain);
    EXPECT_THROW(FJuliBrot(0, 0, w, 200, 0, INFINITY, 0, kSetMandelbrot, 15, 14), FloatFault);
    SetFractalEngine(FractalEngine::Parallel);
    screens[e] = Screen();
  }
  fp_clear();
  EXPECT_EQ(Differences(screens[0], screens[1]), 0);
  EXPECT_EQ(getpixel(30, 0), 14u); // the top rows lie in the main cardioid
}

// Fixed point with N above 32767: the indices are counted in 32 bits.
TEST_F(FractalPictureTest, FixedPointCountsLongOrbits) {
  const CoordRecord w = SmallWindow(-0.76, -0.74, 0.05, 0.07, 16, 16);
  ASSERT_EQ(IJuliBrot(0, 0, w, 40000, 0, 4.0, 1, kSetMandelbrot, 15, 14), 0);
  // c near -0.75 + 0.05i escapes after some hundred steps: its colour comes
  // from the index counted from 40000, not from a 16-bit remainder.
  const Fixed X1 = ToFixed(w.XLow), Y2 = ToFixed(w.YHigh);
  const int64_t DX = ToFixed(w.XHigh) - X1, DY = Y2 - ToFixed(w.YLow);
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      const Fixed cx = static_cast<Fixed>(X1 + i * DX / 16),
                  cy = static_cast<Fixed>(Y2 - j * DY / 16);
      const int32_t n = 40000 - static_cast<int32_t>(do_iter(0, 0, cx, cy, 4 * 65536, 40000));
      const unsigned expected = n == 40000 ? 0 : 13 - (n - 1) % 13;
      ASSERT_EQ(getpixel(i, j), expected) << i << "," << j << " n " << n;
    }
}

} // namespace
