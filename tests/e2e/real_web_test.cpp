// The web diagram of x*x + c from the default record (c = -0.7, start 1.4,
// window -2..2) walked through on ENTER presses: the graph and diagonal, the
// tick and lines of each step and the read-out, steps per key, Del, and a
// PC without a mouse. Positions and values are worked out here.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "real_support.h"
#include "startup_replay.h"

namespace {

using namespace real_e2e;

const Window kWeb = WindowOf(-2, 2, -2, 2);

double F(double x) {
  return Square(x, -0.7, false);
}

void ExpectReadOut(const Picture &p, long n, double x) {
  Canvas canvas;
  print_message(0, kMaxY - 18, ReadOut(n, x).c_str(), kStart1Color, 28);
  ExpectSameRegion(p, canvas, 0, kMaxY - 18, 28 * 8 - 1, kMaxY, "read-out");
}

// The cobweb step from a to b: up or down to the graph, across to the
// diagonal, and the tick at the left edge.
void ExpectStep(const Picture &p, double a, double b, const char *what) {
  const Window &w = kWeb;
  ExpectLine(p, w.col(a), w.row(a), w.col(a), w.row(b), kStart1Color, what);
  ExpectLine(p, w.col(a), w.row(b), w.col(b), w.row(b), kStart1Color, what);
  ExpectLine(p, 0, w.row(b), 10, w.row(b), kStart1Color, what);
}

TEST(WebDiagram, FirstStepsFromTheDefaultRecord) {
  e2e::ReplayDir dir;
  const auto run = dir.run(kDrawWeb + "snap help.png\nkey ENTER\nsnap graph.png\nkey ENTER\n"
                                      "snap step0.png\nkey ENTER\nsnap step1.png\nkey ENTER\n"
                                      "snap step2.png\n");
  EXPECT_EQ(run.status, 3);
  const Window &w = kWeb;

  // The graph in its colour at every column where it is inside the window,
  // the diagonal from corner to corner; nothing of the orbit yet.
  const Picture graph = Snap(dir, "graph.png");
  ASSERT_EQ(graph.width, 640);
  for (int i = 0; i <= w.R; ++i) {
    const double y = F(w.X(i));
    if (y >= w.YLow && y <= w.YHigh && w.row(y) < w.B) {
      const int got = graph.at(i, w.row(y));
      EXPECT_TRUE(got == kGraphColor || got == kDiagonalColor) << "column " << i;
    }
  }
  EXPECT_EQ(graph.at(0, w.row(w.X(0))), kDiagonalColor);
  EXPECT_EQ(graph.at(w.R, w.row(w.X(w.R))), kDiagonalColor);
  EXPECT_EQ(CountColour(graph, kStart1Color, 0, 0, kMaxX, w.B - 1), 0);

  // Step 0 joins the start value to itself: the tick at its height, the
  // read-out of step 0.
  const Picture step0 = Snap(dir, "step0.png");
  ExpectStep(step0, 1.4, 1.4, "step 0");
  ExpectReadOut(step0, 0, 1.4);

  const double x1 = F(1.4), x2 = F(x1), x3 = F(x2);
  const Picture step1 = Snap(dir, "step1.png");
  ExpectStep(step1, 1.4, x1, "step 1");
  ExpectReadOut(step1, 1, x1);
  EXPECT_NE(step1.at(w.col(x1), w.row(x2)), kStart1Color);

  const Picture step2 = Snap(dir, "step2.png");
  ExpectStep(step2, x1, x2, "step 2");
  ExpectReadOut(step2, 2, x2);
  EXPECT_NE(step2.at(0, w.row(x3)), kStart1Color);
}

// "Aant. stappen per iteratie" 3 in the form: the first ENTER draws step 0,
// the next one steps 1 to 3; a key other than ENTER pressed then still lets
// steps up to the next multiple of 3 be drawn, and takes step 6 undrawn.
TEST(WebDiagram, ThreeStepsPerKey) {
  e2e::ReplayDir dir;
  const auto run = dir.run(kStart + "key DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n"
                                    "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\n"
                                    "type \"3\"\nkey ESC\nkey ENTER\nkey j\nkey ENTER\n"
                                    "key ENTER\nsnap step0.png\nkey ENTER\nsnap step3.png\n"
                                    "key x\nsnap other.png\n");
  EXPECT_EQ(run.status, 3);
  std::vector<double> x{1.4};
  for (int n = 0; n < 8; ++n)
    x.push_back(F(x.back()));

  const Picture step0 = Snap(dir, "step0.png");
  ExpectReadOut(step0, 0, x[0]);
  EXPECT_NE(step0.at(0, kWeb.row(x[1])), kStart1Color);

  const Picture step3 = Snap(dir, "step3.png");
  for (int n = 1; n <= 3; ++n)
    ExpectStep(step3, x[n - 1], x[n], ("step " + std::to_string(n)).c_str());
  ExpectReadOut(step3, 3, x[3]);
  EXPECT_NE(step3.at(0, kWeb.row(x[4])), kStart1Color);

  const Picture other = Snap(dir, "other.png");
  ExpectStep(other, x[3], x[4], "step 4");
  ExpectStep(other, x[4], x[5], "step 5");
  ExpectReadOut(other, 5, x[5]);
  EXPECT_NE(other.at(0, kWeb.row(x[6])), kStart1Color);
}

// Del puts back the graph as it was before the first step and starts again
// from the record's start value.
TEST(WebDiagram, DelRestoresTheGraph) {
  e2e::ReplayDir dir;
  const auto run = dir.run(kDrawWeb + "key ENTER\nsnap graph.png\nkey ENTER\nkey ENTER\n"
                                      "key ENTER\nkey DEL\nsnap deleted.png\nkey ENTER\n"
                                      "snap again.png\n");
  EXPECT_EQ(run.status, 3);
  const Picture graph = Snap(dir, "graph.png");
  ASSERT_EQ(graph.width, 640);
  EXPECT_TRUE(Snap(dir, "deleted.png") == graph);
  const Picture again = Snap(dir, "again.png");
  ExpectStep(again, 1.4, 1.4, "step 0 after Del");
  ExpectReadOut(again, 0, 1.4);
}

// Without a mouse the help box is shown, then nothing but the axes and the
// data bar stays on the screen.
TEST(WebDiagram, NoMouseLeavesOnlyAxesAndDataBar) {
  e2e::ReplayDir dir;
  const auto run = dir.run(kDrawWeb + "key ENTER\nsnap nomouse.png\n", {}, "--no-mouse");
  EXPECT_EQ(run.status, 3);
  const Picture p = Snap(dir, "nomouse.png");
  ASSERT_EQ(p.width, 640);
  for (int y = 0; y < kWeb.B; ++y)
    for (int x = 0; x <= kMaxX; ++x) {
      if (x <= 150 && y <= 22)
        continue; // "[ ESC ] = Coords."
      const int got = p.at(x, y);
      ASSERT_TRUE(got == 0 || got == kWhite) << "pixel (" << x << ", " << y << ") is " << got;
    }
  // The axes through 0.
  ExpectLine(p, kWeb.col(0), kWeb.row(1.9), kWeb.col(0), kWeb.row(-1.9), kWhite, "vertical axis");
  ExpectLine(p, kWeb.col(-1.9), kWeb.row(0), kWeb.col(1.9), kWeb.row(0), kWhite, "horizontal axis");
  // The bar as saved before the status box was drawn, put back when the
  // diagram ended.
  Canvas canvas;
  DrawDataBar("Webdiagram", {kGraphColor, kDiagonalColor, 0, 15}, nullptr);
  ExpectSameRegion(p, canvas, 0, kMaxY - kBar + 1, kMaxX, kMaxY, "data bar");
}

} // namespace
