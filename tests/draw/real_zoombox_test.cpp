/*
 * Runs the zoom dialogue on scripted keys and mouse actions and checks the plane window it
 * returns. The fixture queues the input, calls ZoomBox with a fixed window and recomputes the
 * expected one from the pixel corners. Order matters: the first key answers the help box, later
 * input moves or drags the rectangle, and ENTER accepts it. The script must bring the dialogue to
 * its end, because a wait with an empty queue throws.
 */
#include "draw/zoombox.h"

#include "real_support.h"

namespace {

class ZoomBoxTest : public realtest::GraphicsTest {
protected:
  // A picture of 640x480 without the data bar.
  CoordRecord current() {
    CoordRecord w;
    w.XLow = -2.16, w.XHigh = 2.16, w.XSpan = 4.32;
    w.YLow = -1.5, w.YHigh = 2.5, w.YSpan = 4.0;
    w.PixRight = 639, w.PixBottom = 479, w.AxisFlags = 28;
    return w;
  }
  CoordRecord run(std::initializer_list<int> keys) {
    for (int k : keys)
      backend.key(k);
    const CoordRecord cur = current();
    CoordRecord result;
    ZoomBox(cur, result);
    return result;
  }
  // The corners the dialogue must produce for rectangle (x1, y1, x2, y2).
  void expect_corners(const CoordRecord &got, double x1, double y1, double x2, double y2) {
    const CoordRecord c = current();
    double xlo = c.XLow + x1 * c.XSpan / c.PixRight, xhi = c.XLow + x2 * c.XSpan / c.PixRight;
    // The spans keep the sign of the corner order while the limits are sorted. The whole picture
    // gives ylo = 2.5 and yhi = -1.5, so YSpan is -4 but YLow is still -1.5.
    double ylo = c.YHigh - y1 * c.YSpan / c.PixBottom, yhi = c.YHigh - y2 * c.YSpan / c.PixBottom;
    EXPECT_DOUBLE_EQ(got.XSpan, xhi - xlo);
    EXPECT_DOUBLE_EQ(got.YSpan, yhi - ylo);
    EXPECT_DOUBLE_EQ(got.XLow, std::min(xlo, xhi));
    EXPECT_DOUBLE_EQ(got.XHigh, std::max(xlo, xhi));
    EXPECT_DOUBLE_EQ(got.YLow, std::min(ylo, yhi));
    EXPECT_DOUBLE_EQ(got.YHigh, std::max(ylo, yhi));
  }
};

TEST_F(ZoomBoxTest, EscapeOnTheHelpBoxKeepsEveryField) {
  const CoordRecord got = run({KEY_ESC});
  EXPECT_TRUE(SameWindow(got, current()));
  EXPECT_EQ(getpixel(0, 0), 0u); // nothing drawn
}

TEST_F(ZoomBoxTest, EnterOnTheWholePictureGivesNegativeYSpan) {
  const CoordRecord got = run({KEY_ENTER, KEY_ENTER});
  expect_corners(got, 0, 0, 639, 479);
  EXPECT_LT(got.YSpan, 0);
  EXPECT_NEAR(got.YLow, -1.5, 1e-12);
  EXPECT_NEAR(got.YHigh, 2.5, 1e-12);
  EXPECT_FALSE(SameWindow(got, current())); // the caller redraws
}

TEST_F(ZoomBoxTest, PageUpShrinksInThePictureShape) {
  const CoordRecord got = run({KEY_ENTER, KEY_PGUP, KEY_PGUP, KEY_PGUP, KEY_ENTER});
  // Each step takes 1 pixel off the sides and 480/640 = 0.75 off top and bottom, so three steps
  // give 2.25.
  expect_corners(got, 3, 2.25, 636, 476.75);
  // The rectangle stays on the screen in the highest colour.
  EXPECT_EQ(getpixel(3, 100), 15u);
  EXPECT_EQ(getpixel(636, 100), 15u);
}

TEST_F(ZoomBoxTest, StepKeysSetTheStepAndOtherKeysChangeNothing) {
  // The digit 0 means a step of 10. The rectangle may leave the screen: its right side goes from
  // 639 to 649.
  const CoordRecord moved = run({KEY_ENTER, '0', KEY_RIGHT, KEY_ENTER});
  expect_corners(moved, 10, 0, 649, 479);
  const CoordRecord same = run({KEY_ENTER, '3', 'x', KEY_HOME, KEY_F2, KEY_DOWN, KEY_ENTER});
  expect_corners(same, 0, 3, 639, 482);
}

TEST_F(ZoomBoxTest, DragFromLowerRightToUpperLeftGivesAnOrderedWindow) {
  backend.key(KEY_ENTER); // closes the help box
  backend.move(400, 300);
  backend.button(true);
  // An idle wait lets the dialogue see the button down at (400, 300), the first corner, before the
  // pointer moves.
  backend.idle();
  backend.move(350, 260);
  backend.move(200, 100);
  backend.button(false);
  backend.idle();
  backend.key(KEY_ENTER);
  const CoordRecord cur = current();
  CoordRecord got;
  ZoomBox(cur, got);
  expect_corners(got, 400, 300, 200, 100);
  EXPECT_LT(got.XLow, got.XHigh);
  EXPECT_LT(got.YLow, got.YHigh);
  // The last rubber band is on the screen, the intermediate one is gone.
  EXPECT_EQ(getpixel(300, 100), 15u);
  // This point lies on the top side of the band drawn to (350, 260) and on no side of the final
  // one.
  EXPECT_EQ(getpixel(375, 260), 0u);
}

TEST_F(ZoomBoxTest, AClickWithoutDraggingIsNotAWindow) {
  backend.key(KEY_ENTER);
  backend.move(300, 200);
  backend.button(true);
  backend.idle();
  backend.button(false);
  backend.idle();
  backend.key(KEY_ENTER);
  const CoordRecord cur = current();
  CoordRecord got;
  ZoomBox(cur, got);
  EXPECT_TRUE(SameWindow(got, cur));
}

} // namespace
