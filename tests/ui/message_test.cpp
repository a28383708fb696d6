/*
 * Draws messages and key boxes on a 640x350 graphics screen and checks the pixels, the returned
 * keys and the drawing state left to the caller. SetUp fills the screen with one colour, so a
 * pixel that still has it was not drawn on. Expected bands are worked out from the character cell
 * that message_cell measures. The look of a box is checked in backend.onWait, which runs while the
 * box waits for its key, since the box is gone once the call returns.
 */
#include "ui/message.h"

#include <cstring>
#include <vector>

#include "ui_test_support.h"

namespace {

// Neither black nor one of the text colours 12, 14 and 15, so band, text and background can be
// told apart.
constexpr int kBackground = 9;

// A graphics screen of 640x350 filled with one colour, with its pixels at hand.
class GraphicsMessageTest : public uitest::UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    int driver = VGA, mode = VGAMED;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
    ASSERT_EQ(getmaxy(), 349);
    setfillstyle(SOLID_FILL, kBackground);
    bar(0, 0, getmaxx(), getmaxy());
  }

  static std::vector<unsigned> pixels() {
    std::vector<unsigned> all;
    for (int y = 0; y <= getmaxy(); ++y)
      for (int x = 0; x <= getmaxx(); ++x)
        all.push_back(getpixel(x, y));
    return all;
  }
  // The cell size print_message measures: small font, double height.
  static void message_cell(int *w, int *h) {
    textsettingstype saved;
    gettextsettings(&saved);
    // Size 0 makes settextstyle use the setusercharsize factors: width 1/1, height 2/1. Font,
    // direction and size go back to the caller's afterwards, but the user factors stay set.
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    setusercharsize(1, 1, 2, 1);
    *w = textwidth("A");
    *h = textheight("A");
    settextstyle(saved.font, saved.direction, saved.charsize);
  }
  // Every pixel of the rectangle is band black or text colour.
  static bool cleared(int left, int top, int right, int bottom, unsigned textColor) {
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x)
        if (getpixel(x, y) != 0 && getpixel(x, y) != textColor)
          return false;
    return true;
  }
  static bool untouched(int left, int top, int right, int bottom) {
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x)
        if (getpixel(x, y) != kBackground)
          return false;
    return true;
  }
};

TEST_F(GraphicsMessageTest, BandCoversTextPlusOneCharacter) {
  int w, h;
  message_cell(&w, &h);
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  print_message(10, 0, "abc", 14, 0);
  // Three letters and one spare cell, plus one pixel: a cell 6 wide would give 10 + 24 + 1 = 35 as
  // the last band column.
  int right = 10 + 4 * w + 1;
  EXPECT_TRUE(cleared(10, 0, right, h + 1, 14));
  EXPECT_TRUE(untouched(right + 1, 0, getmaxx(), h + 1)) << "nothing right of the band";
  EXPECT_TRUE(untouched(0, 0, 9, h + 1)) << "nothing left of x";
  EXPECT_TRUE(untouched(0, h + 2, getmaxx(), h + 2)) << "band ends at row h + 1";
  // cleared accepts an all-black band too, so only this scan proves that letters in colour 14 were
  // drawn.
  bool textDrawn = false;
  for (int y = 0; y <= h + 1; ++y)
    for (int x = 10; x <= right; ++x)
      textDrawn |= getpixel(x, y) == 14;
  EXPECT_TRUE(textDrawn);
}

TEST_F(GraphicsMessageTest, BandOffTheGridIsTallerByRemainder) {
  int w, h;
  message_cell(&w, &h);
  ASSERT_GT(h, 3);
  // With h above 3, y % h is 3 and the band grows by that: for h = 10, y is 23 and the last row 23
  // + 3 + 10 + 1 = 37.
  int y = 2 * h + 3;
  print_message(0, y, "x", 15, 0);
  int bottom = y + 3 + h + 1;
  EXPECT_TRUE(cleared(0, y, 2 * w + 1, bottom, 15));
  EXPECT_TRUE(untouched(0, bottom + 1, getmaxx(), bottom + 1));
  EXPECT_TRUE(untouched(0, y - 1, getmaxx(), y - 1));
}

