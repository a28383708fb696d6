// The orbit diagrams as the user draws them through the menus: the default
// bifurcation picture of x*x + c with its escape marks and data bar, a zoom
// by keys, and pointing at c to get the orbit diagram over x for that c.
// Every pixel of the plot area is checked against orbits worked out here.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "real_support.h"
#include "startup_replay.h"

namespace {

using namespace real_e2e;

// The boundary proposed for x*x + c: the larger fixed point of x*x + cLow,
// at least the window's largest |y|.
double SquareBoundary(double cLow, double yMin, double yMax) {
  const double b = cLow > 0.25 ? 0.5 : (1 + std::sqrt(1 - 4 * cLow)) / 2;
  return std::fmax(b, std::fmax(std::fabs(yMin), std::fabs(yMax)));
}

void ExpectDataBar(const Picture &p, const char *title, const char *status) {
  Canvas canvas;
  DrawDataBar(title, {14}, status);
  ExpectSameRegion(p, canvas, 0, kMaxY - kBar + 1, kMaxX, kMaxY, "data bar");
}

struct Arithmetic {
  const char *name;
  std::vector<std::string> options;
  bool fixedPoint;
};

class DefaultOrbitOverC : public ::testing::TestWithParam<Arithmetic> {};

// Record 2 of x*x + c: c from -2.5 to 0.5, start 0, 250 steps of which the
// first 50 are not drawn. Columns with c below -2 escape: a mark on the row
// of 0, in the middle of the plot area.
TEST_P(DefaultOrbitOverC, PointsEscapeMarksAndDataBar) {
  e2e::ReplayDir dir;
  const auto run = dir.run(kDrawOrbitOverC + "snap orbit.png\n", GetParam().options);
  EXPECT_EQ(run.status, 3); // alive, waiting for the ESC of the picture
  const Picture p = Snap(dir, "orbit.png");
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 480);

  const Window w = WindowOf(-2.5, 0.5, -2, 2);
  const double boundary = SquareBoundary(-2.5, -2, 2);
  const bool fixedPoint = GetParam().fixedPoint;
  const auto column = [&](int k) {
    return OrbitColumn(w, 0, w.orbitValue(k), 250, 50, boundary, fixedPoint);
  };
  ExpectOrbitDiagram(p, w, column);

  const int r0 = static_cast<int>((w.B + 1) * w.YHigh / w.YSpan());
  EXPECT_EQ(r0, 230);
  for (int k = 0; k <= w.R && w.orbitValue(k) < -2; ++k) {
    ASSERT_GE(column(k).mark, 1) << "column " << k;
    EXPECT_NE(p.at(k, r0), 0) << "column " << k;
  }
  ExpectDataBar(p, "Banendiagram var. c", " Klaar ");
}

INSTANTIATE_TEST_SUITE_P(Arithmetic, DefaultOrbitOverC,
                         ::testing::Values(Arithmetic{"FixedPoint", {}, true},
                                           Arithmetic{"FloatingPoint", {"-2"}, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// ENTER in the key box zooms; PgUp three times makes the rectangle smaller
// by 1 pixel a side and 0.71875 vertically; ENTER draws the new window,
// whose corners the parameter form then shows.
TEST(OrbitOverC, ZoomByKeys) {
  e2e::ReplayDir dir;
  const auto run = dir.run(kDrawOrbitOverC + "key ESC\nkey ESC\nkey ENTER\nkey SPACE\n"
                                             "key PGUP\nkey PGUP\nkey PGUP\nkey ENTER\n"
                                             "snap zoomed.png\nkey ESC\nkey ESC\nkey ESC\n"
                                             "snap form.txt\n");
  EXPECT_EQ(run.status, 3);

  const Window old = WindowOf(-2.5, 0.5, -2, 2);
  const double r = 460.0 / 640.0;
  const double xMin = old.XLow + 3 * old.XSpan() / 639;
  const double xMax = old.XLow + 636 * old.XSpan() / 639;
  const double yMax = old.YHigh - 3 * r * old.YSpan() / 459;
  const double yMin = old.YHigh - (459 - 3 * r) * old.YSpan() / 459;

  const auto form = dir.lines("form.txt");
  EXPECT_EQ(FormValue(form, "Laagste waarde voor c     :"), G(xMin));
  EXPECT_EQ(FormValue(form, "Hoogste waarde voor c     :"), G(xMax));
  EXPECT_EQ(FormValue(form, "Y-coordinaat (laagste)    :"), G(yMin));
  EXPECT_EQ(FormValue(form, "Y-coordinaat (hoogste)    :"), G(yMax));

  const Window w = WindowOf(xMin, xMax, yMin, yMax);
  const double boundary = SquareBoundary(xMin, yMin, yMax);
  ExpectOrbitDiagram(Snap(dir, "zoomed.png"), w, [&](int k) {
    return OrbitColumn(w, 0, w.orbitValue(k), 250, 50, boundary, true);
  });
}

// BkSp on the orbit diagram over c, a click at the column of c = -1: the
// orbit diagram over x for that c, every start drawn from step 0 on.
TEST(OrbitOverC, PointingAtCSwitchesToTheOrbitDiagramOverX) {
  e2e::ReplayDir dir;
  const auto run = dir.run(kDrawOrbitOverC + "key ESC\nkey ESC\nkey BS\nmouse 320 200\n"
                                             "snap pointing.png\ndown left\nup left\n"
                                             "snap orbitx.png\nkey ESC\nkey ESC\nkey ESC\n"
                                             "snap form.txt\n");
  EXPECT_EQ(run.status, 3);

  const Window over = WindowOf(-2.5, 0.5, -2, 2);
  const double c = 320 * over.XSpan() / 639 + over.XLow;
  EXPECT_NEAR(c, -1, over.XSpan() / 639);
  EXPECT_EQ(FormValue(dir.lines("form.txt"), "Waarde voor de parameter c:"), G(c));

  // The read-out while pointing, with the decimals of a range of 3.
  Canvas canvas;
  print_message(0, kMaxY - 21, "c = -1.00", 15, 28);
  ExpectSameRegion(Snap(dir, "pointing.png"), canvas, 0, kMaxY - 19, 28 * 8 - 1, kMaxY,
                   "pointing read-out");

  const Picture p = Snap(dir, "orbitx.png");
  const Window w = WindowOf(-2.5, 2.5, -2, 2);
  const double boundary = SquareBoundary(c, -2, 2);
  ExpectOrbitDiagram(
      p, w, [&](int k) { return OrbitColumn(w, w.orbitValue(k), c, 250, 0, boundary, true); });
  ExpectDataBar(p, "Banendiagram var. x", " Klaar ");
}

} // namespace

// "Laatst getekende grafiek" after an orbit diagram shows the same picture
// again, without drawing it anew.
TEST(OrbitRedraw, LastPictureShowsTheOrbitDiagramAgain) {
  e2e::ReplayDir dir;
  const auto run = dir.run(kDrawOrbitOverC + "snap first.png\nkey ESC\nkey ESC\nkey ESC\n"
                                             "key ESC\nsnap menu.txt\nkey DOWN\nkey ENTER\n"
                                             "snap again.png\n");
  EXPECT_EQ(run.status, 3);
  const auto menu = dir.lines("menu.txt");
  ASSERT_GT(menu.size(), 14u);
  EXPECT_NE(menu[14].find("Laatst getekende grafiek"), std::string::npos);
  const Picture first = Snap(dir, "first.png");
  const Picture again = Snap(dir, "again.png");
  ASSERT_EQ(first.width, 640);
  EXPECT_TRUE(first == again);
}
