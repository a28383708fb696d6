// The PCX writer on screens drawn through the graphics library.
#include <cstdio>
#include <string>
#include <vector>

#include "files/files.h"
#include "files_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Draws on a 640 x 350 screen, has WritePCX write it and takes the bytes apart: a fixed header,
// the run-length encoded lines, then a marker and 256 colours. Lines vary in length with the
// picture, so the colours at the end are located from the end of the file. Writing also paints a
// progress stripe on the screen, so a test has to finish its drawing before it writes.
class PcxTest : public filestest::MachineTest {
protected:
  void SetUp() override {
    MachineTest::SetUp();
    int driver = VGA, mode = VGAMED; // 640 x 350
    initgraph(&driver, &mode, "");
  }

  // Call it once per drawing: a second call would also encode the stripe that the first one left
  // on the screen.
  Bytes write() {
    std::FILE *file = std::tmpfile();
    EXPECT_EQ(WritePCX(file), 1);
    Bytes bytes;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;)
      bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
    return bytes;
  }

  // Words in the file have their low byte first.
  static int word(const Bytes &bytes, std::size_t offset) {
    return bytes[offset] | (bytes[offset + 1] << 8);
  }

  // A colour register holds six bits per component, so the largest value, 63, becomes 252 and fits
  // a byte.
  static Bytes dac_times_four(int reg) {
    uint8_t r, g, b;
    bios_read_dac(reg, &r, &g, &b);
    return {static_cast<uint8_t>(r * 4), static_cast<uint8_t>(g * 4), static_cast<uint8_t>(b * 4)};
  }
};

constexpr std::size_t kHeader = 128;
// The marker byte 12 and three bytes for each of 256 colours.
constexpr std::size_t kTail = 1 + 768;
// 640 black pixels are ten runs of 63, one run of 9 and the last pixel alone: 10 * 2 + 2 + 1 = 23
// bytes.
constexpr std::size_t kBlackLine = 23;

TEST_F(PcxTest, NullStreamWritesNothing) {
  EXPECT_EQ(WritePCX(nullptr), 0);
}

TEST_F(PcxTest, HeaderFields) {
  const Bytes bytes = write();
  ASSERT_GE(bytes.size(), kHeader);
  EXPECT_EQ(bytes[0], 10);
  EXPECT_EQ(bytes[1], 5);
  EXPECT_EQ(bytes[2], 1);
  EXPECT_EQ(bytes[3], 8);
  EXPECT_EQ(word(bytes, 4), 0);
  EXPECT_EQ(word(bytes, 6), 0);
  // The window is given by its first and last pixel, so it ends at 639 and 349 while the words at
  // 12 and 14 hold the full 640 and 350.
  EXPECT_EQ(word(bytes, 8), 639);
  EXPECT_EQ(word(bytes, 10), 349);
  EXPECT_EQ(word(bytes, 12), 640);
  EXPECT_EQ(word(bytes, 14), 350);
  EXPECT_EQ(bytes[64], 0);
  EXPECT_EQ(bytes[65], 1);
  EXPECT_EQ(word(bytes, 66), 640);
  EXPECT_EQ(word(bytes, 68), 1);
  // The 48 colour bytes from offset 16 are left to the palette test.
  for (std::size_t i = 70; i < kHeader; ++i)
    EXPECT_EQ(bytes[i], 0) << "offset " << i;
}

TEST_F(PcxTest, ColoursComeFromTheColourRegistersOfThePalette) {
  // Entry 14 refers to register 62, so a writer that read register 14 directly would be caught
  // unless both held the same colour.
  setpalette(14, 62);
  const Bytes bytes = write();
  palettetype palette;
  getpalette(&palette);
  for (int j = 0; j < 16; ++j) {
    SCOPED_TRACE(j);
    const Bytes expected = dac_times_four(static_cast<uint8_t>(palette.colors[j]));
    EXPECT_EQ(Bytes(bytes.begin() + 16 + 3 * j, bytes.begin() + 19 + 3 * j), expected);
    const std::size_t tail = bytes.size() - 768 + 3 * j;
    EXPECT_EQ(Bytes(bytes.begin() + tail, bytes.begin() + tail + 3), expected);
  }
  // Entry 14 starts 3 * 14 = 42 bytes into the header palette.
  EXPECT_EQ(Bytes(bytes.begin() + 16 + 42, bytes.begin() + 19 + 42), dac_times_four(62));
  EXPECT_EQ(bytes[bytes.size() - kTail], 12);
  // From 16 on, the index is the register number itself. The step of 37 samples seven of them,
  // from 16 to 238.
  for (int j = 16; j < 256; j += 37) {
    const std::size_t tail = bytes.size() - 768 + 3 * j;
    EXPECT_EQ(Bytes(bytes.begin() + tail, bytes.begin() + tail + 3), dac_times_four(j)) << j;
  }
}