TEST_F(GraphicsMessageTest, ClearCharsReachesAbsoluteColumn) {
  int w, h;
  message_cell(&w, &h);
  print_message(0, 100, "kort", 15, 28);
  EXPECT_TRUE(cleared(0, 100, 28 * w, 100 + 100 % h + h + 1, 15));

  // From x > 0 the second band still ends at column clearChars * w.
  print_message(50, 200, "ab", 15, 20);
  int bottom = 200 + 200 % h + h + 1;
  // Makes sure the text's own band, two letters and a spare cell, ends before column 20 * w, so
  // that clearChars decides the right edge.
  ASSERT_LT(50 + 3 * w + 1, 20 * w);
  EXPECT_TRUE(cleared(50, 200, 20 * w, bottom, 15));
  EXPECT_TRUE(untouched(20 * w + 1, 200, getmaxx(), bottom));
}

TEST_F(GraphicsMessageTest, PrintMessageRestoresCallerState) {
  setcolor(5);
  setfillstyle(SOLID_FILL, 3);
  settextstyle(DEFAULT_FONT, VERT_DIR, 2);
  settextjustify(CENTER_TEXT, TOP_TEXT);
  print_message(0, 0, "test", 12, 20);

  EXPECT_EQ(getcolor(), 5);
  fillsettingstype fill;
  getfillsettings(&fill);
  EXPECT_EQ(fill.pattern, SOLID_FILL);
  EXPECT_EQ(fill.color, 3);
  textsettingstype text;
  gettextsettings(&text);
  EXPECT_EQ(text.font, DEFAULT_FONT);
  EXPECT_EQ(text.direction, VERT_DIR);
  EXPECT_EQ(text.charsize, 2);
  EXPECT_EQ(text.horiz, CENTER_TEXT);
  EXPECT_EQ(text.vert, TOP_TEXT);

  // The double-height user size stays for the small font.
  int w, h;
  message_cell(&w, &h);
  settextstyle(SMALL_FONT, HORIZ_DIR, 0);
  EXPECT_EQ(textwidth("A"), w);
  EXPECT_EQ(textheight("A"), h);
}

const char *const kFiveLines[] = {
    "ENTER    - Uitvergroten       ", "<T>      - Wijzig type diagram",
    "Spatie   - Banendiagram var.x ", "<S>      - Wegschrijf-menu    ",
    "ESCAPE   - Naar gegevensmenu  "};

TEST_F(GraphicsMessageTest, InfoBoxGeometryOn640x350) {
  // A pattern, so that every restored pixel is checked against its own colour.
  for (int y = 0; y <= getmaxy(); ++y)
    for (int x = 0; x <= getmaxx(); ++x)
      putpixel(x, y, (x * 7 + y * 3) % 15 + 1);
  std::vector<unsigned> before = pixels();
  // Gives 1 to 15, never black, and differs between neighbours (7 per column, 3 per row), so a
  // picture put back one pixel off would show.
  auto pattern = [](int x, int y) { return static_cast<unsigned>((x * 7 + y * 3) % 15 + 1); };

  // W 240, H 40, left 200, top 155: white box 195..445 x 150..200, black frame
  // 197..443 x 152..198, saved and restored area 194..446 x 149..201.
  backend.onWait = [&] {
    EXPECT_EQ(getpixel(194, 175), pattern(194, 175)) << "one saved pixel stays visible";
    EXPECT_EQ(getpixel(446, 175), pattern(446, 175));
    EXPECT_EQ(getpixel(300, 149), pattern(300, 149));
    EXPECT_EQ(getpixel(300, 201), pattern(300, 201));
    for (int x : {195, 196, 444, 445})
      EXPECT_EQ(getpixel(x, 175), 15u) << "box edge at x " << x;
    for (int y : {150, 151, 199, 200})
      EXPECT_EQ(getpixel(300, y), 15u) << "box edge at y " << y;
    for (int x : {197, 443})
      EXPECT_EQ(getpixel(x, 175), 0u) << "frame at x " << x;
    for (int y : {152, 198})
      EXPECT_EQ(getpixel(300, y), 0u) << "frame at y " << y;
    EXPECT_EQ(getpixel(198, 175), 15u) << "inside the frame, left of the text";
    int black = 0;
    for (int y = 155; y < 195; ++y)
      for (int x = 200; x < 440; ++x)
        black += getpixel(x, y) == 0;
    EXPECT_GT(black, 0) << "the lines are written in black";
    for (int y = 155; y < 163; ++y)
      EXPECT_EQ(getpixel(199, y), 15u) << "text starts at column 200";
  };
  // Queued for the wait rather than pressed beforehand: with a key already in the keyboard InfoBox
  // might return without waiting, and the checks above would not run.
  backend.keys = {'s'};
  EXPECT_EQ(InfoBox(kFiveLines, 30, 5), 's');
  EXPECT_TRUE(pixels() == before) << "the covered picture is back";
}

