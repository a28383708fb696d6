// What is drawn on top of a picture on a scaled screen: lines as wide as the
// scale (their dashes as long), text as many times as large, single pixels
// as they are; the marks of overlay drawing; and the paper colours.
#include "machine_fixture.h"
#include "platform/paper_palette.h"

#include <algorithm>
#include <array>

namespace {

class Overlay : public MachineTest {
protected:
  void TearDown() override {
    pc::set_overlay_marking(false);
    pc::set_overlay_scale(1);
  }
  // The rows and columns of colour c, boxed: {left, top, right, bottom}.
  static std::array<int, 4> box_of(unsigned c) {
    std::array<int, 4> b = {1 << 20, 1 << 20, -1, -1};
    for (int y = 0; y <= getmaxy(); ++y)
      for (int x = 0; x <= getmaxx(); ++x)
        if (getpixel(x, y) == c)
          b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
    return b;
  }
};

TEST_F(Overlay, LinesAndTextGrowWithTheScalePixelsDoNot) {
  for (int scale : {1, 2, 5}) {
    SCOPED_TRACE(scale);
    ASSERT_TRUE(pc::set_overlay_scale(scale));
    enter_graphics();
    EXPECT_EQ(overlay_scale(), scale);
    setcolor(3);
    line(100, 50, 300, 50); // across: as many rows as the scale
    auto b = box_of(3);
    EXPECT_EQ(b[3] - b[1] + 1, scale);
    EXPECT_LE(b[0], 100);
    EXPECT_GE(b[2], 300);
    cleardevice();
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    line(200, 100, 200, 300); // the thick pen: three times the scale across
    b = box_of(3);
    EXPECT_EQ(b[2] - b[0] + 1, 3 * scale);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    cleardevice();
    putpixel(10, 10, 4);
    EXPECT_EQ(box_of(4), (std::array<int, 4>{10, 10, 10, 10}));
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    setusercharsize(1, 1, 2, 1);
    EXPECT_EQ(textheight("A"), 16 * scale);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    EXPECT_EQ(textwidth("AB"), 16 * scale);
    closegraph();
  }
  EXPECT_FALSE(pc::set_overlay_scale(0));
  EXPECT_FALSE(pc::set_overlay_scale(pc::kMaxOverlayScale + 1));
  EXPECT_EQ(overlay_scale(), 5);
}

TEST_F(Overlay, DashesOfAPatternedLineGrowWithTheScale) {
  // A dotted line (1100 1100 ...) at scale 3: runs of six pixels on and off.
  pc::set_overlay_scale(3);
  enter_graphics();
  setcolor(2);
  setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  line(0, 100, 47, 100);
  std::string row;
  for (int x = 0; x < 48; ++x)
    row += getpixel(x, 100) == 2 ? '#' : '.';
  EXPECT_EQ(row, "######......######......######......######......");
  closegraph();
}

TEST_F(Overlay, MarksCoverWhatWasDrawnLastAsOverlay) {
  EXPECT_EQ(pc::overlay_marks(), nullptr);
  pc::set_overlay_marking(true);
  enter_graphics();
  const uint8_t *marks = pc::overlay_marks();
  ASSERT_NE(marks, nullptr);
  auto at = [&](int x, int y) { return pc::overlay_marks()[y * (getmaxx() + 1) + x]; };
  set_overlay_drawing(true);
  setcolor(15);
  line(0, 10, 50, 10);
  setfillstyle(SOLID_FILL, 15);
  bar(0, 20, 5, 25);
  set_overlay_drawing(false);
  EXPECT_EQ(at(30, 10), 1);
  EXPECT_EQ(at(3, 22), 1);
  EXPECT_EQ(at(30, 11), 0);
  putpixel(30, 10, 15); // drawn over by the picture: no longer overlay
  EXPECT_EQ(at(30, 10), 0);
  EXPECT_EQ(at(31, 10), 1);
  cleardevice();
  EXPECT_EQ(at(31, 10), 0);
  closegraph();
  pc::set_overlay_marking(false);
  EXPECT_EQ(pc::overlay_marks(), nullptr);
}

TEST(PaperPalette, DarkColoursStayLightOnesDarkenInOrder) {
  // The sixteen colours of the screen at start-up.
  const uint32_t screen[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  const std::vector<uint32_t> paper = pc::paper_palette(screen);
  ASSERT_EQ(paper.size(), 17u);
  EXPECT_EQ(paper[0], 0xFFFFFFu);             // the background
  EXPECT_EQ(paper[pc::kPaperInk], 0x000000u); // axes and texts
  for (int i : {1, 2, 3, 4, 5, 6, 8, 9, 12})
    EXPECT_EQ(paper[i], screen[i]) << i;
  auto luma = [](uint32_t c) {
    return 0.299 * (c >> 16 & 255) + 0.587 * (c >> 8 & 255) + 0.114 * (c & 255);
  };
  for (int i : {7, 10, 11, 13, 14, 15}) {
    SCOPED_TRACE(i);
    EXPECT_LT(luma(paper[i]), 161);
    EXPECT_LT(luma(paper[i]), luma(screen[i]));
    for (int j : {7, 10, 11, 13, 14, 15}) { // lighter on screen, lighter on paper
      if (luma(screen[i]) < luma(screen[j])) {
        EXPECT_LT(luma(paper[i]), luma(paper[j])) << j;
      }
    }
  }
  EXPECT_EQ(paper[15], 0xA0A0A0u); // white: a light grey
  EXPECT_EQ(pc::paper_colour(0xFFFF55) >> 16, pc::paper_colour(0xFFFF55) >> 8 & 255); // yellow
}

} // namespace