TEST_F(PcxTest, LinesAreRunLengthEncoded) {
  // Line 0 alternates colours at every pixel, line 1 is a run of 70 then
  // black, the rest is black.
  for (int x = 0; x < 640; ++x)
    putpixel(x, 0, x % 2 ? RED : BLUE);
  for (int x = 0; x < 70; ++x)
    putpixel(x, 1, YELLOW);
  const Bytes bytes = write();
  // Line 1: 63 + 7 yellow, then 9 * 63 + 2 black and the last pixel alone.
  Bytes expected1 = {0xFF, YELLOW, 0xC7, YELLOW};
  // A count byte is 0xC0 plus the length, so 63 is the longest run and gives 0xFF.
  for (int i = 0; i < 9; ++i)
    expected1.insert(expected1.end(), {0xFF, 0x00});
  // The pixels add up to 70 + 567 + 2 + 1 = 640. The last one stays out of the run before it,
  // though it has the same colour.
  expected1.insert(expected1.end(), {0xC2, 0x00, 0x00});
  ASSERT_EQ(bytes.size(), kHeader + 640 + expected1.size() + 348 * kBlackLine + kTail);

  const Bytes alternating(bytes.begin() + kHeader, bytes.begin() + kHeader + 640);
  for (int x = 0; x < 640; ++x)
    ASSERT_EQ(alternating[x], x % 2 ? RED : BLUE) << x;
  const auto line1 = bytes.begin() + kHeader + 640;
  EXPECT_EQ(Bytes(line1, line1 + expected1.size()), expected1);

  const std::size_t black = kHeader + 640 + expected1.size();
  const Bytes blackLine(bytes.begin() + black, bytes.begin() + black + kBlackLine);
  Bytes expectedBlack;
  for (int i = 0; i < 10; ++i)
    expectedBlack.insert(expectedBlack.end(), {0xFF, 0x00});
  expectedBlack.insert(expectedBlack.end(), {0xC9, 0x00, 0x00});
  EXPECT_EQ(blackLine, expectedBlack);
}

TEST_F(PcxTest, ProgressStripeOnEveryLineButTheLast) {
  write();
  for (int y = 0; y < 349; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(getpixel(0, y), static_cast<unsigned>((y + 1) % 15));
    EXPECT_EQ(getpixel(10, y), static_cast<unsigned>((y + 1) % 15));
    EXPECT_EQ(getpixel(11, y), 0u);
  }
  EXPECT_EQ(getpixel(0, 349), 0u);
}

TEST_F(PcxTest, ImageMagickReadsSizeAndColours) {
  if (!filestest::HaveTool("identify") || !filestest::HaveTool("convert"))
    GTEST_SKIP() << "ImageMagick is not installed";
  filestest::ScratchDir dir;
  setfillstyle(SOLID_FILL, WHITE);
  bar(100, 50, 199, 99);
  setfillstyle(SOLID_FILL, RED);
  // The 2 x 2 bar is sampled at its top left pixel, so a picture decoded one pixel too far right
  // or down would give black there.
  bar(300, 200, 301, 201);
  std::FILE *file = std::fopen("picture.pcx", "wb");
  ASSERT_NE(file, nullptr);
  WritePCX(file);
  std::fclose(file);

  ASSERT_EQ(std::system("identify -format '%w %h' picture.pcx > size.txt 2> errors.txt"), 0)
      << filestest::ReadFile("errors.txt");
  EXPECT_EQ(filestest::ReadFile("size.txt"), "640 350");

  ASSERT_EQ(std::system("convert picture.pcx -crop 1x1+150+70 -depth 8 rgb:white.raw && "
                        "convert picture.pcx -crop 1x1+300+200 -depth 8 rgb:red.raw && "
                        "convert picture.pcx -crop 1x1+600+300 -depth 8 rgb:black.raw"),
            0);
  const auto rgb = [](const char *name) {
    const std::string raw = filestest::ReadFile(name);
    return Bytes(raw.begin(), raw.end());
  };
  palettetype palette;
  getpalette(&palette);
  EXPECT_EQ(rgb("white.raw"), dac_times_four(static_cast<uint8_t>(palette.colors[WHITE])));
  EXPECT_EQ(rgb("red.raw"), dac_times_four(static_cast<uint8_t>(palette.colors[RED])));
  EXPECT_EQ(rgb("black.raw"), dac_times_four(static_cast<uint8_t>(palette.colors[BLACK])));
}

} // namespace
