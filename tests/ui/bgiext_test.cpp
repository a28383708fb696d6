/*
 * Checks the copying of the graphics screen to memory and back, plane by plane, and the clearing
 * of chosen planes. Pixels are set with the drawing calls and looked for in the copied bytes, or
 * the copy is put back and the pixels are read again. A copy holds four planes of equal size one
 * after the other, so the caller needs a buffer of four times the plane size.
 */
#include "ui/bgiext.h"

#include <vector>

#include "ui_test_support.h"

namespace {

class ScreenCopyTest : public uitest::UiTest {};

TEST_F(ScreenCopyTest, SizePerMode) {
  struct Case {
    uint8_t mode;
    int32_t size;
  };
  // Four bits per pixel: 640 * 200 / 2 = 64000, and likewise for 350 and 480 rows. Text mode 3 has
  // no graphics screen and gives 0.
  for (Case c : {Case{0x03, 0}, Case{0x0E, 64000}, Case{0x10, 112000}, Case{0x12, 153600}}) {
    SCOPED_TRACE(int(c.mode));
    bios_set_mode(c.mode);
    EXPECT_EQ(GetGraphMode(), c.mode);
    EXPECT_EQ(GetScreenSize(), c.size);
  }
}

TEST_F(ScreenCopyTest, PlaneLayout) {
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  putpixel(0, 0, 5); // planes 0 and 2
  putpixel(9, 1, 8); // plane 3, second row, second byte
  putpixel(639, 479, 15);
  // One bit per pixel in each plane: 640 * 480 / 8.
  const unsigned planeSize = 38400;
  std::vector<uint8_t> copy(4 * planeSize);
  EXPECT_EQ(GetScreen(planeSize, copy.data()), copy.data());
  EXPECT_EQ(copy[0], 0x80);
  EXPECT_EQ(copy[planeSize], 0x00);
  EXPECT_EQ(copy[2 * planeSize], 0x80);
  EXPECT_EQ(copy[3 * planeSize], 0x00);
  // A row is 80 bytes, so pixel (9, 1) is in byte 80 + 9 / 8 = 81. The leftmost pixel is the
  // highest bit, so the second pixel of that byte is 0x40.
  EXPECT_EQ(copy[3 * planeSize + 81], 0x40);
  EXPECT_EQ(copy[81], 0x00);
  for (int p = 0; p < 4; ++p)
    EXPECT_EQ(copy[p * planeSize + planeSize - 1], 0x01) << "plane " << p;
}

TEST_F(ScreenCopyTest, RoundTripRestoresEveryPixel) {
  struct Case {
    int driver, mode;
  };
  for (Case c : {Case{EGA, EGALO}, Case{VGA, VGAMED}, Case{VGA, VGAHI}}) {
    initgraph(&c.driver, &c.mode, "");
    SCOPED_TRACE(getmaxy());
    for (int y = 0; y <= getmaxy(); ++y)
      for (int x = 0; x <= getmaxx(); ++x)
        putpixel(x, y, (x / 3 + y * 5 + x * y) % 16);
    unsigned planeSize = static_cast<unsigned>(GetScreenSize() / 4);
    ASSERT_EQ(planeSize * 4, static_cast<unsigned>(GetScreenSize()));
    std::vector<uint8_t> copy(4 * planeSize);
    GetScreen(planeSize, copy.data());

    // Away to text mode and back, as the save menu does.
    int graphMode = getgraphmode();
    bios_set_mode(3);
    setgraphmode(graphMode);
    // The pattern put (0 + 5 + 1) % 16 = 6 here, so 0 shows that the pixels compared below come
    // from PutScreen and not from leftovers.
    EXPECT_EQ(getpixel(1, 1), 0u) << "the mode switch cleared the screen";
    EXPECT_EQ(PutScreen(planeSize, copy.data()), 0);
    int wrong = 0;
    for (int y = 0; y <= getmaxy(); ++y)
      for (int x = 0; x <= getmaxx(); ++x)
        wrong += getpixel(x, y) != static_cast<unsigned>((x / 3 + y * 5 + x * y) % 16);
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(ScreenCopyTest, ClearScreenZeroesMaskedPlanesOnly) {
  int driver = EGA, mode = EGALO;
  initgraph(&driver, &mode, "");
  setfillstyle(SOLID_FILL, 15);
  bar(0, 0, 639, 199);
  // Clearing planes 0 and 2 leaves colour 15 - 5 = 10. The count is in units of two bytes, so 40
  // covers exactly one row and (0, 1) keeps its colour.
  ClearScreen(0x05, 40); // planes 0 and 2, the first 80 bytes: row 0
  EXPECT_EQ(getpixel(0, 0), 10u);
  EXPECT_EQ(getpixel(639, 0), 10u);
  EXPECT_EQ(getpixel(0, 1), 15u);
}

} // namespace
