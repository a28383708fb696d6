// The interaction after complex diagrams as the user meets it: c picked with
// the mouse on the Mandelbrot picture, the live preview, a point orbit of
// the stepwise iteration, and earlier parameter sets from a picture.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "complex_support.h"
#include "draw/coordrecord.h"
#include "draw/ipd.h"
#include "eval/complex.h"

namespace {

using namespace complex_e2e;
using replay_e2e::Image;
using replay_e2e::Scratch;

// The text of the first snapshot line holding `label`, after the label.
std::string After(const std::vector<std::string> &lines, const std::string &label) {
  for (const std::string &line : lines) {
    const auto at = line.find(label);
    if (at != std::string::npos)
      return line.substr(at + label.size());
  }
  return "<" + label + " not found>";
}

bool Contains(const std::vector<std::string> &lines, const std::string &text) {
  for (const std::string &line : lines)
    if (line.find(text) != std::string::npos)
      return true;
  return false;
}

bool TextMode(const std::vector<std::string> &lines) {
  return !lines.empty() && lines[0].rfind("[graphics", 0) == std::string::npos;
}

// Away from the axes and their numbers, the top message and the data bar.
bool AwayFromAxes(int x, int y) {
  return std::abs(x - 320) > 25 && std::abs(y - 230) > 12;
}

// Left click at (260, 200) on the Mandelbrot picture: the filled Julia set
// of that c, with c in both Julia records.
TEST(ComplexInteraction, JuliaOfACPickedWithTheMouse) {
  Scratch dir;
  EXPECT_EQ(dir.run(QUIRNEL_REPLAY, std::string(kMandelbrot) + kToMenu +
                                        "key BS\nkey ENTER\nmouse 250 150\nmouse 260 200\n"
                                        "down left\nup left\nkey o\nsnap julia.png\n" +
                                        kToMenu + "key ESC\nsnap form.txt\nkey ESC\n")
                .status,
            3);
  const double cRe = PlaneX(260), cIm = PlaneY(200);
  char text[32];
  std::snprintf(text, sizeof text, "%f", cRe);
  const auto form = dir.lines("form.txt");
  EXPECT_EQ(After(form, "deel van c          : "), text);
  std::snprintf(text, sizeof text, "%f", cIm);
  EXPECT_EQ(After(form, "Imaginaire deel van c     : "), text);

  // The picture holds the filled set of that c: pixels whose orbit stays
  // within the boundary 2 for the 50 iterations, in the graph colour.
  const Image julia = dir.png("julia.png");
  ASSERT_TRUE(julia.ok);
  const uint32_t graph = PaletteRgb(4);
  int expected = 0, shown = 0, disagree = 0;
  for (int y = 20; y <= 440; ++y) {
    for (int x = 0; x < kPixRight; ++x) {
      if (!AwayFromAxes(x, y))
        continue;
      double re = -2.16 + x * 4.32 / kPixRight, im = kYHigh - y * kYSpan / kPixBottom;
      bool inside = true;
      for (int k = 0; k < 50 && inside; ++k) {
        const double xx = re * re, yy = im * im;
        if (xx + yy > 4)
          inside = false;
        im = 2 * re * im + cIm;
        re = xx - yy + cRe;
      }
      const bool drawn = julia.at(x, y) == graph;
      expected += inside;
      shown += drawn;
      disagree += inside != drawn;
    }
  }
  EXPECT_GT(expected, 20000);
  // Fixed-point arithmetic may decide a few pixels at the edge otherwise.
  EXPECT_LT(disagree, expected / 500) << "shown " << shown << ", expected " << expected;
}

// P shows the Julia set of the c under the pointer in the lower left box,
// follows the pointer, and P again puts the picture back.
TEST(ComplexInteraction, PreviewFollowsThePointer) {
  Scratch dir;
  EXPECT_EQ(dir.run(QUIRNEL_REPLAY, std::string(kMandelbrot) + kToMenu +
                                        "key BS\nkey ENTER\nmouse 260 200\nsnap before.png\n"
                                        "key p\nsnap on.png\nmouse 150 230\nsnap moved.png\n"
                                        "key p\nsnap off.png\nkey ESC\nsnap text.txt\n")
                .status,
            3);
  const Image before = dir.png("before.png"), on = dir.png("on.png"), moved = dir.png("moved.png"),
              off = dir.png("off.png");
  ASSERT_TRUE(before.ok && on.ok && moved.ok && off.ok);
  // The read-out of c with two decimals for ranges of 4 and 2.875.
  ExpectMessage(before, 459, "c = (-0.40 + 0.20i)", 160);

  auto box_differs = [](const Image &a, const Image &b) {
    int n = 0;
    for (int y = 359; y <= 458; ++y)
      for (int x = 0; x <= 99; ++x)
        n += a.at(x, y) != b.at(x, y);
    return n;
  };
  const uint32_t white = PaletteRgb(15), black = PaletteRgb(0);
  const int points = CountRgb(on, white, 0, 359, 99, 458);
  EXPECT_GT(points, 100);
  EXPECT_EQ(CountRgb(on, white, 0, 359, 99, 458) + CountRgb(on, black, 0, 359, 99, 458), 100 * 100)
      << "the box is cleared to black under the preview";
  EXPECT_GT(box_differs(before, on), 0);
  EXPECT_GT(box_differs(on, moved), 0) << "the preview of the new c";
  EXPECT_EQ(box_differs(before, off), 0) << "the picture is back";
  EXPECT_TRUE(TextMode(dir.lines("text.txt")));
}

// A point figure under the pointer iterated three steps forward: squares,
// connecting lines, the value beside each new point and the read-out of the
// last step.
TEST(ComplexInteraction, PointOrbitThreeStepsForward) {
  Scratch dir;
  EXPECT_EQ(
      dir.run(QUIRNEL_REPLAY, std::string(kStepwise) +
                                  "mouse 380 170\nkey ENTER\nkey ENTER\nkey ENTER\nsnap three.png\n"
                                  "key ESC\nkey ESC\nkey ESC\nkey ESC\n")
          .status,
      3);
  const Image shot = dir.png("three.png");
  ASSERT_TRUE(shot.ok);
  // Record 3 of z^2 + c: c = 0, window -3..3 by -2.1875..2.1875.
  const CoordRecord w = BuildCoordRecord(-3, 3, -2.1875, 2.1875, false, false, 639, 479, 20);
  Complex z[4];
  z[0] = PixelToComplex(w, 380, 170);
  for (int k = 1; k < 4; ++k)
    z[k] = cmul(z[k - 1], z[k - 1]);
  int x[4], y[4];
  for (int k = 0; k < 4; ++k)
    ComplexToPixel(w, z[k], x[k], y[k]);
  // The second figure (the first was at the pointer's start) by figure:
  // colour index 2, steps 0, 1, 2.
  uint32_t color[3];
  for (int n = 0; n < 3; ++n)
    color[n] = PaletteRgb(IPDStepColor(0, n, 2, 15));

  EXPECT_EQ(shot.at(x[0], y[0] + 4), color[0]) << "disc at the start";
  EXPECT_EQ(shot.at(x[1] - 2, y[1] - 2), color[1]) << "square at z1, drawn again by step 1";
  EXPECT_EQ(shot.at(x[2] - 2, y[2] - 2), color[2]);
  EXPECT_EQ(shot.at(x[3] - 2, y[3] - 2), color[2]);
  for (int k = 0; k < 3; ++k) {
    const int mx = (x[k] + x[k + 1]) / 2, my = (y[k] + y[k + 1]) / 2;
    // The line passes through the midpoint or its neighbour.
    bool on = false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        on = on || shot.at(mx + dx, my + dy) == color[k];
    EXPECT_TRUE(on) << "line of step " << k;
  }
  EXPECT_GT(CountRgb(shot, PaletteRgb(15), x[1] + 3, y[1], x[1] + 50, y[1] + 12), 0)
      << "value beside z1";
  char text[64];
  std::snprintf(text, sizeof text, "z(%5ld) = (%2.2f + %2.2fi)", 3L, z[3].re, z[3].im);
  ExpectMessage(shot, 458, text, 160);
}

// A forward stepwise picture of c = -1 turned into an inverse one with T
// still iterates with c = -1; Space then gives the Julia set of that c,
// not of the inverse iteration's own record.
TEST(ComplexInteraction, JuliaSetOfTheCAfterTheIterationWasChanged) {
  Scratch dir;
  EXPECT_EQ(dir.run(QUIRNEL_REPLAY,
                    "key SPACE\nkey ENTER\nkey DOWN\nkey ENTER\n"
                    "key ENTER\nkey ENTER\nkey ENTER\n"
                    "key DOWN\nkey ENTER\nkey DEL\ntype \"-1\"\nkey ENTER\nkey ESC\n"
                    "key ENTER\nkey j\nkey ESC\n" +
                        std::string(kToMenu) + "key t\nkey 2\nkey p\nkey ESC\n" + kToMenu +
                        "key SPACE\nkey o\n" + kToMenu + "key ESC\nsnap form.txt\nkey ESC\n")
                .status,
            3);
  const auto form = dir.lines("form.txt");
  EXPECT_EQ(After(form, "Min imag. comp van waarden: "), "-1.4375") << "the Julia record";
  EXPECT_EQ(After(form, "deel van c          : "), "-1");
  EXPECT_EQ(After(form, "Imaginaire deel van c     : "), "0");
}

// V on a picture opens the history: ESC there brings the picture and its
// box back; a set drawn from there is followed by its own picture, after
// which the menus come, not the old picture.
TEST(ComplexInteraction, EarlierParameterSetsFromAPicture) {
  Scratch dir;
  EXPECT_EQ(dir.run(QUIRNEL_REPLAY,
                    std::string(kMandelbrot) + kToMenu +
                        "key BS\nkey ENTER\nmouse 260 200\ndown left\nup left\nkey o\n" + kToMenu +
                        "key V\nsnap page1.txt\nkey ESC\nsnap back.png\n"
                        "key v\nkey RIGHT\nsnap page2.txt\nkey t\nkey j\nsnap redrawn.png\n" +
                        kToMenu + "key ESC\nsnap after.txt\nkey ESC\n")
                .status,
            3);
  EXPECT_TRUE(Contains(dir.lines("page1.txt"), "Banendiagram voor variabele z (Julia)"));
  EXPECT_TRUE(Contains(dir.lines("page1.txt"), "Pagina:  1/20"));
  ExpectBox(dir.png("back.png"),
            WithZoomLines(
                {"ENTER  - Uitvergroten               ", "<T>    - Type diagram wijzigen      ",
                 "<V>    - Vorige parameters          ", " ", "Spatie - Mandelbrot verzameling    ",
                 "BkSp   - Stapsgewijze iteratie     ", " ", "<S>    - Wegschrijven bestanden     ",
                 "ESC    - Naar gegevens-menu         "}),
            37, "the Julia picture's box after ESC in the history");
  const Image back = dir.png("back.png");
  EXPECT_EQ(back.at(250, 160), PaletteRgb(4)) << "the Julia picture is back";

  EXPECT_TRUE(Contains(dir.lines("page2.txt"), "Banendiagram voor variabele c (Mandelbrot)"));
  // The Mandelbrot set drawn again: c = -1 + 0.1i lies in its period-2 disc.
  const Image redrawn = dir.png("redrawn.png");
  ASSERT_TRUE(redrawn.ok);
  EXPECT_EQ(redrawn.at(171, 214), PaletteRgb(4));
  EXPECT_TRUE(TextMode(dir.lines("after.txt")));
}

// The right button takes the Julia set of c by inverse iteration, record 7,
// without the method box.
TEST(ComplexInteraction, RightButtonGivesTheInverseIterationJuliaSet) {
  Scratch dir;
  EXPECT_EQ(dir.run(QUIRNEL_REPLAY, std::string(kMandelbrot) + kToMenu +
                                        "key BS\nkey ENTER\nmouse 260 200\ndown right\nup right\n"
                                        "snap inverse.png\n" +
                                        kToMenu + "key ESC\nsnap form.txt\nkey ESC\n")
                .status,
            3);
  const auto form = dir.lines("form.txt");
  char text[32];
  std::snprintf(text, sizeof text, "%f", PlaneX(260));
  EXPECT_EQ(After(form, "deel van c          : "), text);
  EXPECT_EQ(After(form, "Aant. iteratie-stappen    : "), "50000");
  // Points of the inverse orbit in the graph colour; no filled region.
  const Image shot = dir.png("inverse.png");
  ASSERT_TRUE(shot.ok);
  const int points = CountRgb(shot, PaletteRgb(4), 0, 20, 638, 440);
  EXPECT_GT(points, 500);
  EXPECT_LT(points, 20000);
}

} // namespace
