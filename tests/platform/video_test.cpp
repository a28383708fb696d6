// Video modes, bit planes, palette and rendering.
#include "machine_fixture.h"

#include <array>

namespace {

using VideoTest = MachineTest;

TEST_F(VideoTest, PlanesHoldOneBitOfEachColourMostSignificantBitLeftmost) {
  enter_graphics();
  putpixel(0, 0, 5); // planes 0 and 2
  putpixel(9, 1, 8); // plane 3, byte 81, bit 6
  putpixel(639, 479, 15);
  // A row of 640 pixels takes 80 bytes in each plane, times 480 rows. The planes follow each other
  // in the buffer, so plane p starts at p * planeSize.
  const unsigned planeSize = 38400;
  std::vector<uint8_t> planes(4 * planeSize);
  vga_read_planes(planes.data(), planeSize);
  EXPECT_EQ(planes[0], 0x80);
  EXPECT_EQ(planes[planeSize], 0x00);
  EXPECT_EQ(planes[2 * planeSize], 0x80);
  EXPECT_EQ(planes[3 * planeSize + 81], 0x40);
  EXPECT_EQ(planes[81], 0x00);
  for (int p = 0; p < 4; ++p)
    EXPECT_EQ(planes[p * planeSize + planeSize - 1], 0x01) << "plane " << p;
}

TEST_F(VideoTest, PlaneCopyRestoresEveryPixelInEachMode) {
  struct Case {
    int mode;
    unsigned planeSize;
  };
  // The sizes are 80 bytes times 200, 350 and 480 rows.
  for (Case c : {Case{VGALO, 16000}, Case{VGAMED, 28000}, Case{VGAHI, 38400}}) {
    enter_graphics(VGA, c.mode);
    paint_background();
    line(0, 0, 639, getmaxy());
    const auto before = screen();
    std::vector<uint8_t> copy(4 * c.planeSize);
    vga_read_planes(copy.data(), c.planeSize);
    // Without clearing, a vga_write_planes that did nothing would pass.
    cleardevice();
    vga_write_planes(copy.data(), c.planeSize);
    EXPECT_EQ(screen(), before) << "mode " << c.mode;
  }
}

TEST_F(VideoTest, ModesAndSizes) {
  EXPECT_EQ(bios_get_mode(), 3);
  int driver = DETECT, mode = 0;
  detectgraph(&driver, &mode);
  EXPECT_EQ(driver, VGA);
  EXPECT_EQ(mode, VGAHI);
  // detectgraph has replaced DETECT by the driver it found, so it must be set again for initgraph
  // to detect by itself.
  driver = DETECT;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), grOk);
  EXPECT_EQ(bios_get_mode(), 0x12);
  EXPECT_EQ(getmaxx(), 639);
  EXPECT_EQ(getmaxy(), 479);
  EXPECT_EQ(getmaxcolor(), 15);
  setgraphmode(VGAMED);
  EXPECT_EQ(bios_get_mode(), 0x10);
  EXPECT_EQ(getmaxy(), 349);
  restorecrtmode();
  EXPECT_EQ(bios_get_mode(), 3);
  EXPECT_EQ(pc::video_mode(), 3);
}

TEST_F(VideoTest, GraphicsErrorsAsTheLibraryReportsThem) {
  int driver = EGA, mode = 2;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), grInvalidMode);
  EXPECT_EQ(graphresult(), grOk) << "reading the result clears it";
  // The fixture's SetUp puts the adapter back for the next test.
  pc::set_graphics_adapter_present(false);
  driver = DETECT;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), grNotDetected);
  EXPECT_STREQ(grapherrormsg(grNotDetected), "Graphics hardware not detected");
  EXPECT_EQ(bios_get_mode(), 3) << "a failed start leaves the text screen";
  EXPECT_GE(registerbgidriver(EGAVGA_driver), 0);
  EXPECT_GE(registerbgifont(small_font), 0);
}

TEST_F(VideoTest, HardwareColoursFollowTheEgaRule) {
  struct Case {
    int value;
    uint32_t rgb;
  };
  enter_graphics();
  // The low three bits of a value add 0xAA to blue, green and red, the next three add 0x55 in the
  // same order. So 20 = 16 + 4 is red 0xAA with green 0x55, a brown, and 57 = 56 + 1 is dark grey
  // with blue raised to 0xFF.
  for (Case c : {Case{0, 0x000000}, Case{1, 0x0000AA}, Case{4, 0xAA0000}, Case{20, 0xAA5500},
                 Case{7, 0xAAAAAA}, Case{56, 0x555555}, Case{57, 0x5555FF}, Case{63, 0xFFFFFF}}) {
    setpalette(3, c.value);
    pc::Frame frame;
    pc::render(frame, true);
    EXPECT_EQ(frame.rgb[3], c.rgb) << "value " << c.value;
    uint8_t r, g, b;
    bios_read_dac(c.value, &r, &g, &b);
    // The DAC holds six bits a channel, so it is scaled to eight before comparing: 42 * 255 / 63 =
    // 170 (0xAA) and 21 gives 85 (0x55).
    EXPECT_EQ((uint32_t(r * 255 / 63) << 16) | (uint32_t(g * 255 / 63) << 8) | (b * 255 / 63),
              c.rgb);
  }
  // Starting from 1 proves that the call writes the zeros itself. Entries 64 and 255, beyond the
  // 64 EGA colours, read as black.
  uint8_t r = 1, g = 1, b = 1;
  bios_read_dac(64, &r, &g, &b);
  EXPECT_EQ(r + g + b, 0);
  bios_read_dac(255, &r, &g, &b);
  EXPECT_EQ(r + g + b, 0);
}

