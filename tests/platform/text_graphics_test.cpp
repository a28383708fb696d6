// Text in graphics: font metrics, placement and the BIOS teletype.
#include "machine_fixture.h"

#include <climits>

namespace {

struct Box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  bool empty() const { return left == INT_MAX; }
};

// The rectangle covered by pixels that differ from colour 0.
Box ink() {
  Box box;
  for (int y = 0; y <= getmaxy(); ++y)
    for (int x = 0; x <= getmaxx(); ++x)
      if (getpixel(x, y) != 0) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

class TextGraphicsTest : public MachineTest {
protected:
  void SetUp() override {
    MachineTest::SetUp();
    enter_graphics(VGA, VGAMED);
  }
  static void small_double_height() {
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    setusercharsize(1, 1, 2, 1);
  }
};

TEST_F(TextGraphicsTest, BitmapFontCellsAreEightPixelsTimesTheSize) {
  struct Case {
    int size, cell;
  };
  for (Case c : {Case{0, 8}, Case{1, 8}, Case{2, 16}, Case{3, 24}}) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, c.size);
    EXPECT_EQ(textwidth("A"), c.cell);
    EXPECT_EQ(textwidth("Klaar"), 5 * c.cell);
    EXPECT_EQ(textheight("A"), c.cell);
  }
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  outtextxy(100, 50, "W");
  Box box = ink();
  EXPECT_GE(box.left, 100);
  EXPECT_LE(box.right, 107);
  EXPECT_GE(box.top, 50);
  EXPECT_LE(box.bottom, 57);
}

TEST_F(TextGraphicsTest, SmallFontMetricsAtDoubleHeight) {
  settextstyle(SMALL_FONT, HORIZ_DIR, 0);
  setusercharsize(1, 1, 1, 1);
  const int single = textheight("A");
  small_double_height();
  EXPECT_EQ(textwidth("A"), 6);
  EXPECT_EQ(textheight("A"), 2 * single);
  EXPECT_EQ(textheight("A"), 16) << "the data bar is 20 rows: a line of 16 and a margin";
  EXPECT_EQ(textwidth("AAAA"), 24);
  textsettingstype ts;
  gettextsettings(&ts);
  EXPECT_EQ(ts.font, SMALL_FONT);
  EXPECT_EQ(ts.charsize, 0);
  EXPECT_EQ(ts.horiz, LEFT_TEXT);
  EXPECT_EQ(ts.vert, TOP_TEXT);
}

TEST_F(TextGraphicsTest, SmallFontLineStaysInsideAMessageBand) {
  // A message band at y reaches y + h + 1; capitals start low enough that a
  // text written 5 rows above a box of 18 rows shows them inside it.
  small_double_height();
  const int h = textheight("A");
  outtextxy(40, 100, "[ ESC ] = Coords. Uitvergroot-modus gjpqy \x89\x8b");
  Box box = ink();
  ASSERT_FALSE(box.empty());
  EXPECT_GE(box.top, 100);
  EXPECT_LE(box.bottom, 100 + h + 1);
  cleardevice();
  outtextxy(40, 100, "EHKLT");
  box = ink();
  EXPECT_GE(box.top, 105);
  EXPECT_LE(box.bottom, 100 + h);
}

TEST_F(TextGraphicsTest, AccentedLettersShowTheirAccents) {
  for (int font : {DEFAULT_FONT, SMALL_FONT}) {
    settextstyle(font, HORIZ_DIR, font == SMALL_FONT ? 0 : 1);
    setusercharsize(1, 1, 2, 1);
    for (auto [plain, accented] : {std::pair{"e", "\x89"}, {"i", "\x8b"}}) {
      // Both accented letters stand on the baseline of "e" and reach above
      // its top, the dots being above the small letters' height.
      cleardevice();
      outtextxy(10, 10, "e");
      const Box a = ink();
      cleardevice();
      outtextxy(10, 10, accented);
      const Box b = ink();
      ASSERT_FALSE(b.empty()) << font;
      EXPECT_EQ(b.bottom, a.bottom) << "font " << font << ": " << plain;
      EXPECT_LT(b.top, a.top) << "font " << font << ": " << plain;
      EXPECT_EQ(textwidth(accented), textwidth(plain));
    }
  }
}

TEST_F(TextGraphicsTest, JustificationPlacesTheTextAroundThePoint) {
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
  outtextxy(200, 100, "MMM");
  Box box = ink();
  EXPECT_LE(box.right, 199);
  EXPECT_GE(box.left, 200 - 24);
  EXPECT_LE(box.bottom, 99);
  EXPECT_GE(box.top, 100 - 8);
  cleardevice();
  settextjustify(CENTER_TEXT, TOP_TEXT);
  outtextxy(320, 0, "MM");
  box = ink();
  EXPECT_GE(box.left, 312);
  EXPECT_LE(box.right, 327);
}

TEST_F(TextGraphicsTest, TextIsClippedAtTheScreenEdge) {
  // Past the right edge: the part on the screen is drawn where it belongs,
  // nothing wraps round to the left or onto other rows.
  small_double_height();
  const int height = textheight("B");
  outtextxy(630, 340, "Banendiagram");
  Box box = ink();
  ASSERT_FALSE(box.empty());
  EXPECT_GE(box.left, 630);
  EXPECT_GE(box.top, 340);
  EXPECT_LT(box.bottom, 340 + height);

  // Above and left of the screen: the lower right part of the first letters.
  cleardevice();
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 3);
  outtextxy(-10, -10, "Quirnel");
  box = ink();
  ASSERT_FALSE(box.empty());
  EXPECT_EQ(box.top, 0) << "the rows below -10 + 24 reach the top edge";
  EXPECT_LE(box.bottom, 13);
  EXPECT_LE(box.left, 13) << "the visible part of the Q";
  EXPECT_LE(box.right, 7 * 24 - 10);
}

TEST_F(TextGraphicsTest, TeletypeDrawsAtTheTextCursorInWhite) {
  setcolor(RED);
  dos_printf("AB\nC");
  const Box box = ink();
  EXPECT_LE(box.right, 15) << "two cells of 8 pixels on the first row";
  EXPECT_LE(box.bottom, 15);
  bool onlyWhite = true, secondRow = false;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const unsigned p = getpixel(x, y);
      onlyWhite &= p == 0 || p == 15;
      secondRow |= y >= 8 && x < 8 && p == 15;
    }
  EXPECT_TRUE(onlyWhite);
  EXPECT_TRUE(secondRow) << "the line feed starts the next row at column 0";
}

} // namespace
