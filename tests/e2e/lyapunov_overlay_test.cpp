// L on an orbit diagram: the Lyapunov exponent of every column as a curve
// with a line at zero, and the period and exponent in the pointing read-out.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/model/boundary.h"
#include "core/model/prmfile.h"
#include "core/model/records.h"
#include "core/pictures/lyapunov_overlay.h"
#include "draw/coordrecord.h"
#include "eval/fixed.h"
#include "real_support.h"

namespace real_e2e {
namespace {

const std::string kLogBif =
    (std::filesystem::path(QUIRNEL_SOURCE_DIR) / "lessons" / "LOGBIF.PRM").string();
// "Grafiek tekenen", J; then the two ESCs to the key box.
const std::string kDrawLesson =
    kStart + "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey j\nkey ESC\nkey ESC\n";

// LOGBIF: 2.5 <= c <= 4 over the full screen with the data bar.
int ColumnOf(double c) {
  const Window w = WindowOf(2.5, 4, 0, 1);
  return static_cast<int>((c - w.XLow) / (w.XHigh - w.XLow) * (kMaxX + 1));
}

TEST(LyapunovOverlay, ACurveAboveZeroInChaosAndBelowInTheWindows) {
  e2e::ReplayDir dir;
  const auto run =
      dir.run(kDrawLesson + "snap before.png\nkey L\nsnap after.png\n", {"-f" + kLogBif});
  ASSERT_EQ(run.status, 3);
  const Picture before = Snap(dir, "before.png"), after = Snap(dir, "after.png");
  const int plotBottom = kMaxY - kBar;
  // The zero line: one row in the diagonal's colour across the plot.
  int zeroRow = -1;
  for (int y = 0; y <= plotBottom && zeroRow < 0; ++y) {
    int drawn = 0;
    for (int x = 0; x <= kMaxX; ++x)
      drawn += after.at(x, y) == kDiagonalColor && before.at(x, y) != kDiagonalColor;
    if (drawn > kMaxX / 2)
      zeroRow = y;
  }
  ASSERT_GT(zeroRow, 0);
  // The curve's row in a column: its pixel in the first orbit's colour.
  const auto curveRow = [&](int x) {
    for (int y = 0; y <= plotBottom; ++y)
      if (after.at(x, y) == kStart1Color && before.at(x, y) != kStart1Color)
        return y;
    return -1;
  };
  for (const double chaos : {3.7, 3.9, 3.99}) {
    SCOPED_TRACE(chaos);
    const int row = curveRow(ColumnOf(chaos));
    ASSERT_GE(row, 0);
    EXPECT_LT(row, zeroRow) << "λ > 0";
  }
  // (Columns left and right of the key box, which the snapshot shows again.)
  for (const double order : {2.6, 2.8, 3.835}) {
    SCOPED_TRACE(order);
    const int row = curveRow(ColumnOf(order));
    ASSERT_GE(row, 0);
    EXPECT_GT(row, zeroRow) << "λ < 0";
  }
  // Right of c = 4 the orbits escape: no curve there.
  EXPECT_EQ(curveRow(ColumnOf(4.03)), -1);
  // The scale in the data bar: what print_message writes.
  Canvas canvas;
  print_message(0, kMaxY - 21, "L: -3.00 .. 1.00", kWhite, 28);
  ExpectSameRegion(after, canvas, 0, kMaxY - 19, 28 * 8 - 1, kMaxY, "the scale");
}

// The read-out while pointing at c: the value alone as before, and after L
// also the period and λ of the column under the pointer.
TEST(LyapunovOverlay, PointingReadsOutPeriodAndExponent) {
  const std::string pointing = "key BS\nmouse 500 200\nmouse 501 200\nsnap pointing.png\n";
  e2e::ReplayDir plain, measured;
  ASSERT_EQ(plain.run(kDrawLesson + pointing, {"-f" + kLogBif}).status, 3);
  ASSERT_EQ(measured.run(kDrawLesson + "key L\n" + pointing, {"-f" + kLogBif}).status, 3);

  // The expected texts from the lesson as the program loads it.
  Init();
  ResetPar(0);
  ASSERT_NE(ReadData(kLogBif.c_str(), kSectionAll), 0);
  if (Sets.UseInteger != 0)
    Sets.UseInteger = static_cast<int16_t>(WhatCpu());
  Cur().Boundary = CalcBoundary();
  const CoordRecord w = BuildCoordRecord(2.5, 4, 0, 1, false, false, kMaxX, kMaxY, kBar);
  const double c = (501 + w.PixLeft) * (w.XHigh - w.XLow) / (w.PixRight - w.PixLeft) + w.XLow;
  char value[32];
  std::snprintf(value, sizeof value, "c = %2.*f", 2, c);
  const std::string measures = ColumnMeasureText(w, 501);
  EXPECT_EQ(measures.substr(0, 4), "p=- ") << "chaos at c = " << c;

  Canvas plainCanvas;
  print_message(0, kMaxY - 21, value, kWhite, 28);
  ExpectSameRegion(Snap(plain, "pointing.png"), plainCanvas, 0, kMaxY - 19, 28 * 8 - 1, kMaxY,
                   "the read-out without L");
  Canvas measuredCanvas;
  print_message(0, kMaxY - 21, (std::string(value) + " " + measures).c_str(), kWhite, 28);
  ExpectSameRegion(Snap(measured, "pointing.png"), measuredCanvas, 0, kMaxY - 19, 28 * 8 - 1, kMaxY,
                   "the read-out after L");
}

} // namespace
} // namespace real_e2e
