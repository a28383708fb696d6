// The EPS writer on screens drawn through the graphics library.
#include <cstdio>
#include <string>

#include "files/files.h"
#include "files_test_support.h"

namespace {

using filestest::ReadFile;

// Draws on a 640 x 350 screen, has WriteEPS turn it into text and compares that text whole, so
// that spacing, number format and record order all count. Each record holds row, left column, row,
// right column and gray, and the l procedure in the header takes them from the stack in reverse.
// The row is thus the PostScript x, and the portrait header turns the picture upright: row 349,
// column 639 lands at ((639 + 40) * 0.84, (560 - 349) * 0.84) = (570.36, 177.24). A last test
// hands both orientations to Ghostscript.
const char kPortraitHeader[] = "%!PS-Adobe-3.0 EPSF\n"
                               "%%Creator: Quirnel by Tamsveld\n"
                               "%%Pages: 1\n"
                               "%%BoundingBox: 32 64 570 472\n"
                               "%%EndComments\n"
                               "gsave\n"
                               "20 dict begin\n"
                               "gsave\n"
                               "2 setlinewidth\n"
                               "/l { setgray moveto lineto stroke } bind def\n"
                               "0.84 0.84 scale\n"
                               "-90 rotate\n"
                               "-560 40 translate\n";
// Without rotation or scaling, rows run to the right on the page and columns upwards.
const char kLandscapeHeader[] = "%!PS-Adobe-3.0 EPSF\n"
                                "%%Creator: Quirnel by Tamsveld\n"
                                "%%Pages: 1\n"
                                "%%BoundingBox: 36 78 521 720\n"
                                "%%EndComments\n"
                                "gsave\n"
                                "20 dict begin\n"
                                "gsave\n"
                                "2 setlinewidth\n"
                                "/l { setgray moveto lineto stroke } bind def\n"
                                "40 80 translate\n";
const char kTrailer[] = "\nshowpage\ngrestore\nend\n%%Trailer";

class EpsTest : public filestest::MachineTest {
protected:
  // The base fixture resets the machine, so it runs first and the graphics mode is opened on the
  // fresh state.
  void SetUp() override {
    MachineTest::SetUp();
    int driver = VGA, mode = VGAMED; // 640 x 350
    initgraph(&driver, &mode, "");
  }

  // Returns the complete output for the screen as it stands. The stream is rewound between writing
  // and reading, and c is an int so that a byte 0xFF is not taken for EOF.
  std::string write(int16_t landscape) {
    std::FILE *file = std::tmpfile();
    EXPECT_EQ(WriteEPS(file, landscape), 0);
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;)
      text += static_cast<char>(c);
    std::fclose(file);
    return text;
  }

  // Both ends are included. It is static so that the case lambdas, which capture nothing in order
  // to become plain function pointers, can call it.
  static void row(int y, int x0, int x1, int colour) {
    for (int x = x0; x <= x1; ++x)
      putpixel(x, y, colour);
  }
};

TEST_F(EpsTest, BlackScreenIsHeaderAndTrailerOnly) {
  EXPECT_EQ(write(0), std::string(kPortraitHeader) + kTrailer);
  EXPECT_EQ(write(1), std::string(kLandscapeHeader) + kTrailer);
}

TEST_F(EpsTest, RunsBecomeRecords) {
  struct Case {
    const char *name;
    void (*draw)();
    const char *body;
  };
  // In these cases the gray is colour / 15 with six significant digits, as 7 / 15 = 0.466667,
  // except that white gives 0, which prints black.
  const Case cases[] = {
      {"a white bottom row is one black line", [] { row(349, 0, 639, WHITE); },
       "\n349 0 349 639 0 l"},
      {"colour 7 gives the gray 0.466667", [] { row(10, 0, 639, LIGHTGRAY); },
       "\n10 0 10 639 0.466667 l"},
      {"colour 1 gives the gray 0.0666667", [] { row(10, 0, 639, BLUE); },
       "\n10 0 10 639 0.0666667 l"},
      {"a black pixel 0 is covered by the run to its right",
       [] {
         // The white run covers 1 to 639 and starts one pixel early, at 0.
         row(5, 0, 639, WHITE);
         putpixel(0, 5, BLACK);
       },
       "\n5 0 5 639 0 l"},
      {"each run reaches into the pixel to its left",
       [] {
         // Runs come from right to left: 320 to 639 is written first, starting at 319. The run at
         // the left edge has no pixel before it and starts at 0.
         row(20, 0, 319, LIGHTGRAY);
         row(20, 320, 639, WHITE);
       },
       "\n20 319 20 639 0 l\n20 0 20 319 0.466667 l"},
      {"black runs are left out, rows go bottom to top",
       [] {
         row(1, 600, 609, RED);
         row(2, 100, 199, GREEN);
       },
       "\n2 99 2 199 0.133333 l\n1 599 1 609 0.266667 l"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, so each case has to clear the drawing of the one before.
    cleardevice();
    c.draw();
    EXPECT_EQ(write(0), std::string(kPortraitHeader) + c.body + kTrailer);
  }
}

TEST_F(EpsTest, GhostscriptRendersTheDrawing) {
  if (!filestest::HaveTool("gs"))
    GTEST_SKIP() << "Ghostscript is not installed";
  filestest::ScratchDir dir;
  setcolor(WHITE);
  rectangle(20, 20, 600, 330);
  setcolor(YELLOW);
  line(0, 0, 639, 349);
  setfillstyle(SOLID_FILL, LIGHTGRAY);
  bar(100, 100, 200, 150);
  for (int landscape = 0; landscape <= 1; ++landscape) {
    SCOPED_TRACE(landscape);
    std::FILE *file = std::fopen("picture.eps", "wb");
    ASSERT_NE(file, nullptr);
    WriteEPS(file, static_cast<int16_t>(landscape));
    std::fclose(file);
    // The nullpage device draws nothing; this checks only that the interpreter accepts the
    // program.
    const int status = std::system("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage "
                                   "picture.eps > gs.txt 2>&1");
    EXPECT_EQ(status, 0) << ReadFile("gs.txt");
    EXPECT_EQ(ReadFile("gs.txt").find("Error"), std::string::npos) << ReadFile("gs.txt");
  }
}

} // namespace
