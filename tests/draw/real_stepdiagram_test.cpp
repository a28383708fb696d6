#include "draw/stepdiagram.h"

#include <vector>

#include "draw/coords.h"
#include "real_support.h"
#include "ui/bgiext.h"

namespace {

class StepDiagramTest : public realtest::GraphicsTest {
protected:
  static constexpr int kStepKind = 2;
  // Record 0 of x^2 + c (c = -0.7, start 1.4, window -2..2) on 640x480 with
  // the data bar, axes drawn as the dispatcher draws them.
  double c = -0.7, start1 = 1.4, start2 = 1.4;
  CoordRecord w;
  StepStyle style;
  StepColors colors;
  std::vector<uint8_t> screen;
  int32_t skipped = 0, stepsPerIter = 1;

  void SetUp() override {
    GraphicsTest::SetUp();
    w = BuildCoordRecord(-2, 2, -2, 2, true, false, 639, 479, 20);
    w.AxisFlags = AXIS_VERTICAL + AXIS_HORIZONTAL;
    Stelsel(&w);
    screen.resize(GetScreenSize());
  }
  int16_t run(int kind, std::initializer_list<int> keys) {
    style.Kind = static_cast<int16_t>(kind);
    for (int k : keys)
      backend.key(k);
    return GA(c, &start1, &start2, w, skipped, stepsPerIter, 2.0, style, start1 == start2 ? 1 : 2,
              colors, 0, "", 1, screen.data());
  }
  int col(double v) const { return static_cast<int>(w.PixRight * (v - w.XLow) / w.XSpan); }
  int row(double v) const {
    return static_cast<int>((w.PixBottom - w.PixTop) * (w.YHigh - v) / w.YSpan + w.PixTop);
  }
  double f(double x) const { return x * x + c; }
};

TEST_F(StepDiagramTest, WebStepsFromTheRecordStart) {
  ASSERT_EQ(run(0, {KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ESC}), 1);
  const double x0 = 1.4, x1 = f(x0), x2 = f(x1);
  // Graph and diagonal.
  EXPECT_EQ(getpixel(col(0.0), row(f(w.XLow + col(0.0) * w.XSpan / 639))), 4u);
  // Step 0: the tick at the height of the start value, a dot on the diagonal.
  EXPECT_EQ(getpixel(5, row(x0)), 6u);
  EXPECT_EQ(getpixel(col(x0), row(x0)), 6u);
  // Step 1: up or down to the graph, across to the diagonal, and its tick.
  EXPECT_EQ(getpixel(col(x0), (row(x0) + row(x1)) / 2), 6u);
  EXPECT_EQ(getpixel((col(x0) + col(x1)) / 2, row(x1)), 6u);
  EXPECT_EQ(getpixel(5, row(x1)), 6u);
  // Step 2.
  EXPECT_EQ(getpixel(col(x1), (row(x1) + row(x2)) / 2), 6u);
  EXPECT_EQ(getpixel((col(x1) + col(x2)) / 2, row(x2)), 6u);
  EXPECT_EQ(getpixel(5, row(f(x2))), 0u); // step 3 not drawn
}

TEST_F(StepDiagramTest, StepsPerKeyDrawSeveralStepsAfterTheFirst) {
  stepsPerIter = 3;
  std::vector<double> x{1.4};
  for (int n = 0; n < 8; ++n)
    x.push_back(f(x.back()));
  // Kind 2: bar n lies at columns 50 + 4n .. 54 + 4n at the height of x(n).
  auto drawn = [&](int n) { return getpixel(52 + 4 * n, row(x[n])) == 6u; };
  std::vector<int> seen; // the steps on the screen at each wait
  auto count = [&] {
    int n = 0;
    while (n < 8 && drawn(n))
      ++n;
    seen.push_back(n);
  };
  backend.key(KEY_ENTER); // help box
  backend.key(KEY_ENTER);
  backend.actions.push_back([&] {
    count();
    realtest::press(KEY_ENTER);
  });
  backend.actions.push_back([&] {
    count();
    realtest::press(KEY_ESC);
  });
  style.Kind = kStepKind;
  GA(c, &start1, &start2, w, skipped, stepsPerIter, 2.0, style, 1, colors, 0, "", 1, screen.data());
  // The first press draws step 0, the next one steps 1 to 3; ESC, pressed in
  // the middle of a run, is read at the next multiple of 3.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[1], 4);
  count();
  EXPECT_EQ(seen[2], 6);
}

TEST_F(StepDiagramTest, SkippedStepsAreTakenUndrawn) {
  skipped = 5;
  run(kStepKind,
      {KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ESC});
  double before = 1.4;
  for (int n = 0; n < 4; ++n)
    before = f(before);
  const double x = f(before); // x(5)
  // Five presses draw nothing; the sixth draws step 5 as the first bar.
  for (int col = 50; col < 100; ++col)
    for (int y = 0; y <= w.PixBottom; ++y) {
      if (getpixel(col, y) == 6u) {
        ASSERT_EQ(y, row(x)) << col;
        ASSERT_LE(col, 54);
      }
    }
  EXPECT_EQ(getpixel(52, row(x)), 6u);
  // The label in the highest colour, at the position of the step's start.
  bool label = false;
  for (int dy = 0; dy < 12; ++dy)
    for (int dx = 0; dx < 30; ++dx)
      label = label || getpixel(col(before) + dx, row(before) + dy) == 15u;
  EXPECT_TRUE(label);
}

TEST_F(StepDiagramTest, StepsPerIterBelowOneCountsAsOne) {
  stepsPerIter = 0;
  ASSERT_EQ(run(kStepKind, {KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ESC}), 1);
  EXPECT_EQ(getpixel(56, row(f(1.4))), 6u);
}

TEST_F(StepDiagramTest, DeleteRestoresTheGraph) {
  run(0, {KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_DEL, KEY_ESC});
  EXPECT_EQ(getpixel(5, row(f(1.4))), 0u);
  EXPECT_EQ(getpixel(col(1.4), (row(1.4) + row(f(1.4))) / 2), 0u);
  EXPECT_EQ(getpixel(col(0.0), row(f(w.XLow + col(0.0) * w.XSpan / 639))), 4u);
}

TEST_F(StepDiagramTest, EscapedOrbitStandsStillAndBeeps) {
  start1 = start2 = 1.66; // 1.66^2 - 0.7 = 2.0556 leaves the boundary 2
  const double x1 = f(1.66);
  run(kStepKind, {KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ESC});
  EXPECT_EQ(getpixel(52, row(1.66)), 6u);
  // Every further press repeats the escaped value.
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(getpixel(52 + 4 * n, row(x1)), 6u) << n;
  EXPECT_GE(backend.tones, 2);
}

TEST_F(StepDiagramTest, NoMouseLeavesThePictureAlone) {
  backend.mouse = false;
  std::vector<unsigned> before;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      before.push_back(getpixel(x, y));
  EXPECT_EQ(run(0, {KEY_ENTER}), -3);
  int i = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(getpixel(x, y), before[i++]);
}

TEST_F(StepDiagramTest, MouseOrbitsCycleThroughTheColoursWithoutBlack) {
  // Every orbit started with the mouse takes the next colour, passing over
  // the graph colour 4 and the diagonal colour 7, and after 14 comes 1 again.
  const std::vector<unsigned> expected{3, 5, 6, 8, 9, 10, 11, 12, 13, 14, 1, 2, 3};
  const int count = static_cast<int>(expected.size());
  auto column = [](int k) { return 100 + 19 * k; };
  auto barRow = [&](int k) { return row(w.XLow + column(k) * w.XSpan / 639); };
  std::vector<unsigned> seen;
  backend.key(KEY_ENTER); // help box
  backend.move(60, 300);  // leaves the record's start values
  for (int k = 0; k <= count; ++k) {
    backend.actions.push_back([&, k] {
      if (k > 0)
        seen.push_back(getpixel(52, barRow(k - 1))); // step 0 of the last orbit
      if (k < count)
        pc::mouse_moved_to(column(k), 300);
      else
        realtest::press(KEY_ESC);
    });
    if (k < count)
      backend.key(KEY_ENTER);
  }
  style.Kind = kStepKind;
  ASSERT_EQ(GA(c, &start1, &start2, w, skipped, stepsPerIter, 2.0, style, 1, colors, 0, "", 1,
               screen.data()),
            1);
  EXPECT_EQ(seen, expected);
}

// The formula X*X+C draws what x^2 + c draws (graph, web and steps), also
// as its third iterate; a root of a negative number stops the drawing with
// the error box.
TEST_F(StepDiagramTest, AFormulaDrawsAsTheBuiltInFunction) {
  const auto screenAfter = [&](int16_t function, const char *formula, int16_t iterates) {
    cleardevice();
    Stelsel(&w);
    style.Kind = 0;
    for (int k : {KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ESC})
      backend.key(k);
    const int16_t result = GA(c, &start1, &start2, w, skipped, stepsPerIter, 2.0, style, 1, colors,
                              function, formula, iterates, screen.data());
    EXPECT_EQ(result, 1);
    std::vector<unsigned> pixels;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        pixels.push_back(getpixel(x, y));
    return pixels;
  };
  for (int16_t iterates : {1, 3}) {
    const std::vector<unsigned> builtIn = screenAfter(0, "", iterates);
    EXPECT_EQ(screenAfter(6, "X*X+C", iterates), builtIn) << iterates;
    EXPECT_NE(screenAfter(6, "X*X+C+1E-3", iterates), builtIn) << iterates;
  }
  backend.key(KEY_ENTER); // the help box
  backend.key(KEY_ENTER); // the error box
  EXPECT_EQ(GA(c, &start1, &start2, w, skipped, stepsPerIter, 2.0, style, 1, colors, 6, "SQR(X)", 1,
               screen.data()),
            -1);
}

TEST(StepDecimals, DigitsFollowTheWindow) {
  EXPECT_EQ(StepDecimals(4.32), 2);
  EXPECT_EQ(StepDecimals(0.5), 3);
  EXPECT_EQ(StepDecimals(0.05), 4);
  EXPECT_EQ(StepDecimals(0.0), 2);
  EXPECT_EQ(StepDecimals(1e-300), 17); // at most fifteen digits are looked at
}

} // namespace