TEST_F(VideoTest, PaletteBeforeInitgraphLeavesTheTextColours) {
  palettetype pal;
  getdefaultpalette(&pal);
  pal.colors[7] = 2;
  // Graphics has not been started, so both palette calls must report an error and change nothing.
  setallpalette(&pal);
  EXPECT_EQ(graphresult(), grNoInitGraph);
  setpalette(7, 4);
  EXPECT_EQ(graphresult(), grNoInitGraph);
  pc::Frame frame;
  pc::render(frame, true);
  EXPECT_EQ(frame.rgb[7], 0xAAAAAAu) << "a menu bar stays light grey";
}

TEST_F(VideoTest, PaletteRecoloursAtOnceAndModeSwitchesResetIt) {
  enter_graphics(VGA, VGAMED);
  putpixel(5, 5, 2);
  palettetype pal;
  getdefaultpalette(&pal);
  // Entry 6 is 20 for brown, and the bright colours 8 to 15 use the values 56 to 63.
  const std::array<int, 16> standard = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(pal.colors[i], standard[i]);
  pal.colors[2] = 63;
  pal.colors[3] = -1; // left as it is
  setallpalette(&pal);
  pc::Frame frame;
  pc::render(frame, true);
  EXPECT_FALSE(frame.text);
  EXPECT_EQ(frame.height, 350);
  // The stored pixel keeps index 2 and only the colour behind it changes, so nothing has to be
  // redrawn.
  EXPECT_EQ(frame.pixels[5 * 640 + 5], 2);
  EXPECT_EQ(frame.rgb[2], 0xFFFFFFu);
  EXPECT_EQ(frame.rgb[3], 0x00AAAAu);

  setgraphmode(getgraphmode());
  EXPECT_EQ(getpixel(5, 5), 0u) << "re-entering the mode clears the screen";
  getpalette(&pal);
  EXPECT_EQ(pal.colors[2], 2);
  EXPECT_EQ(getcolor(), 15);

  // The palette applies to the text screen as well.
  bios_set_mode(3);
  // Unlike in the test before, initgraph has run, so the call is accepted although the screen is
  // back in text mode.
  setpalette(7, 4);
  pc::render(frame, true);
  EXPECT_TRUE(frame.text);
  EXPECT_EQ(frame.height, 400);
  EXPECT_EQ(frame.rgb[7], 0xAA0000u);
}

TEST_F(VideoTest, RenderedTextScreenUsesTheCellColours) {
  textcolor(YELLOW);
  textbackground(BLUE);
  // Clearing fills the screen with the current colours, so they have to be set first; the blue in
  // the last corner below depends on it.
  clrscr();
  cputs("A");
  pc::Frame frame;
  pc::render(frame, false);
  ASSERT_EQ(frame.pixels.size(), 640u * 400u);
  // The 'A' of the VGA font has ink in its middle row and paper at its edge.
  bool ink = false;
  // Row 8 is the middle of the first 16-row cell. Any yellow pixel in its eight columns will do,
  // so the exact glyph shape does not matter.
  for (int x = 0; x < 8; ++x)
    ink |= frame.pixels[8 * 640 + x] == YELLOW;
  EXPECT_TRUE(ink);
  EXPECT_EQ(frame.pixels[0], BLUE);
  EXPECT_EQ(frame.pixels[399 * 640 + 639], BLUE);
}

TEST_F(VideoTest, BlinkingCharactersAndCursorFollowThePhase) {
  clrscr();
  // Bit 7 makes the character blink and 0x0F is white on black. The screen was cleared before
  // this, so the cursor's cell still has colour 7, which is what the cursor shows below.
  textattr(0x80 | 0x0F);
  cputs("\xdb"); // full block, then the cursor stands in cell 2
  pc::Frame on, off;
  pc::render(on, true);
  pc::render(off, false);
  EXPECT_EQ(on.pixels[8 * 640 + 3], 15);
  EXPECT_EQ(off.pixels[8 * 640 + 3], 0);
  EXPECT_EQ(on.pixels[15 * 640 + 8 + 3], 7) << "normal cursor: bottom lines of its cell";
  EXPECT_EQ(off.pixels[15 * 640 + 8 + 3], 0);
  _setcursortype(_NOCURSOR);
  // This renders the phase in which the cursor was visible before, so the 0 can only come from
  // switching it off.
  pc::render(on, true);
  EXPECT_EQ(on.pixels[15 * 640 + 8 + 3], 0);
}

} // namespace
