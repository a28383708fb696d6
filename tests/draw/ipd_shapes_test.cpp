// Start figures: how many points a line, rectangle or circle keeps, where
// they lie in the plane, and how the mouse defines a figure.
#include "draw/shapes.h"

#include <cmath>

#include "ipd_support.h"
#include "real_support.h"

namespace {

class ShapesTest : public realtest::GraphicsTest {
protected:
  CoordRecord w;
  PointBuffer points = PointBuffer(kPointBufferPoints);

  void SetUp() override {
    GraphicsTest::SetUp();
    w = ipdtest::ExactWindow();
  }

  // The pixel a stored point stands for.
  void expect_pixel(const Complex &z, int px, int py) const {
    int x, y;
    ComplexToPixel(w, z, x, y);
    EXPECT_EQ(z.re, (px - 320) / 128.0);
    EXPECT_EQ(z.im, (230 - py) / 128.0);
    EXPECT_EQ(x, px);
    EXPECT_EQ(y, py);
  }
};

TEST_F(ShapesTest, LineKeepsOnePointPerPixelBothEndsIncluded) {
  EXPECT_EQ(StoreLine(w, 100, 200, 200, 200, 15, 0, points), 101);
  expect_pixel(points[0], 100, 200);
  expect_pixel(points[50], 150, 200);
  expect_pixel(points[100], 200, 200);
  EXPECT_EQ(getpixel(100, 200), 15u);
  EXPECT_EQ(getpixel(200, 200), 15u);
  EXPECT_EQ(getpixel(201, 200), 0u);
  // From a later index on, the result is the index behind the last point.
  EXPECT_EQ(StoreLine(w, 10, 10, 10, 30, 15, 7, points), 7 + 21);
  expect_pixel(points[7], 10, 10);
  expect_pixel(points[27], 10, 30);
}

TEST_F(ShapesTest, LineOfNoLengthStoresNothing) {
  points[0] = complex(9, 9);
  EXPECT_EQ(StoreLine(w, 50, 50, 50, 50, 15, 5, points), 0);
  EXPECT_EQ(points[0].re, 9);
  EXPECT_EQ(getpixel(50, 50), 0u);
}

TEST_F(ShapesTest, RectangleCounts) {
  struct Case {
    int x1, y1, x2, y2, count;
  } cases[] = {
      {100, 100, 140, 130, 2 * 40 + 2 * 30 + 4}, // corners stored twice
      {300, 100, 300, 150, 51},                  // zero width: only its last side
      {100, 300, 160, 300, 0},                   // zero height: its last side has no length
      {0, 0, 639, 479, 2240},                    // the whole screen fits the buffer
  };
  for (const Case &c : cases) {
    EXPECT_EQ(StoreRectangle(w, c.x1, c.y1, c.x2, c.y2, 15, points), c.count)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
  EXPECT_LE(2240, kPointBufferPoints);
}

TEST_F(ShapesTest, CircleOfRadiusTenAtEqualScales) {
  w.YSpan = w.XSpan * w.PixBottom / w.PixRight; // exactly equal scales
  EXPECT_EQ(StoreCircle(w, 320, 230, 10, 15, points), 62);
  expect_pixel(points[0], 330, 230);
  EXPECT_EQ(getpixel(330, 230), 15u);
  EXPECT_EQ(CirclePointCount(w, 10), 62);
}

TEST_F(ShapesTest, CircleIsRoundInThePlane) {
  // Twice as many plane units per row as per column: half the rows.
  w.YSpan = 2 * w.XSpan * w.PixBottom / w.PixRight;
  const int count = StoreCircle(w, 320, 230, 40, 15, points);
  EXPECT_EQ(count, static_cast<int>(40 * 6.283185307179586));
  const int quarter = count / 4; // angle 90 degrees: straight down on the screen
  int x, y;
  ComplexToPixel(w, points[quarter], x, y);
  EXPECT_NEAR(y, 250, 1);
  const double re = points[0].re - points[count / 2].re,
               im = points[quarter].im - points[3 * count / 4].im;
  EXPECT_NEAR(re, -im, 2 * w.XSpan / w.PixRight * 2);
}

// A circle wider than the buffer's first size keeps every point.
TEST_F(ShapesTest, LargeCircleKeepsAllItsPoints) {
  w.YSpan = w.XSpan * w.PixBottom / w.PixRight;
  const int count = StoreCircle(w, 320, 230, 500, 15, points);
  EXPECT_EQ(count, 3141);
  ASSERT_GE(points.size(), 3141u);
  expect_pixel(
      points[count - 1],
      static_cast<int>(std::cos((count - 1) * (360.0 / count) * 0.017453292519943295) * 500 + 320),
      static_cast<int>(std::sin((count - 1) * (360.0 / count) * 0.017453292519943295) * 500 + 230));
}

TEST_F(ShapesTest, CircleInAWindowWithoutHeightStaysBounded) {
  w.YSpan = 0; // the screen radius in rows would be infinite
  EXPECT_EQ(CirclePointCount(w, 10), kMaxCirclePoints);
  w.YSpan = 1e-300;
  EXPECT_EQ(CirclePointCount(w, 10), kMaxCirclePoints);
  EXPECT_EQ(CirclePointCount(w, 0), 0);
}

// A point figure is the pointer's position at once; nothing waits.
TEST_F(ShapesTest, PointFigureIsWhereThePointerIs) {
  pc::mouse_moved_to(123, 77);
  EXPECT_EQ(CreateShape(points, w, 0), 1);
  expect_pixel(points[0], 123, 77);
  EXPECT_TRUE(backend.actions.empty());
}

TEST_F(ShapesTest, LineFromLeftToRightButton) {
  backend.move(100, 100);
  backend.button(true);                                          // first point
  backend.actions.push_back([] { pc::mouse_button(0, false); }); // released
  backend.move(180, 100);
  backend.idle(); // the reading at 180,100 is the one before the right button
  backend.actions.push_back([] {
    pc::mouse_moved_to(250, 250);
    pc::mouse_button(1, true);
  });
  EXPECT_EQ(CreateShape(points, w, 1), 81);
  expect_pixel(points[0], 100, 100);
  expect_pixel(points[80], 180, 100);
  // The rubber band is gone, the stored line is drawn.
  EXPECT_EQ(getpixel(140, 100), 15u);
  EXPECT_EQ(getpixel(200, 150), 0u);
}

TEST_F(ShapesTest, RightButtonAloneDoesNotStartTheFigure) {
  pc::mouse_moved_to(100, 100);
  backend.actions.push_back([] { pc::mouse_button(1, true); });
  backend.actions.push_back([] { pc::mouse_button(1, false); });
  backend.key(KEY_ESC);
  EXPECT_EQ(CreateShape(points, w, 2), SHAPE_ESCAPE);
}

// ESC and Del in the second phase leave the write mode at copy and store
// nothing.
TEST_F(ShapesTest, EscapeAndDeleteWhileStretching) {
  for (int key : {KEY_ESC, KEY_DEL}) {
    points[0] = complex(7, 7);
    pc::mouse_moved_to(100, 100);
    backend.button(true);
    backend.move(150, 150);
    backend.key(key);
    EXPECT_EQ(CreateShape(points, w, 3), key == KEY_ESC ? SHAPE_ESCAPE : SHAPE_DELETE);
    EXPECT_EQ(points[0].re, 7);
    pc::mouse_button(0, false);
    // No rubber band left behind (the read-out line lies below the plot).
    int lit = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x)
        lit += getpixel(x, y) != 0;
    EXPECT_EQ(lit, 0);
    // Copy mode: a line over a white pixel leaves it white.
    putpixel(5, 5, 15);
    setcolor(15);
    line(5, 5, 5, 5);
    EXPECT_EQ(getpixel(5, 5), 15u);
    putpixel(5, 5, 0);
  }
}

TEST_F(ShapesTest, UnknownFigureKind) {
  EXPECT_EQ(CreateShape(points, w, 4), SHAPE_OTHER_KIND);
  EXPECT_EQ(CreateShape(points, w, -1), SHAPE_OTHER_KIND);
}

} // namespace
