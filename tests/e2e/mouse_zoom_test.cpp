// Zooming a finished picture with the mouse: the wheel about the pointer, a
// left drag into its band, Z back to the window before the last zoom. The
// windows are read from the parameters that F12 snapshots carry.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "complex_support.h"
#include "core/model/picture_params.h"
#include "core/model/prmfile.h"
#include "core/model/records.h"
#include "draw/coordrecord.h"
#include "draw/zoombox.h"
#include "real_support.h"

namespace {

using replay_e2e::Scratch;

// The parameter block inside snapshot quirnel-000n.png.
ParamBlock BlockOf(const Scratch &dir, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "quirnel-%04d.png", n);
  std::vector<uint8_t> image;
  ParamBlock block{};
  EXPECT_TRUE(PrmImageOfPng((dir.path() / name).string().c_str(), image)) << name;
  if (image.size() < kParamBlockBytes)
    return block;
  ParamBlockImage bytes;
  std::copy(image.begin(), image.begin() + kParamBlockBytes, bytes.begin());
  FromImage(bytes, block);
  return block;
}

const ParamRecord &Shown(const ParamBlock &b) {
  return b.Rec[b.CurRecord];
}

// The picture's window on the 640 x 480 screen above the data bar.
CoordRecord WindowOf(const ParamRecord &r) {
  return BuildCoordRecord(r.XMin, r.XMax, r.YMin, r.YMax, false, false, 639, 479, 20);
}

struct Picture {
  const char *name;
  std::string draw; // from the start to the finished picture
  friend void PrintTo(const Picture &p, std::ostream *os) { *os << p.name; }
};

const Picture kPictures[] = {
    {"OrbitDiagramOverC", real_e2e::kDrawOrbitOverC},
    {"MandelbrotSet", complex_e2e::kMandelbrot},
};

class MouseZoom : public ::testing::TestWithParam<Picture> {};

// One notch forward halves the width and height, one back doubles them;
// the plane point under the pointer stays under it, to the pixel.
TEST_P(MouseZoom, WheelZoomsAboutThePointer) {
  struct Turn {
    const char *script;
    double factor;
  };
  for (const Turn turn :
       {Turn{"wheel up 1", 0.5}, Turn{"wheel down 1", 2.0}, Turn{"wheel up 2", 0.25}}) {
    SCOPED_TRACE(turn.script);
    Scratch dir;
    const int x = 213, y = 151;
    EXPECT_EQ(dir.run(QUIRNEL_REPLAY, GetParam().draw + "key F12\nmouse " + std::to_string(x) +
                                          " " + std::to_string(y) + "\n" + turn.script +
                                          "\nkey F12\n")
                  .status,
              3);
    const ParamRecord before = Shown(BlockOf(dir, 1)), after = Shown(BlockOf(dir, 2));
    EXPECT_NEAR((after.XMax - after.XMin) / (before.XMax - before.XMin), turn.factor, 1e-12);
    EXPECT_NEAR((after.YMax - after.YMin) / (before.YMax - before.YMin), turn.factor, 1e-12);
    const CoordRecord old = WindowOf(before), now = WindowOf(after);
    const double px = old.XLow + x * old.XSpan / old.PixRight;
    const double py = old.YHigh - y * old.YSpan / old.PixBottom;
    EXPECT_NEAR((px - now.XLow) * now.PixRight / now.XSpan, x, 1e-6) << "column of the point";
    EXPECT_NEAR((now.YHigh - py) * now.PixBottom / now.YSpan, y, 1e-6) << "row of the point";
  }
}

// A drag zooms as the zoom box's drag does; a plain click does not zoom.
TEST_P(MouseZoom, LeftDragZoomsIntoTheBand) {
  Scratch dir;
  EXPECT_EQ(
      dir.run(QUIRNEL_REPLAY, GetParam().draw +
                                  "key F12\nmouse 100 120\nclick left\nkey F12\n"
                                  "mouse 300 250\ndown left\nmouse 200 200\nmouse 120 90\nup left\n"
                                  "key F12\n")
          .status,
      3);
  const ParamRecord before = Shown(BlockOf(dir, 1));
  const ParamRecord clicked = Shown(BlockOf(dir, 2));
  EXPECT_EQ(clicked.XMin, before.XMin) << "a click is no zoom";
  EXPECT_EQ(clicked.YMax, before.YMax);
  const ParamRecord after = Shown(BlockOf(dir, 3));
  const CoordRecord expected = ZoomCorners(WindowOf(before), ZoomRect{300, 250, 120, 90});
  EXPECT_DOUBLE_EQ(after.XMin, std::min(expected.XLow, expected.XHigh));
  EXPECT_DOUBLE_EQ(after.XMax, std::max(expected.XLow, expected.XHigh));
  EXPECT_DOUBLE_EQ(after.YMin, expected.YLow);
  EXPECT_DOUBLE_EQ(after.YMax, expected.YHigh);
  EXPECT_LT(after.XMin, after.XMax);
  EXPECT_LT(after.YMin, after.YMax);
}

