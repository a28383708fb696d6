// The Julia and Mandelbrot pictures drawn from the menus: the default
// Mandelbrot set in fixed point and, with -2, in floating point, each pixel
// of the plot area held against the escape index computed here from the
// formulas; the inverse-iteration Julia set; ESC during a drawing.
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "core/model/records.h"
#include "fixed_escape.h"
#include "platform/backend.h"
#include "platform/pc.h"
#include "real_support.h"
#include "replay_harness.h"

namespace {

using replay_e2e::Image;
using replay_e2e::Scratch;

// From the logo to the Mandelbrot set's drawing: C to C, "Type grafiek",
// the Mandelbrot set, the filled set, "Grafiek tekenen", J.
constexpr const char *kDrawMandelbrot = "key SPACE\nkey ENTER\nkey DOWN\nkey ENTER\n"
                                        "key DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey ENTER\n"
                                        "key DOWN\nkey DOWN\nkey ENTER\nkey j\n";
// The same for the Julia set by inverse iteration (method 4 of its menu).
constexpr const char *kDrawInverseJulia = "key SPACE\nkey ENTER\nkey DOWN\nkey ENTER\n"
                                          "key DOWN\nkey DOWN\nkey ENTER\n"
                                          "key DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n"
                                          "key DOWN\nkey DOWN\nkey ENTER\nkey j\n";

// The default window of records 5 to 7, -2 .. 2 by -1.4375 .. 1.4375 with
// 4% margins, above the data bar of the 640 x 480 screen.
constexpr double kXMin = -2, kXMax = 2, kYMin = -1.4375, kYMax = 1.4375;
const double kXLow = kXMin - 0.04 * (kXMax - kXMin), kXHigh = kXMax + 0.04 * (kXMax - kXMin);
const double kYLow = kYMin - 0.04 * (kYMax - kYMin), kYHigh = kYMax + 0.04 * (kYMax - kYMin);
constexpr int kRight = 639, kBottom = 459;

// Pixels that the axes, their numbers and the key line leave to the picture.
bool InPicture(int x, int y) {
  return y < kBottom && std::abs(x - 320) > 30 && std::abs(y - 230) > 16 && !(y < 24 && x < 160);
}

// The colour a colour number shows with the program's palette.
uint32_t PaletteRgb(int color) {
  pc::reset_machine();
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  Init();
  setallpalette(&Pal);
  putpixel(0, 0, color);
  pc::Frame frame;
  pc::render(frame, true);
  return frame.rgb[frame.pixels[0]];
}

// Row j of the picture shows the computed row j or, below the axis, the
// mirror image of row kBottom - j.
int ComputedRow(int j) {
  return j <= kBottom / 2 ? j : kBottom - j;
}

// 16.16 fixed point: x = X1 + i DX / PixRight truncated.
bool InsideFixed(int i, int j, int n) {
  auto raw = [](double v) { return static_cast<int32_t>(std::trunc(v * 65536.0)); };
  const int64_t X1 = raw(kXLow), Y2 = raw(kYHigh);
  const int64_t DX = raw(kXHigh) - X1, DY = Y2 - raw(kYLow);
  const int32_t cx = static_cast<int32_t>(X1 + i * DX / kRight);
  const int32_t cy = static_cast<int32_t>(Y2 - j * DY / kBottom);
  return replay_e2e::FixedEscapeIndex(cx, cy, n) == n;
}

// Extended precision: c = XLow + i (XHigh - XLow) / PixRight, ...
bool InsideFloat(int i, int j, int n) {
  const long double cx = kXLow + (long double)i * ((long double)kXHigh - kXLow) / kRight;
  const long double cy = kYHigh - (long double)j * ((long double)kYHigh - kYLow) / kBottom;
  long double x = 0, y = 0;
  for (int k = 0; k < n; ++k) {
    const long double xx = x * x, yy = y * y;
    if (xx + yy > 4)
      return false;
    y = 2 * x * y + cy;
    x = xx - yy + cx;
  }
  return true;
}

void ExpectMandelbrot(const Image &shot, bool (*inside)(int, int, int)) {
  ASSERT_TRUE(shot.ok);
  Init();
  const uint32_t setRgb = PaletteRgb(Sets.GraphColor);
  int compared = 0, wrong = 0, insideCount = 0;
  for (int y = 0; y < kBottom; ++y)
    for (int x = 0; x < kRight; ++x) {
      if (!InPicture(x, y))
        continue;
      const bool in = inside(x, ComputedRow(y), 50);
      insideCount += in;
      ++compared;
      if (shot.at(x, y) != (in ? setRgb : 0u) && ++wrong <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y << (in ? " should be in the set" : " outside");
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(compared, 200000);
  EXPECT_GT(insideCount, 10000);
  // The right column is computed only as a neighbour.
  EXPECT_EQ(shot.at(kRight, 100), 0u);
}

TEST(FractalPictures, DefaultMandelbrotSetInFixedPoint) {
  Scratch dir;
  EXPECT_EQ(
      dir.run(QUIRNEL_REPLAY, std::string(kDrawMandelbrot) + "snap fixed.png\nkey ESC\nkey ESC\n")
          .status,
      3);
  ExpectMandelbrot(dir.png("fixed.png"), InsideFixed);
}

TEST(FractalPictures, DefaultMandelbrotSetInFloatingPoint) {
  Scratch dir;
  EXPECT_EQ(dir.run(QUIRNEL_REPLAY,
                    std::string(kDrawMandelbrot) + "snap float.png\nkey ESC\nkey ESC\n", {}, {"-2"})
                .status,
            3);
  ExpectMandelbrot(dir.png("float.png"), InsideFloat);
}

// Record 7: c = -1, 50000 points from z0 = 1. Once the orbit has reached the
// Julia set, every point lies on the boundary of the filled set: within two
// pixels of it lie points that escape and points that do not. Only the first
// few points, on their way there, may lie farther off.
TEST(FractalPictures, InverseIterationDrawsTheBoundaryOfTheJuliaSet) {
  Scratch dir;
  EXPECT_EQ(dir.run(QUIRNEL_REPLAY,
                    std::string(kDrawInverseJulia) + "snap inverse.png\nkey ESC\nkey ESC\n")
                .status,
            3);
  const Image shot = dir.png("inverse.png");
  ASSERT_TRUE(shot.ok);
  Init();
  const uint32_t pointRgb = PaletteRgb(Sets.GraphColor);
  auto escapes = [](double x, double y) {
    for (int k = 0; k < 200; ++k) {
      if (x * x + y * y > 4)
        return true;
      const double t = x * x - y * y - 1;
      y = 2 * x * y;
      x = t;
    }
    return false;
  };
  const double dx = (kXHigh - kXLow) / kRight, dy = (kYHigh - kYLow) / kBottom;
  int points = 0, wrong = 0;
  for (int y = 0; y < kBottom; ++y)
    for (int x = 0; x < kRight; ++x) {
      if (!InPicture(x, y) || shot.at(x, y) == 0)
        continue;
      EXPECT_EQ(shot.at(x, y), pointRgb);
      ++points;
      bool out = false, in = false;
      for (int v = -2; v <= 3; ++v)
        for (int u = -2; u <= 3; ++u)
          (escapes(kXLow + (x + u) * dx, kYHigh - (y + v) * dy) ? out : in) = true;
      wrong += !(out && in);
    }
  EXPECT_LE(wrong, 10);
  EXPECT_GT(points, 1500);
}

// ESC at the first keyboard check of the drawing: the picture stops after
// its first row (row -1, above the screen), so nothing of the set is drawn,
// and the status box says " Onderbroken ".
TEST(FractalPictures, EscapeDuringTheDrawing) {
  Scratch dir;
  EXPECT_EQ(
      dir.run(QUIRNEL_REPLAY, std::string(kDrawMandelbrot) +
                                  "now\nkey ESC\nsnap stopped.png\nkey ESC\nkey ESC\n" +
                                  std::string(kDrawMandelbrot + std::string("key SPACE\n").size()) +
                                  "snap finished.png\n")
          .status,
      3);
  const Image stopped = dir.png("stopped.png"), finished = dir.png("finished.png");
  ASSERT_TRUE(stopped.ok);
  ASSERT_TRUE(finished.ok);
  Init();
  const uint32_t setRgb = PaletteRgb(Sets.GraphColor);
  int drawn = 0, drawnFinished = 0;
  for (int y = 0; y < kBottom; ++y)
    for (int x = 0; x < kRight; ++x)
      if (InPicture(x, y)) {
        drawn += stopped.at(x, y) == setRgb;
        drawnFinished += finished.at(x, y) == setRgb;
      }
  EXPECT_EQ(drawn, 0);
  EXPECT_GT(drawnFinished, 10000);

  // The status box as the data bar draws it, with each text.
  auto statusBox = [](const char *text) {
    pc::reset_machine();
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    Init();
    setallpalette(&Pal);
    const int maxx = getmaxx(), maxy = getmaxy();
    setfillstyle(SOLID_FILL, getmaxcolor());
    bar(maxx - 282, maxy - 17, maxx - 205, maxy);
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    setusercharsize(1, 1, 2, 1);
    setcolor(0);
    outtextxy(maxx - 280, maxy - 22, text);
    pc::Frame frame;
    pc::render(frame, true);
    return frame;
  };
  for (const char *text : {" Onderbroken ", " Klaar "}) {
    const pc::Frame expected = statusBox(text);
    const Image &shot = text[1] == 'O' ? stopped : finished;
    int differing = 0;
    for (int y = 462; y < 480; ++y)
      for (int x = 639 - 282; x <= 639 - 205; ++x)
        differing += shot.at(x, y) != expected.rgb[expected.pixels[y * 640 + x]];
    EXPECT_EQ(differing, 0) << text;
  }
}

} // namespace

// With fixed point on, a set whose squared boundary does not fit 16.16
// (200² = 40000) is drawn in floating point: the same picture as with -2.
TEST(FractalPictures, BoundaryBeyondTheFixedRangeDrawsInFloatingPoint) {
  real_e2e::PrmImage prm;
  prm.setInt16(780, 1);                            // C to C
  prm.setInt16(784, 5);                            // Mandelbrot set
  prm.setInt16(790, 1);                            // escape speed
  prm.setInt16(real_e2e::PrmImage::kCurRecord, 6); // its record
  prm.setInt16(800, 1);                            // the user's boundary
  prm.setDouble(6, real_e2e::PrmImage::kBoundary, 200);
  const std::string draw = "key SPACE\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n"
                           "key j\nsnap set.png\n";
  replay_e2e::Scratch fixedRun, floatRun;
  fixedRun.write("BIG.PRM", prm.bytes());
  floatRun.write("BIG.PRM", prm.bytes());
  EXPECT_EQ(fixedRun.run(QUIRNEL_REPLAY, draw, {}, {"-fBIG.PRM"}).status, 3);
  EXPECT_EQ(floatRun.run(QUIRNEL_REPLAY, draw, {}, {"-fBIG.PRM", "-2"}).status, 3);
  const replay_e2e::Image fixedPicture = fixedRun.png("set.png");
  const replay_e2e::Image floatPicture = floatRun.png("set.png");
  ASSERT_TRUE(fixedPicture.ok);
  ASSERT_TRUE(floatPicture.ok);
  EXPECT_TRUE(fixedPicture.rgb == floatPicture.rgb);
}
