// The stepwise complex iteration driven by scripted keys and mouse moves:
// skipped steps, steps per key, the roots of the inverse iteration, escapes,
// new figures, Del, and the absence of a mouse.
#include <cstdio>
#include <vector>

#include "draw/ipd.h"
#include "ipd_support.h"
#include "real_support.h"
#include "ui/bgiext.h"
#include "ui/message.h"

namespace {

class CaTest : public realtest::GraphicsTest {
protected:
  CoordRecord w;
  IpdStyle style;
  Complex c = complex(-1, 0);
  int32_t skipped = 0, stepsPerPause = 1;
  double boundary2 = 4;

  void SetUp() override {
    GraphicsTest::SetUp();
    w = ipdtest::ExactWindow();
    style.ColorMethod = 1;
    style.IterCoords = 0;
  }
  int16_t run(int16_t func, int16_t figure = 0, uint8_t *screen = nullptr, int16_t julia = 0) {
    return CA(c.re, c.im, &w, skipped, stepsPerPause, boundary2, style, func, figure, screen,
              julia);
  }
  // The point figure starts where the driver's reset puts the pointer.
  Complex centre() const { return PixelToComplex(w, 320, 240); }
  static Complex forward(Complex z, Complex c, int steps) {
    for (int i = 0; i < steps; ++i)
      z = cadd(cmul(z, z), c);
    return z;
  }
  void pixel_of(Complex z, int &x, int &y) const { ComplexToPixel(w, z, x, y); }

  // The bottom line of the plot shows exactly the read-out of step `shown`
  // with value z.
  void expect_readout(long shown, Complex z) {
    auto band = [] {
      std::vector<unsigned> pixels;
      for (int y = 458; y <= 479; ++y)
        for (int x = 0; x < 330; ++x)
          pixels.push_back(getpixel(x, y));
      return pixels;
    };
    const std::vector<unsigned> seen = band();
    char text[80];
    std::snprintf(text, sizeof text, "z(%5ld) = (%2.2f + %2.2fi)", shown, z.re, z.im);
    print_message(0, 458, text, getmaxcolor(), 28);
    EXPECT_EQ(seen, band()) << text;
  }
};

TEST_F(CaTest, WithoutAMouseNothingIsDrawn) {
  backend.mouse = false;
  pc::set_mouse_attached(false);
  putpixel(10, 10, 5);
  EXPECT_EQ(run(0), -3);
  EXPECT_EQ(getpixel(10, 10), 5u);
  int lit = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      lit += getpixel(x, y) != 0;
  EXPECT_EQ(lit, 1);
}

// With five steps skipped the first wait and the first drawn step come at
// n = 5: a disc at z5 and a square at z6.
TEST_F(CaTest, SkippedStepsAreComputedSilently) {
  skipped = 5;
  backend.key(KEY_ENTER);
  backend.key(KEY_ESC);
  ASSERT_EQ(run(0), 1);
  const Complex z5 = forward(centre(), c, 5), z6 = forward(centre(), c, 6);
  int x, y;
  pixel_of(z5, x, y);
  EXPECT_EQ(getpixel(x, y + 4), 6u); // disc of the first drawn step, colour of n = 5
  pixel_of(z6, x, y);
  EXPECT_EQ(getpixel(x + 2, y - 2), 6u);
  expect_readout(6, z6);
}

// One key draws stepsPerPause steps; below 1 it counts as 1.
TEST_F(CaTest, StepsPerKey) {
  struct Case {
    int32_t perPause;
    int keys;
    long lastShown;
  } cases[] = {{10, 1, 10}, {0, 2, 2}, {-3, 3, 3}};
  for (const Case &k : cases) {
    cleardevice();
    stepsPerPause = k.perPause;
    for (int i = 0; i < k.keys; ++i)
      backend.key(KEY_ENTER);
    backend.key(KEY_ESC);
    ASSERT_EQ(run(0), 1) << k.perPause;
    expect_readout(k.lastShown, forward(centre(), c, static_cast<int>(k.lastShown)));
  }
}

// A point that leaves the disc of the boundary ends its figure; moving the
// pointer during the next wait starts the orbit there with the next colour,
// without another key.
TEST_F(CaTest, EscapeThenOrbitFollowsThePointer) {
  c = complex(1, 0);
  style.ColorMethod = 0;
  for (int i = 0; i < 3; ++i)
    backend.key(KEY_ENTER); // |z3|^2 > 4 after the third step
  backend.move(300, 200);
  backend.key(KEY_ENTER); // taken again for the figure at the pointer
  backend.key(KEY_ESC);
  ASSERT_EQ(run(0), 1);
  // First figure: colour index 1, steps 0..2.
  int x, y;
  pixel_of(forward(centre(), c, 2), x, y); // z3 lies off the screen
  EXPECT_EQ(getpixel(x + 2, y + 2), 3u);
  // The figure at the pointer has colour index 3 (the one at the centre
  // after the escape was the second figure).
  EXPECT_EQ(getpixel(300, 204), 3u);
  const Complex start = PixelToComplex(w, 300, 200);
  expect_readout(1, forward(start, c, 1));
}

// Inverse iteration of a point: '=' is not offered, '-' takes the other
// root, '+' the principal one.
TEST_F(CaTest, InversePointRoots) {
  backend.key('=');
  backend.key('-');
  backend.key('+');
  backend.key(KEY_ESC);
  ASSERT_EQ(run(kInverseIteration), 1);
  const Complex z1 = cneg(c_sqrt(csub(centre(), c)));
  const Complex z2 = c_sqrt(csub(z1, c));
  expect_readout(2, z2);
  EXPECT_EQ(getpixel(320, 244), 1u); // the start's disc, step 0
  int x, y;
  pixel_of(z1, x, y); // the negative root, redrawn by step 1
  EXPECT_EQ(getpixel(x + 2, y + 2), 2u);
}

// Del clears the drawn steps: the Julia picture below comes back from the
// screen copy, with the axes and the data bar.
TEST_F(CaTest, DeleteRestoresThePictureBelow) {
  setfillstyle(SOLID_FILL, 9);
  bar(0, 0, 639, 100); // a stand-in for the Julia picture
  std::vector<uint8_t> copy(GetScreenSize());
  GetScreen(static_cast<unsigned>(copy.size() / 4), copy.data());
  c = complex(0, 0);
  backend.move(320, 50); // a new figure in the picture
  backend.key(KEY_ENTER);
  backend.key(KEY_DEL);
  backend.key(KEY_ESC);
  ASSERT_EQ(run(0, 0, copy.data(), 1), 1);
  for (int x : {0, 319, 639})
    EXPECT_EQ(getpixel(x, 50), 9u) << x;
  int lit = 0;
  for (int y = 101; y < 460; ++y)
    for (int x = 0; x < 640; ++x)
      lit += getpixel(x, y) != 0;
  EXPECT_EQ(lit, 0);
}

} // namespace
