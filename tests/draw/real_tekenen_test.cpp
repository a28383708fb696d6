// The dispatcher and the interaction after a real diagram, driven like the
// user drives them: keys and mouse at each wait of the program.
#include "core/pictures/dispatcher.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/model/globals.h"
#include "core/model/records.h"
#include "real_support.h"
#include "ui/bgiext.h"

namespace {

// Ties the program's globals to memory the fixture owns. Scripted actions run inside Tekenen, at
// its waits, so a diagram can only be photographed from an action: by the time Tekenen returns,
// the machine is back in text mode.
class TekenenTest : public realtest::GraphicsTest {
protected:
  std::vector<uint8_t> screenCopy;
  std::vector<std::vector<unsigned>> shots; // pictures taken at scripted moments

  void SetUp() override {
    GraphicsTest::SetUp();
    Init();
    ResetPar(0);
    // Tests start with fixed-point arithmetic off; one that needs it switches it on itself.
    Sets.UseInteger = 0;
    screenCopy.assign(GetScreenSize(), 0);
    // Screen borrows the vector's memory, so the vector gets its full size first and must not be
    // resized while a test runs.
    Screen = screenCopy.data();
    // A quarter of the buffer, one of the four bit planes of the 16-colour mode. At one bit per
    // pixel a 640x480 plane takes 38400 bytes, which fits 16 bits.
    PlaneSize = static_cast<uint16_t>(GetScreenSize() / 4);
    ForgetJuliaPicture();
  }
  void TearDown() override {
    // The vector dies with the fixture, so the global must not keep pointing into it.
    Screen = nullptr;
    GraphicsTest::TearDown();
  }
  // Takes a picture of the screen, then presses the key.
  void shot_then(int key, const char *name) {
    // Only the pointer to the name is captured and it is read at a later wait, so pass a string
    // literal. The key comes last because it lets the program go on and change the screen.
    backend.actions.push_back([this, key, name] {
      std::vector<unsigned> px(640 * 480);
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
          px[y * 640 + x] = getpixel(x, y);
      shots.push_back(px);
      save_ppm(name);
      realtest::press(key);
    });
  }
  unsigned at(size_t shot, int x, int y) const { return shots.at(shot)[y * 640 + x]; }
  // With QUIRNEL_SNAP_DIR set, the picture is also written there to be looked at.
  static void save_ppm(const char *name) {
    const char *dir = std::getenv("QUIRNEL_SNAP_DIR");
    if (!dir)
      return;
    pc::Frame frame;
    pc::render(frame, true);
    std::ofstream out(std::string(dir) + "/" + name + ".ppm", std::ios::binary);
    out << "P6\n" << frame.width << " " << frame.height << "\n255\n";
    for (uint8_t p : frame.pixels) {
      // Colours are packed as 0xRRGGBB and PPM wants red, green, blue as single bytes, hence the
      // shifts from high to low.
      const uint32_t c = frame.rgb[p];
      out.put(char(c >> 16)).put(char(c >> 8)).put(char(c));
    }
  }
  void keys(std::initializer_list<int> codes) {
    for (int k : codes)
      backend.key(k);
  }
  // The orbit diagram over c of record 2 on 640x480 with the data bar.
  static CoordRecord orbit_c_window() {
    return BuildCoordRecord(-2.5, 0.5, -2, 2, false, false, 639, 479, 20);
  }
};

TEST_F(TekenenTest, OrbitDiagramOverCWithDataBar) {
  Par.RealDiagram = kOrbitOverC;
  Par.CurRecord = kRecOrbitC;
  shot_then(KEY_ESC, "orbit_c");
  keys({KEY_ESC, KEY_ESC});
  Tekenen(0, kOrbitOverC);
  ASSERT_EQ(shots.size(), 1u);
  const CoordRecord w = orbit_c_window();
  // Columns with c below -2 escape: marks on the row of 0.
  const int r0 = static_cast<int>((w.PixBottom + 1) * w.YHigh / (w.YHigh - w.YLow));
  for (int k = 0; k < 600; ++k) {
    // Columns divide the range by the pixel count, PixRight + 1. For a window from -2.5 to 0.5 on
    // 640 columns, column 320 is c = -1. The strip from -2.2 to -1.9 is left unchecked, since just
    // below -2 an orbit needs more steps to escape.
    const double c = w.XLow + k * (w.XHigh - w.XLow) / (w.PixRight + 1);
    if (c < -2.2) {
      ASSERT_EQ(at(0, k, r0 - 2), 15u) << k; // escapes at once: highest colour
    }
    // Nearest multiple of 0.5: c = -0.8 gives round(-1.6) / 2 = -1. Ticks are placed with
    // PixRight, not PixRight + 1, so columns closer than two pixels are skipped.
    const double tick = std::round(c * 2) / 2; // ticks every 0.5 share the row
    const bool nearTick = std::abs(k - (tick - w.XLow) * w.PixRight / w.XSpan) < 2;
    if (c > -1.9 && c < -0.1 && !nearTick) { // clear of the numbers at 0
      ASSERT_NE(at(0, k, r0 - 2), 15u) << k;
    }
  }
  // The data bar: the status box says " Klaar " in black on white, the title
  // is written in the highest colour left of maxx, a swatch per colour.
  EXPECT_EQ(at(0, 639 - 282, 479), 15u);
  // Counting black pixels inside the white box proves that text is there without tying the test to
  // the shape of the letters.
  int black = 0;
  for (int y = 462; y <= 479; ++y)
    for (int x = 639 - 281; x < 639 - 205; ++x)
      black += at(0, x, y) == 0;
  EXPECT_GT(black, 10);
  int title = 0;
  for (int y = 460; y <= 479; ++y)
    for (int x = 520; x <= 639; ++x)
      title += at(0, x, y) == 15;
  EXPECT_GT(title, 20);
  EXPECT_EQ(Par.Changed, 0);
  // Compared bit for bit, not with a tolerance.
  EXPECT_EQ(Par.Rec[kRecOrbitC].Boundary, 2.1583123951777);
}

TEST_F(TekenenTest, WebDiagramFirstSteps) {
  keys({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER});
  shot_then(KEY_ESC, "web");
  keys({KEY_ESC, KEY_ESC, KEY_ESC});
  Tekenen(0, kWebDiagram);
  ASSERT_EQ(shots.size(), 1u);
  CoordRecord w = BuildCoordRecord(-2, 2, -2, 2, true, false, 639, 479, 20);
  w.YSpan = w.YHigh - w.YLow;
  auto col = [&](double v) { return static_cast<int>(639 * (v - w.XLow) / w.XSpan); };
  // Rows grow downward, so the distance is taken from YHigh. 459 is the last picture row above the
  // data bar, 479 - 20.
  auto row = [&](double v) { return static_cast<int>(459 * (w.YHigh - v) / w.YSpan); };
  // The orbit of x*x - 0.7 from 1.4 is 1.4, 1.26, 0.8876. The web goes vertically at x0 to the
  // height of x1 and later horizontally at the height of x2, and the midpoints of those two lines
  // are probed below.
  const double x0 = 1.4, x1 = x0 * x0 - 0.7, x2 = x1 * x1 - 0.7;
  EXPECT_EQ(at(0, 5, row(x0)), 6u); // ticks at the left edge
  EXPECT_EQ(at(0, 5, row(x1)), 6u);
  EXPECT_EQ(at(0, 5, row(x2)), 6u);
  EXPECT_EQ(at(0, col(x0), (row(x0) + row(x1)) / 2), 6u);
  EXPECT_EQ(at(0, (col(x1) + col(x2)) / 2, row(x2)), 6u);
  // The read-out of the last step at the bottom left, in the orbit's colour.
  int readout = 0;
  for (int y = 461; y <= 479; ++y)
    for (int x = 0; x < 120; ++x)
      readout += at(0, x, y) == 6;
  EXPECT_GT(readout, 20);
}

TEST_F(TekenenTest, NoMouseLeavesOnlyAxesAndDataBar) {
  backend.mouse = false;
  keys({KEY_ENTER});
  shot_then(KEY_ESC, "nomouse");
  keys({KEY_ESC, KEY_ESC});
  Tekenen(0, kWebDiagram);
  ASSERT_EQ(shots.size(), 1u);
  // Orbit lines and ticks would show up in colour 6, so finding only 0 and 15 above the data bar
  // means that no web was started.
  for (int y = 0; y < 460; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_TRUE(at(0, x, y) == 0 || at(0, x, y) == 15) << x << "," << y;
}

TEST_F(TekenenTest, ZoomByKeysStoresTheRectangleAndRedraws) {
  Par.RealDiagram = kOrbitOverC;
  Par.CurRecord = kRecOrbitC;
  // The first ENTER asks for the zoom, the second closes its help box, each PGUP shrinks the
  // rectangle by one step and the last ENTER accepts it. The picture is taken at the next wait,
  // after the redraw.
  keys({KEY_ESC, KEY_ESC, KEY_ENTER, KEY_ENTER, KEY_PGUP, KEY_PGUP, KEY_PGUP, KEY_ENTER});
  shot_then(KEY_ESC, "orbit_c_zoomed");
  keys({KEY_ESC, KEY_ESC});
  Tekenen(0, kOrbitOverC);
  ASSERT_EQ(shots.size(), 1u);
  const CoordRecord w = orbit_c_window();
  // Height to width of the picture without its data bar, 0.71875. Three steps move the sides by 3
  // pixels and the top and bottom by 2.15625, so the rectangle keeps the picture's shape. The
  // lower edge y2 gives YMin because rows grow downward.
  const double r = 460.0 / 640.0;
  const double x1 = 3, x2 = 636, y1 = 3 * r, y2 = 459 - 3 * r;
  const ParamRecord &rec = Par.Rec[kRecOrbitC];
  EXPECT_DOUBLE_EQ(rec.XMin, w.XLow + x1 * w.XSpan / w.PixRight);
  EXPECT_DOUBLE_EQ(rec.XMax, w.XLow + x2 * w.XSpan / w.PixRight);
  EXPECT_DOUBLE_EQ(rec.YMin, w.YHigh - y2 * w.YSpan / w.PixBottom);
  EXPECT_DOUBLE_EQ(rec.YMax, w.YHigh - y1 * w.YSpan / w.PixBottom);
  EXPECT_EQ(bios_get_mode(), Crt); // back in text mode
}

TEST_F(TekenenTest, PointingAtCSwitchesToTheOrbitDiagramOverX) {
  Par.RealDiagram = kOrbitOverC;
  Par.CurRecord = kRecOrbitC;
  const CoordRecord w = orbit_c_window();
  // The pointer can only stand on a whole column, so c is worked out again from that column below.
  // It lies within half a column of -1, about 0.0023 for a range of 3, hence the tolerance of
  // 0.005.
  const int column = static_cast<int>(std::lround((-1 - w.XLow) * w.PixRight / w.XSpan));
  keys({KEY_ESC, KEY_ESC, KEY_BS});
  backend.move(column, 200);
  backend.button(true);
  shot_then(KEY_ESC, "orbit_x_from_c");
  // The button stays down until the new picture has been taken, and is released before ESC in the
  // same wait.
  backend.actions.push_back([] {
    pc::mouse_button(0, false);
    realtest::press(KEY_ESC);
  });
  keys({KEY_ESC});
  Tekenen(0, kOrbitOverC);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(Par.RealDiagram, kOrbitOverX);
  EXPECT_EQ(Par.CurRecord, kRecOrbitX);
  const double c = column * w.XSpan / w.PixRight + w.XLow;
  EXPECT_DOUBLE_EQ(Par.Rec[kRecOrbitX].C, c);
  EXPECT_NEAR(c, -1, 0.005);
}

TEST_F(TekenenTest, RedrawWithoutChangesShowsTheSavedCopy) {
  setgraphmode(getgraphmode());
  // A hand-drawn dash stands in for a diagram: it can only reappear if the saved copy is put back
  // instead of the web being computed. Changed must be 0 for that.
  for (int x = 100; x < 200; ++x)
    putpixel(x, 50, 9);
  GetScreen(PlaneSize, Screen);
  Par.Changed = 0;
  shot_then(KEY_ESC, "redraw");
  keys({KEY_ESC, KEY_ESC});
  Tekenen(1, kWebDiagram);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(at(0, 150, 50), 9u);
  EXPECT_EQ(HPar[0].RealDiagram, kWebDiagram);
}

TEST_F(TekenenTest, NarrowWindowSwitchesFixedPointOff) {
  Sets.UseInteger = 1;
  Par.RealDiagram = kOrbitOverC;
  Par.CurRecord = kRecOrbitC;
  // The window is 0.002 wide, about 0.000003 per column. Tekenen itself must clear the setting,
  // and it stays cleared after the return.
  SetCoords(kRecOrbitC, -1.001, -0.999, -2, 2);
  keys({KEY_ESC, KEY_ESC, KEY_ESC});
  Tekenen(0, kOrbitOverC);
  EXPECT_EQ(Sets.UseInteger, 0);
}

TEST_F(TekenenTest, FlatWindowDrawsAndReturns) {
  Par.RealDiagram = kOrbitOverC;
  Par.CurRecord = kRecOrbitC;
  // Both spans are 0, so a scale that divides by them has no finite value. The test asks only that
  // both calls return and end in text mode. The runs share one queue: keys the first leaves over
  // would go to the second.
  SetCoords(kRecOrbitC, -1, -1, 0.5, 0.5);
  keys({KEY_ESC, KEY_ESC, KEY_ESC});
  Tekenen(0, kOrbitOverC);
  SetCoords(kRecRealStepwise, 1, 1, 1, 1);
  Par.RealDiagram = kWebDiagram;
  Par.CurRecord = kRecRealStepwise;
  keys({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ESC, KEY_ESC, KEY_ESC, KEY_ESC});
  Tekenen(0, kWebDiagram);
  EXPECT_EQ(bios_get_mode(), Crt);
}

} // namespace