// Two zooms, then Z in the key box: the window of the first zoom; Z again:
// the window before it.
TEST_P(MouseZoom, BackKeyWalksBackThroughTheZooms) {
  Scratch dir;
  EXPECT_EQ(
      dir.run(QUIRNEL_REPLAY, GetParam().draw +
                                  "key F12\nmouse 300 200\nwheel up 1\nkey F12\n"
                                  "mouse 100 100\ndown left\nmouse 400 300\nup left\nkey F12\n" +
                                  complex_e2e::kToMenu + "key z\nkey F12\n" + complex_e2e::kToMenu +
                                  "key Z\nkey F12\n")
          .status,
      3);
  const ParamRecord first = Shown(BlockOf(dir, 1)), wheeled = Shown(BlockOf(dir, 2)),
                    dragged = Shown(BlockOf(dir, 3)), back = Shown(BlockOf(dir, 4)),
                    backAgain = Shown(BlockOf(dir, 5));
  EXPECT_NE(dragged.XMin, wheeled.XMin);
  EXPECT_EQ(back.XMin, wheeled.XMin);
  EXPECT_EQ(back.XMax, wheeled.XMax);
  EXPECT_EQ(back.YMin, wheeled.YMin);
  EXPECT_EQ(back.YMax, wheeled.YMax);
  EXPECT_EQ(backAgain.XMin, first.XMin);
  EXPECT_EQ(backAgain.YMax, first.YMax);
}

// With the key box open the wheel and a drag beside the box zoom as well,
// to the windows they give on the picture itself.
TEST_P(MouseZoom, WheelAndDragZoomWhileTheKeyBoxIsOpen) {
  Scratch box, picture;
  const std::string wheel = "mouse 213 151\nwheel up 1\nkey F12\n";
  const std::string drag = "mouse 20 30\ndown left\nmouse 150 120\nup left\nkey F12\n";
  EXPECT_EQ(box.run(QUIRNEL_REPLAY,
                    GetParam().draw + complex_e2e::kToMenu + wheel + complex_e2e::kToMenu + drag)
                .status,
            3);
  EXPECT_EQ(picture.run(QUIRNEL_REPLAY, GetParam().draw + wheel + drag).status, 3);
  for (int n : {1, 2}) {
    const ParamRecord a = Shown(BlockOf(box, n)), b = Shown(BlockOf(picture, n));
    EXPECT_EQ(a.XMin, b.XMin) << n;
    EXPECT_EQ(a.XMax, b.XMax) << n;
    EXPECT_EQ(a.YMin, b.YMin) << n;
    EXPECT_EQ(a.YMax, b.YMax) << n;
  }
}

// A right click on the picture is ESC: the axes come, then the key box.
TEST_P(MouseZoom, RightClickIsEscape) {
  Scratch keys, mouse;
  EXPECT_EQ(keys.run(QUIRNEL_REPLAY, GetParam().draw + "key ESC\nsnap a.png\nkey ESC\nsnap b.png\n")
                .status,
            3);
  EXPECT_EQ(mouse
                .run(QUIRNEL_REPLAY,
                     GetParam().draw + "click right\nsnap a.png\nclick right\nsnap b.png\n")
                .status,
            3);
  for (const char *shot : {"a.png", "b.png"}) {
    ASSERT_TRUE(keys.exists(shot));
    EXPECT_TRUE(keys.read(shot) == mouse.read(shot)) << shot;
  }
}

INSTANTIATE_TEST_SUITE_P(RealAndComplex, MouseZoom, ::testing::ValuesIn(kPictures),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
