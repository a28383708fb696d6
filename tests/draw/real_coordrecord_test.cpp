/*
 * Checks how BuildCoordRecord turns a window and a screen size into widened bounds, spans and a
 * pixel rectangle, and how SameWindow compares such records.
 */
#include "draw/coordrecord.h"

#include <gtest/gtest.h>

namespace {

TEST(CoordRecord, MarginsOfFourPercent) {
  const CoordRecord w = BuildCoordRecord(-2, 2, -1, 3, false, false, 639, 479, 20);
  // Each side moves out by 4% of its span: 4 * 0.04 = 0.16, so -2 becomes -2.16.
  EXPECT_DOUBLE_EQ(w.XLow, -2.16);
  EXPECT_DOUBLE_EQ(w.XHigh, 2.16);
  EXPECT_DOUBLE_EQ(w.XSpan, 4.32);
  EXPECT_DOUBLE_EQ(w.YLow, -1.16);
  EXPECT_DOUBLE_EQ(w.YHigh, 3.16);
  EXPECT_DOUBLE_EQ(w.YSpan, w.YHigh - w.YLow);
  EXPECT_EQ(w.PixLeft, 0);
  EXPECT_EQ(w.PixTop, 0);
  EXPECT_EQ(w.PixRight, 639);
  EXPECT_EQ(w.PixBottom, 459);
}

TEST(CoordRecord, ScreenRectangleByKindAndBar) {
  struct Case {
    bool stepKind, combined;
    int barHeight;
    int top, right, bottom;
  };
  // In the combined layout the top is half the bottom row, cut to an integer: 459 / 2 gives 229.
  const Case cases[] = {
      {true, true, 20, 229, 320, 459}, // web and step diagram on 640x480 with the bar
      {true, true, 0, 239, 320, 479},
      {true, false, 0, 0, 639, 479}, // without the bar the last row is the bottom
      {false, false, 20, 0, 639, 459},
  };
  for (const Case &c : cases) {
    const CoordRecord w =
        BuildCoordRecord(-2, 2, -2, 2, c.stepKind, c.combined, 639, 479, c.barHeight);
    EXPECT_EQ(w.PixTop, c.top);
    EXPECT_EQ(w.PixRight, c.right);
    EXPECT_EQ(w.PixBottom, c.bottom);
  }
}

TEST(CoordRecord, StepwiseKindsUseTheHorizontalSpanVertically) {
  // Widening 0 to 1 by itself would give a span of 1.08; the record takes 4.32 from x.
  const CoordRecord w = BuildCoordRecord(-2, 2, 0, 1, true, false, 639, 479, 20);
  EXPECT_DOUBLE_EQ(w.YSpan, w.XSpan);
}

TEST(CoordRecord, SameWindowComparesEveryField) {
  const CoordRecord a = BuildCoordRecord(-2, 2, -2, 2, false, false, 639, 479, 20);
  CoordRecord b = a;
  EXPECT_TRUE(SameWindow(a, b));
  b.YSpan = -b.YSpan;
  EXPECT_FALSE(SameWindow(a, b));
  // Start again from an equal copy, so that the flags alone differ.
  b = a;
  b.AxisFlags = 24;
  EXPECT_FALSE(SameWindow(a, b));
}

} // namespace
