// Windows that keep the 640 x 480 screen's aspect on screens of other
// shapes: the pixel steps across and up keep their ratio within a pixel's
// rounding, the window grows in one direction about its centre, and a 4 : 3
// screen (or the switch off) keeps the usual window to the bit.
#include "draw/coordrecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct Shape {
  int width, height, bar;
};

// Plane units per pixel across and up.
double StepAcross(const CoordRecord &w) {
  return w.XSpan / w.PixRight;
}
double StepUp(const CoordRecord &w) {
  return w.YSpan / (w.PixBottom - w.PixTop);
}

class KeptAspect : public ::testing::Test {
protected:
  void TearDown() override { SetKeepScreenAspect(false); }
};

TEST_F(KeptAspect, StepsKeepTheScreensRatioAndTheCentreStays) {
  SetKeepScreenAspect(true);
  const Shape shapes[] = {{1920, 1080, 40}, {3840, 2160, 80}, {1080, 1920, 80},
                          {500, 500, 20},   {16384, 100, 0},  {1280, 1024, 40}};
  for (bool realStep : {false, true})
    for (bool combined : {false, true})
      for (const Shape &s : shapes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) +
                     (realStep ? " real step" : "") + (combined ? " combined" : ""));
        const CoordRecord screen =
            BuildCoordRecord(-2, 2, -1.5, 1.5, realStep, combined, 639, 479, s.bar > 0 ? 20 : 0);
        const CoordRecord w = BuildCoordRecord(-2, 2, -1.5, 1.5, realStep, combined, s.width - 1,
                                               s.height - 1, s.bar);
        const double ratio = StepAcross(w) / StepUp(w);
        const double screenRatio = StepAcross(screen) / StepUp(screen);
        // Within the rounding of one pixel across or up.
        const double pixel = 1.0 / std::min<int>(w.PixRight, w.PixBottom - w.PixTop) +
                             1.0 / std::min<int>(screen.PixRight, screen.PixBottom - screen.PixTop);
        EXPECT_NEAR(ratio / screenRatio, 1.0, 2 * pixel);
        // One direction keeps its span; the other grows about the centre.
        const bool wider = w.XSpan > screen.XSpan;
        EXPECT_TRUE(wider ? w.YSpan == screen.YSpan : w.XSpan == screen.XSpan);
        EXPECT_GE(w.XSpan, screen.XSpan);
        EXPECT_GE(w.YSpan, screen.YSpan);
        EXPECT_DOUBLE_EQ(w.XLow + w.XHigh, screen.XLow + screen.XHigh);
        EXPECT_DOUBLE_EQ(w.YLow + w.YHigh, screen.YLow + screen.YHigh);
      }
}

TEST_F(KeptAspect, FourByThreeScreensAndTheSwitchOffKeepTheWindow) {
  auto same = [](const CoordRecord &a, const CoordRecord &b) {
    return a.XLow == b.XLow && a.XHigh == b.XHigh && a.YLow == b.YLow && a.YHigh == b.YHigh &&
           a.XSpan == b.XSpan && a.YSpan == b.YSpan;
  };
  const CoordRecord off = BuildCoordRecord(-2.5, 1, -1.25, 1.25, false, false, 1919, 1079, 40);
  SetKeepScreenAspect(true);
  for (const Shape &s :
       {Shape{640, 480, 20}, Shape{4000, 3000, 120}, Shape{1920, 1440, 60}, Shape{640, 480, 0}}) {
    const CoordRecord plain =
        BuildCoordRecord(-2.5, 1, -1.25, 1.25, false, false, s.width - 1, s.height - 1, s.bar);
    SetKeepScreenAspect(false);
    const CoordRecord stretched =
        BuildCoordRecord(-2.5, 1, -1.25, 1.25, false, false, s.width - 1, s.height - 1, s.bar);
    SetKeepScreenAspect(true);
    EXPECT_TRUE(same(plain, stretched)) << s.width << "x" << s.height;
  }
  SetKeepScreenAspect(false);
  const CoordRecord screen = BuildCoordRecord(-2.5, 1, -1.25, 1.25, false, false, 639, 479, 20);
  EXPECT_TRUE(off.XSpan == screen.XSpan && off.YSpan == screen.YSpan);
}

} // namespace
