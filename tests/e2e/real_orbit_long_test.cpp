// An orbit diagram loaded from a parameter file with far more steps than the
// form accepts (two thousand million a column, all but the last skipped):
// ESC during the first column stops the drawing at once; the picture, the
// parameter form and the main menu follow as after any interrupted drawing.
#include <string>

#include <gtest/gtest.h>

#include "real_support.h"
#include "startup_replay.h"

namespace {

using namespace real_e2e;

std::string HugeOrbitPrm() {
  PrmImage prm;
  prm.setInt16(PrmImage::kRealDiagram, 5); // orbit diagram over c
  prm.setInt16(PrmImage::kCurRecord, 2);
  // c from -1 to 0: every orbit of x*x + c from 0 stays bounded, so no
  // column ends early.
  prm.setDouble(2, PrmImage::kXMin, -1);
  prm.setDouble(2, PrmImage::kXMax, 0);
  prm.setInt32(2, PrmImage::kIterations, 2'000'000'000);
  prm.setInt32(2, PrmImage::kSkipped, 1'999'999'999);
  return prm.bytes();
}

class HugeOrbit : public ::testing::TestWithParam<const char *> {};

TEST_P(HugeOrbit, EscapeStopsTheFirstColumnAndLeadsBackToTheMenu) {
  e2e::ReplayDir dir;
  dir.write("HUGE.PRM", HugeOrbitPrm());
  std::vector<std::string> options = {"-fHUGE.PRM"};
  if (std::string(GetParam()) == "FloatingPoint")
    options.push_back("-2");
  // "Grafiek tekenen", J, and ESC at the first look at the keyboard.
  const auto run = dir.run(kStart + "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey j\n"
                                    "now\nkey ESC\nsnap stopped.png\nkey ESC\nkey ESC\nkey ESC\n"
                                    "key ESC\nsnap menu.txt\n",
                           options, "--timeout 20");
  EXPECT_EQ(run.status, 3); // the script ended with the program waiting, no time-out

  // Nothing of the first column was drawn; the data bar says it was
  // interrupted.
  const Picture p = Snap(dir, "stopped.png");
  ASSERT_EQ(p.width, 640);
  const Window w = WindowOf(-1, 0, -2, 2);
  EXPECT_EQ(CountColour(p, kGraphColor, 0, 30, kMaxX, w.B - 1), 0);
  Canvas canvas;
  DrawDataBar("Banendiagram var. c", {14}, " Onderbroken ");
  ExpectSameRegion(p, canvas, 0, kMaxY - kBar + 1, kMaxX, kMaxY, "data bar");

  const auto menu = dir.lines("menu.txt");
  bool mainMenu = false;
  for (const std::string &line : menu)
    mainMenu |= line.find("Grafiek tekenen") != std::string::npos;
  EXPECT_TRUE(mainMenu) << "not back in the main menu";
}

INSTANTIATE_TEST_SUITE_P(Arithmetic, HugeOrbit, ::testing::Values("FixedPoint", "FloatingPoint"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
