// Graphics library drawing: write modes, clipping, fills, images.
#include "machine_fixture.h"

#include <cstdint>

namespace {

// Each test starts in the 640 x 350 mode on a painted background. Tests that expect colour 0
// around their shapes call cleardevice first.
class DrawingTest : public MachineTest {
protected:
  void SetUp() override {
    MachineTest::SetUp();
    enter_graphics(VGA, VGAMED);
    paint_background();
  }
};

TEST_F(DrawingTest, ExclusiveOrDrawingTwiceLeavesNoTrace) {
  const auto before = screen();
  setwritemode(XOR_PUT);
  setcolor(LIGHTRED);
  for (int pass = 0; pass < 2; ++pass) {
    rectangle(100, 50, 300, 200);
    rectangle(400, 10, 400, 90); // degenerate: a line
    line(-50, -20, 700, 400);
    line(10, 300, 10, 300); // one pixel
    setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
    line(0, 340, 639, 100);
    // The solid style must be back before the second pass. Otherwise its rectangles would be
    // dotted and would not cancel those of the first.
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  }
  EXPECT_EQ(screen(), before);
}

TEST_F(DrawingTest, ExclusiveOrRectangleShowsItsCorners) {
  cleardevice();
  setwritemode(XOR_PUT);
  // A corner drawn by both of its sides would be inverted twice and vanish, so each corner must be
  // touched an odd number of times.
  rectangle(10, 10, 20, 15);
  for (auto [x, y] : {std::pair{10, 10}, {20, 10}, {10, 15}, {20, 15}, {15, 10}, {10, 12}})
    EXPECT_EQ(getpixel(x, y), 15u) << x << "," << y;
  EXPECT_EQ(getpixel(15, 12), 0u);
}

TEST_F(DrawingTest, ZeroLengthLineObeysTheWriteModeAndPutpixelAlwaysCopies) {
  cleardevice();
  putpixel(5, 5, 6);
  setcolor(3);
  setwritemode(XOR_PUT);
  line(5, 5, 5, 5);
  EXPECT_EQ(getpixel(5, 5), 6u ^ 3u);
  // The write mode is still XOR_PUT here. If putpixel obeyed it, the pixel would become 5 ^ 9 = 12
  // instead of 9.
  putpixel(5, 5, 9);
  EXPECT_EQ(getpixel(5, 5), 9u);
  setwritemode(COPY_PUT);
  line(5, 5, 5, 5);
  EXPECT_EQ(getpixel(5, 5), 3u);
}

TEST_F(DrawingTest, DrawingIsClippedToTheScreen) {
  cleardevice();
  putpixel(-1, 10, 15);
  putpixel(640, 10, 15);
  putpixel(10, 350, 15);
  putpixel(10, -1, 15);
  EXPECT_EQ(getpixel(-1, 10), 0u);
  EXPECT_EQ(getpixel(10, 350), 0u);
  for (unsigned p : screen())
    ASSERT_EQ(p, 0u);

  // Only columns 600 to 639 and rows 300 to 349 of this bar lie on the screen.
  setfillstyle(SOLID_FILL, 2);
  bar(600, 300, 700, 400);
  EXPECT_EQ(getpixel(639, 349), 2u);
  EXPECT_EQ(getpixel(599, 349), 0u);

  // A line through the screen from far away draws its visible part.
  setcolor(4);
  // These ends do not fit in 16 bits, so narrowing the coordinates before clipping would move the
  // line.
  line(-100000, 100, 100000, 100);
  EXPECT_EQ(getpixel(0, 100), 4u);
  EXPECT_EQ(getpixel(639, 100), 4u);
  line(-30000, -30000, -20000, 30000); // entirely off screen
}

TEST_F(DrawingTest, ColourNumbersUseTheirLowFourBits) {
  putpixel(1, 1, 18);
  EXPECT_EQ(getpixel(1, 1), 2u);
  setcolor(31);
  line(2, 2, 2, 2);
  EXPECT_EQ(getpixel(2, 2), 15u);
}

TEST_F(DrawingTest, DottedLineLeavesGapsAndBarFillsSolid) {
  cleardevice();
  setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  line(0, 0, 15, 0);
  int lit = 0;
  for (int x = 0; x < 16; ++x)
    lit += getpixel(x, 0) != 0;
  EXPECT_EQ(lit, 8);
  fillsettingstype fill;
  setfillstyle(SOLID_FILL, 5);
  getfillsettings(&fill);
  EXPECT_EQ(fill.pattern, SOLID_FILL);
  EXPECT_EQ(fill.color, 5);
  // The dotted line style is still set and must not affect the fill. Both corners belong to the
  // bar, which makes it 11 x 11 pixels.
  bar(20, 30, 10, 20); // corners in either order
  for (int y = 20; y <= 30; ++y)
    for (int x = 10; x <= 20; ++x)
      ASSERT_EQ(getpixel(x, y), 5u);
  EXPECT_EQ(getpixel(21, 25), 0u);
}

TEST_F(DrawingTest, FilledEllipseHasFillInsideAndOutlineInTheDrawingColour) {
  cleardevice();
  setcolor(14);
  setfillstyle(SOLID_FILL, 1);
  fillellipse(100, 100, 20, 10);
  EXPECT_EQ(getpixel(100, 100), 1u);
  EXPECT_EQ(getpixel(120, 100), 14u);
  EXPECT_EQ(getpixel(80, 100), 14u);
  EXPECT_EQ(getpixel(100, 90), 14u);
  EXPECT_EQ(getpixel(100, 110), 14u);
  // The radii reach exactly 20 across and 10 down, so the pixel just beyond each must stay
  // background.
  EXPECT_EQ(getpixel(121, 100), 0u);
  EXPECT_EQ(getpixel(100, 111), 0u);
}

TEST_F(DrawingTest, ImageSavedAndPutBackRestoresTheRectangle) {
  const int left = 37, top = 21, right = 250, bottom = 120;
  const unsigned size = imagesize(left, top, right, bottom);
  const unsigned width = right - left + 1, height = bottom - top + 1;
  // Each row holds four planes, each rounded up to whole bytes. Here 214 x 100 pixels need 27
  // bytes per plane, so the size is 6 + 100 * 4 * 27 = 10806.
  EXPECT_EQ(size, 6 + height * 4 * ((width + 7) / 8));
  std::vector<uint8_t> image(size);
  getimage(left, top, right, bottom, image.data());
  // The header stores width and height less one, low byte first: 213 and 99.
  EXPECT_EQ(image[0] | image[1] << 8, int(width - 1));
  EXPECT_EQ(image[2] | image[3] << 8, int(height - 1));
  const auto before = screen();
  setfillstyle(SOLID_FILL, 15);
  // Painting the whole screen white means the old pixels can only come back from the image. It
  // also shows whether the two padding bits at the end of each row spill into columns 251 and 252.
  bar(0, 0, 639, 349);
  putimage(left, top, image.data(), COPY_PUT);
  const auto after = screen();
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool inside = x >= left && x <= right && y >= top && y <= bottom;
      ASSERT_EQ(after[y * 640 + x], inside ? before[y * 640 + x] : 15u) << x << "," << y;
    }
}

