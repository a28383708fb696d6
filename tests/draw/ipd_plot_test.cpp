// Drawing the steps of the stepwise complex iteration: colours of the
// methods, the orbit of a point with its read-out, and the both-roots step.
#include <cstdio>
#include <vector>

#include "draw/ipd.h"
#include "ipd_support.h"
#include "real_support.h"
#include "ui/message.h"

namespace {

TEST(IpdStepColor, ByStepSkipsTheMarkerColour) {
  const int expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 1, 15, 1, 2};
  for (int n = 0; n < 17; ++n)
    EXPECT_EQ(IPDStepColor(1, n, 0, 15), expected[n]) << n;
}

TEST(IpdStepColor, ByFigureAndSingleColour) {
  struct Case {
    int method;
    int32_t n;
    uint8_t colorIdx;
    int color;
  } cases[] = {
      {0, 0, 3, 3},   {0, 12, 3, 15}, {0, 13, 3, 16},  // beyond 15: passed on unchanged
      {0, 14, 3, 17}, {0, 15, 3, 3},  {0, 10, 250, 4}, // eight bits
      {2, 0, 3, 15},  {2, 99, 0, 15}, {7, 5, 1, 15},   // any other method: one colour
  };
  for (const Case &c : cases)
    EXPECT_EQ(IPDStepColor(c.method, c.n, c.colorIdx, 15), c.color)
        << c.method << " " << c.n << " " << int(c.colorIdx);
}

class IpdPlotTest : public realtest::GraphicsTest {
protected:
  CoordRecord w;
  IpdStyle style;
  PointBuffer points = PointBuffer(kPointBufferPoints);

  void SetUp() override {
    GraphicsTest::SetUp();
    w = ipdtest::ExactWindow();
    style.ColorMethod = 1;
  }
  Complex at(int px, int py) const { return PixelToComplex(w, px, py); }
  int lit_pixels(int x1, int y1, int x2, int y2, unsigned color) const {
    int lit = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        lit += getpixel(x, y) == color;
    return lit;
  }
};

TEST_F(IpdPlotTest, FigurePointsInTheStepColour) {
  int count = 3;
  points[0] = at(100, 100);
  points[1] = at(101, 100);
  points[2] = at(300, 200);
  IPDPlot(w, points, points[0], style, 4, 0, 1, 1, count, KEY_ENTER, 0);
  EXPECT_EQ(getpixel(100, 100), 5u);
  EXPECT_EQ(getpixel(101, 100), 5u);
  EXPECT_EQ(getpixel(300, 200), 5u);
  EXPECT_EQ(lit_pixels(0, 0, 639, 479, 5), 3);
  EXPECT_EQ(count, 3);
}

// A point figure: disc at the start of the first drawn step, squares at
// both ends, the line between them, the value beside the new point, and the
// read-out on the bottom line of the plot.
TEST_F(IpdPlotTest, PointOrbitStep) {
  const Complex previous = at(200, 200), z = at(260, 200);
  int count = 1;
  points[0] = z;
  IPDPlot(w, points, previous, style, 0, 0, 1, 0, count, KEY_ENTER, 0);
  EXPECT_EQ(getpixel(200, 204), 1u); // disc of radius 4
  EXPECT_EQ(getpixel(258, 202), 1u); // square of +-2
  EXPECT_EQ(getpixel(230, 200), 1u); // the connecting line
  EXPECT_GT(lit_pixels(263, 185, 330, 215, 15), 0) << "the value beside the point";

  // The read-out is exactly the message of the step number and value.
  std::vector<unsigned> shown;
  for (int y = 455; y <= 479; ++y)
    for (int x = 0; x < 300; ++x)
      shown.push_back(getpixel(x, y));
  setfillstyle(SOLID_FILL, 0);
  bar(0, 455, 639, 479);
  char text[80];
  std::snprintf(text, sizeof text, "z(    1) = (%2.2f + %2.2fi)", z.re, z.im);
  print_message(0, 458, text, 15, 28);
  std::vector<unsigned> expected;
  for (int y = 455; y <= 479; ++y)
    for (int x = 0; x < 300; ++x)
      expected.push_back(getpixel(x, y));
  EXPECT_EQ(shown, expected);
}

TEST_F(IpdPlotTest, LaterStepsUseSquaresAndNoLabelAfterDel) {
  style.ConnectLines = 0;
  const Complex previous = at(200, 200), z = at(260, 200);
  IPDDrawLine(w, z, previous, style, 3, 7, 0, KEY_DEL);
  EXPECT_EQ(getpixel(200, 204), 0u); // no disc: n is not the first drawn step
  EXPECT_EQ(getpixel(202, 202), 3u);
  EXPECT_EQ(getpixel(230, 200), 0u); // no line
  EXPECT_EQ(lit_pixels(263, 185, 330, 215, 15), 0);
}

// Both roots: every point and its negative are marked, and the figure is
// read back from the screen column by column; roots on the same pixel
// become one point, and the count follows what was found.
TEST_F(IpdPlotTest, BothRootsMergeOnTheScreen) {
  int count = 3;
  // Two points within one pixel, and so are their negatives.
  points[0] = complex(at(400, 100).re + 0.25 / 128, at(400, 100).im);
  points[1] = complex(at(400, 100).re + 0.75 / 128, at(400, 100).im);
  points[2] = at(500, 150);
  points[3] = complex(99, 99); // an old entry that must not come back
  IPDPlot(w, points, points[0], style, 2, 0, 1, 2, count, '=', 1);
  ASSERT_EQ(count, 4);
  int x, y;
  const int expected[4][2] = {{140, 310}, {239, 360}, {400, 100}, {500, 150}};
  for (int i = 0; i < 4; ++i) {
    ComplexToPixel(w, points[i], x, y);
    EXPECT_EQ(x, expected[i][0]) << i;
    EXPECT_EQ(y, expected[i][1]) << i;
    EXPECT_EQ(getpixel(x, y), 3u) << i;
  }
  EXPECT_EQ(lit_pixels(0, 0, 639, 459, kRootMarkerColor), 0);
}

// More marked pixels than the buffer holds: the scan stops storing at the
// buffer's end.
TEST_F(IpdPlotTest, BothRootsStoreAtMostTheBuffer) {
  setfillstyle(SOLID_FILL, kRootMarkerColor);
  bar(10, 10, 109, 109); // 10000 pixels of the marker colour
  int count = 1;
  points[0] = at(300, 300);
  IPDPlot(w, points, points[0], style, 0, 0, 1, 2, count, '=', 1);
  EXPECT_EQ(count, static_cast<int>(points.size()));
  EXPECT_EQ(lit_pixels(0, 0, 639, 459, kRootMarkerColor), 0);
}

TEST_F(IpdPlotTest, InverseStepWithoutBothRootsKeepsTheFigure) {
  int count = 2;
  points[0] = at(400, 100);
  points[1] = at(410, 100);
  IPDPlot(w, points, points[0], style, 0, 0, 1, 2, count, '+', 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(getpixel(400, 100), 1u);
  EXPECT_EQ(getpixel(240, 360), 0u); // the negative is not marked
  EXPECT_GT(lit_pixels(356, 462, 433, 479, 15), 0) << "the status field";
}

} // namespace
