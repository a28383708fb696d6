// Stepwise real diagrams with values the forms do not offer, loaded from a
// parameter file with -f (the skipped first steps), and the web diagram
// driven by the mouse: the start value follows the mouse, each new start
// gets the next colour, and the last start is written back to the record.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "real_support.h"
#include "startup_replay.h"

namespace {

using namespace real_e2e;

// From the start: "Grafiek tekenen", J in the overview, ENTER on the help
// box; the diagram then waits for its first step.
const std::string kDrawAndCloseHelp = kDrawWeb + "key ENTER\n";

std::vector<double> Orbit(double start, double c, int steps) {
  std::vector<double> x{start};
  for (int n = 0; n < steps; ++n)
    x.push_back(Square(x.back(), c, false));
  return x;
}

void ExpectReadOut(const Picture &p, long n, double x, int colour) {
  Canvas canvas;
  print_message(0, kMaxY - 18, ReadOut(n, x).c_str(), colour, 28);
  ExpectSameRegion(p, canvas, 0, kMaxY - 18, 28 * 8 - 1, kMaxY, "read-out");
}

// The cobweb step from a to b and its tick at the left edge.
void ExpectWebStep(const Picture &p, const Window &w, double a, double b, int colour,
                   const char *what) {
  ExpectLine(p, w.col(a), w.row(a), w.col(a), w.row(b), colour, what);
  ExpectLine(p, w.col(a), w.row(b), w.col(b), w.row(b), colour, what);
  ExpectLine(p, 0, w.row(b), 10, w.row(b), colour, what);
}

std::string SkipFivePrm(int diagram, double c, double start) {
  PrmImage prm;
  prm.setInt16(PrmImage::kRealDiagram, static_cast<int16_t>(diagram));
  prm.setDouble(0, PrmImage::kC, c);
  prm.setDouble(0, PrmImage::kStart1, start);
  prm.setDouble(0, PrmImage::kStart2, start);
  prm.setInt32(0, PrmImage::kSkipped, 5);
  return prm.bytes();
}

// Skipped 5 in the web diagram: the first five ENTER presses take steps 0
// to 4 without drawing them (no line, tick or read-out); the sixth draws
// step 5 from x4 to x5.
TEST(SkippedSteps, WebDiagramDrawsFromStepFive) {
  e2e::ReplayDir dir;
  dir.write("SKIP.PRM", SkipFivePrm(0, -0.7, 1.4));
  const auto run = dir.run(kDrawAndCloseHelp + "key ENTER\nkey ENTER\nkey ENTER\nkey ENTER\n"
                                               "key ENTER\nsnap five.png\nkey ENTER\n"
                                               "snap six.png\n",
                           {"-fSKIP.PRM"});
  EXPECT_EQ(run.status, 3);
  const Window w = WindowOf(-2, 2, -2, 2);
  const std::vector<double> x = Orbit(1.4, -0.7, 6);

  const Picture five = Snap(dir, "five.png");
  ASSERT_EQ(five.width, 640);
  EXPECT_EQ(CountColour(five, kStart1Color, 0, 0, kMaxX, w.B - 1), 0);
  EXPECT_EQ(CountColour(five, kStart1Color, 0, w.B, 250, kMaxY), 0) << "a read-out";

  const Picture six = Snap(dir, "six.png");
  ExpectWebStep(six, w, x[4], x[5], kStart1Color, "step 5");
  ExpectReadOut(six, 5, x[5], kStart1Color);
  for (int n = 1; n <= 4; ++n)
    EXPECT_NE(six.at(5, w.row(x[n])), kStart1Color) << "tick of step " << n;
  EXPECT_NE(six.at(w.col(x[0]), w.row((x[0] + x[1]) / 2)), kStart1Color) << "line of step 1";
}

// Skipped 5 in the step diagram (iteration coordinates on): nothing for five
// presses, then the first bar at column 50 and the label of the orbit's
// current value at that step, x4, at its own column and row.
TEST(SkippedSteps, StepDiagramLabelsTheFirstDrawnStep) {
  e2e::ReplayDir dir;
  dir.write("SKIP.PRM", SkipFivePrm(2, 0.2, 0.1));
  const auto run = dir.run(kDrawAndCloseHelp + "key ENTER\nkey ENTER\nkey ENTER\nkey ENTER\n"
                                               "key ENTER\nsnap five.png\nkey ENTER\n"
                                               "snap six.png\n",
                           {"-fSKIP.PRM"});
  EXPECT_EQ(run.status, 3);
  // The step diagram's window starts at 0.02, so that its vertical axis
  // lies on the left edge.
  Window w = WindowOf(-2, 2, -2, 2);
  w.XLow = 0.02;
  const std::vector<double> x = Orbit(0.1, 0.2, 6);

  char text[32];
  std::snprintf(text, sizeof text, "%2.*f", 2, x[4]);
  Canvas canvas;
  setcolor(kWhite);
  settextstyle(SMALL_FONT, HORIZ_DIR, 2);
  const int left = w.col(x[4]), top = w.row(x[4]);
  outtextxy(left, top, text);
  const int right = left + textwidth(text), bottom = top + textheight(text);
  ASSERT_GT(left, 60); // clear of the bars and the axis numbers

  const Picture five = Snap(dir, "five.png");
  ASSERT_EQ(five.width, 640);
  EXPECT_EQ(CountColour(five, kStart1Color, 0, 0, kMaxX, w.B - 1), 0);
  EXPECT_EQ(CountColour(five, kStart1Color, 0, w.B, 250, kMaxY), 0) << "a read-out";
  EXPECT_EQ(CountColour(five, kWhite, left, top, right, bottom), 0) << "a label";

  const Picture six = Snap(dir, "six.png");
  ExpectSameRegion(six, canvas, left, top, right, bottom, "label of step 5");
  ExpectLine(six, 50, w.row(x[5]), 54, w.row(x[5]), kStart1Color, "bar of step 5");
  EXPECT_EQ(CountColour(six, kStart1Color, 55, 0, kMaxX, w.B - 1), 0) << "a second bar";
  ExpectReadOut(six, 5, x[5], kStart1Color);
}

// The web diagram of the default record driven by the mouse. The first
// movement switches to mouse mode, the next one sets the start at the
// mouse's column (read-out "x = "); ENTER then walks that orbit in the
// first mouse colour (3). A move elsewhere starts a new orbit in the next
// colour that is neither the graph's nor the diagonal's (4 and 7), so 5,
// and keeps the first. The record then holds the last start, twice.
TEST(WebDiagramByMouse, StartFollowsTheMouseAndIsWrittenBack) {
  e2e::ReplayDir dir;
  const auto run = dir.run(kDrawAndCloseHelp + "mouse 400 200\nmouse 420 200\nsnap picked.png\n"
                                               "key ENTER\nkey ENTER\nsnap first.png\n"
                                               "mouse 150 300\nkey ENTER\nkey ENTER\n"
                                               "snap second.png\nkey ESC\nkey ESC\nkey ESC\n"
                                               "key ESC\nsnap form.txt\n");
  EXPECT_EQ(run.status, 3);
  const Window w = WindowOf(-2, 2, -2, 2);
  const double m1 = w.X(420), m2 = w.X(150);
  const double f1 = Square(m1, -0.7, false), f2 = Square(m2, -0.7, false);

  const Picture picked = Snap(dir, "picked.png");
  ASSERT_EQ(picked.width, 640);
  {
    char text[32];
    std::snprintf(text, sizeof text, "x = %2.*f", 2, m1);
    Canvas canvas;
    print_message(0, kMaxY - 18, text, kWhite, 28);
    ExpectSameRegion(picked, canvas, 0, kMaxY - 18, 28 * 8 - 1, kMaxY, "start read-out");
  }
  EXPECT_EQ(CountColour(picked, 3, 0, 0, kMaxX, w.B - 1), 0);

  const Picture first = Snap(dir, "first.png");
  ExpectWebStep(first, w, m1, m1, 3, "step 0 from the mouse");
  ExpectWebStep(first, w, m1, f1, 3, "step 1 from the mouse");
  ExpectReadOut(first, 1, f1, 3);

  const Picture second = Snap(dir, "second.png");
  ExpectWebStep(second, w, m1, f1, 3, "first orbit kept");
  ExpectWebStep(second, w, m2, f2, 5, "second orbit");
  ExpectReadOut(second, 1, f2, 5);

  const auto form = dir.lines("form.txt");
  EXPECT_EQ(FormValue(form, "1e startw. voor iteratie  :"), G(m2));
  EXPECT_EQ(FormValue(form, "2e startw. voor iteratie  :"), G(m2));
}

} // namespace