TEST_F(DrawingTest, ImageRowsHoldFourPlanesOfBits) {
  cleardevice();
  putpixel(0, 0, 1);
  putpixel(9, 0, 12); // planes 2 and 3, second byte, bit 6
  putpixel(1, 1, 2);
  std::vector<uint8_t> image(imagesize(0, 0, 9, 1));
  ASSERT_EQ(image.size(), 6u + 2 * 4 * 2);
  getimage(0, 0, 9, 1, image.data());
  // Ten pixels take two bytes per plane, with plane 0 first and the leftmost pixel in the top bit.
  // Colour 12 at x = 9 therefore sets 0x40 in bytes 5 and 7.
  const uint8_t row0[8] = {0x80, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x40};
  const uint8_t row1[8] = {0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(image[4 + i], row0[i]) << i;
    // The second row follows directly after the eight bytes of the first, at 4 + 8 = 12.
    EXPECT_EQ(image[12 + i], row1[i]) << i;
  }
  // Put partly off the screen: the visible part lands, nothing else breaks.
  putimage(635, 349, image.data(), COPY_PUT);
  EXPECT_EQ(getpixel(635, 349), 1u);
  // The same pixels are still on the screen, so exclusive-or with the image brings them to 0.
  putimage(0, 0, image.data(), XOR_PUT);
  EXPECT_EQ(getpixel(0, 0), 0u);
  EXPECT_EQ(getpixel(9, 0), 0u);
}

} // namespace