TEST_F(GraphicsMessageTest, InfoBoxRestoresCallerState) {
  setcolor(6);
  setfillstyle(EMPTY_FILL, 2);
  settextstyle(SMALL_FONT, VERT_DIR, 5);
  settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
  uitest::press(27);
  EXPECT_EQ(InfoBox(kFiveLines, 30, 5), 27);

  EXPECT_EQ(getcolor(), 6);
  fillsettingstype fill;
  getfillsettings(&fill);
  EXPECT_EQ(fill.pattern, EMPTY_FILL);
  EXPECT_EQ(fill.color, 2);
  textsettingstype text;
  gettextsettings(&text);
  EXPECT_EQ(text.font, SMALL_FONT);
  EXPECT_EQ(text.direction, VERT_DIR);
  EXPECT_EQ(text.charsize, 5);
  EXPECT_EQ(text.horiz, RIGHT_TEXT);
  EXPECT_EQ(text.vert, BOTTOM_TEXT);
}

TEST_F(GraphicsMessageTest, ExtendedKeyReturnsZeroAndLeavesScanCode) {
  // An extended key reads as 0 followed by its scan code; InfoBox takes only the 0, so the caller
  // can fetch the rest with getch.
  uitest::press(256 + SCAN_F1);
  EXPECT_EQ(InfoBox(kFiveLines, 30, 5), 0);
  ASSERT_TRUE(kbhit());
  EXPECT_EQ(getch(), SCAN_F1);
  EXPECT_TRUE(untouched(0, 0, getmaxx(), getmaxy())) << "box taken away";
}

// The program's key boxes take the whole extended key: F3 must not come back
// as "=" (scan code 61) to the caller's next key read.
TEST_F(GraphicsMessageTest, KeyBoxTakesTheScanCodeOfAnExtendedKey) {
  uitest::press(256 + SCAN_F3);
  uitest::press('x');
  EXPECT_EQ(KeyBox(kFiveLines, 30, 5), 0);
  ASSERT_TRUE(kbhit());
  EXPECT_EQ(getch(), 'x');
  // After an ordinary key KeyBox must not read a second code, or it would swallow the next key or
  // wait for one.
  uitest::press('j');
  EXPECT_EQ(KeyBox(kFiveLines, 30, 5), 'j');
  EXPECT_FALSE(kbhit());
}

TEST_F(GraphicsMessageTest, BoxIsCentredInEveryMode) {
  struct ModeCase {
    int driver, mode, maxy;
  };
  // Each case is a copy because initgraph takes pointers to driver and mode. With H 24 the top is
  // (200 - 24) / 2 = 88 for EGALO and (480 - 24) / 2 = 228 for VGAHI.
  for (ModeCase c : {ModeCase{EGA, EGALO, 199}, ModeCase{VGA, VGAHI, 479}}) {
    SCOPED_TRACE(c.maxy);
    initgraph(&c.driver, &c.mode, "");
    ASSERT_EQ(getmaxy(), c.maxy);
    // 3 lines of 21 characters: W 168, H 24.
    int left = (640 - 168) / 2, top = (c.maxy + 1 - 24) / 2;
    backend.onWait = [&] {
      // The white box reaches 5 pixels beyond the text on each side; one further out the screen is
      // still 0, the colour initgraph clears it to.
      EXPECT_EQ(getpixel(left - 5, top - 5), 15u);
      EXPECT_EQ(getpixel(left + 168 + 5, top + 24 + 5), 15u);
      EXPECT_EQ(getpixel(left - 6, top - 6), 0u);
      EXPECT_EQ(getpixel(left + 168 + 6, top + 24 + 6), 0u);
    };
    backend.keys = {13};
    EXPECT_EQ(InfoBox(kFiveLines, 21, 3), 13);
  }
}

} // namespace
