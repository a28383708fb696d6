/*
 * Plays a mouse through the pc::mouse_ functions and checks what the mouse calls report about it.
 * Presses, motion and wheel notches pile up in shared driver state until a reading takes them, so
 * several tests start with a GetMouseStatus that clears what came before or fetches the position.
 * DetectMouse resets that state and hides the pointer. The last test needs no machine: it turns
 * rows of characters into mouse shape words.
 */
#include "ui/mxmouse.h"

#include "ui_test_support.h"

namespace {

class MouseTest : public uitest::UiTest {
protected:
  MouseStatus status{};
  void SetUp() override {
    UiTest::SetUp();
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    DetectMouse(&status);
  }
};

TEST_F(MouseTest, DetectFillsStatus) {
  // A checked field that DetectMouse did not write would still hold 7 and fail.
  status = {7, 7, 7, 7, 7, 7, 7};
  DetectMouse(&status);
  EXPECT_EQ(status.Present, 1);
  EXPECT_EQ(status.Button, -1);
  EXPECT_EQ(status.MouseX, 0);
  EXPECT_EQ(status.MouseY, 0);
  EXPECT_EQ(status.MotionX, 0);
  EXPECT_EQ(status.MotionY, 0);
}

TEST_F(MouseTest, DetectWithoutMouse) {
  backend.mouse = false;
  EXPECT_EQ(DetectMouse(&status)->Present, 0);
}

TEST_F(MouseTest, ShowAndHideNeedNotBalance) {
  EXPECT_FALSE(pc::mouse_shown()) << "hidden after detection";
  // A DOS mouse driver counts hides, so two of them would need two shows; here the last call alone
  // decides.
  HideMouse();
  HideMouse();
  ShowMouse();
  EXPECT_TRUE(pc::mouse_shown()) << "two hides, one show";
  ShowMouse();
  ShowMouse();
  HideMouse();
  EXPECT_FALSE(pc::mouse_shown()) << "several shows, one hide";
}

TEST_F(MouseTest, DetectAgainHidesAndShowWorksAfterwards) {
  ShowMouse();
  DetectMouse(&status);
  EXPECT_FALSE(pc::mouse_shown());
  ShowMouse();
  EXPECT_TRUE(pc::mouse_shown());
}

TEST_F(MouseTest, ButtonPriority) {
  struct Case {
    bool left, right, middle;
    int expected;
  };
  const Case cases[] = {
      {false, false, false, -1}, {true, false, false, 0}, {false, true, false, 1},
      {false, false, true, 2},   {true, true, false, 0},  {false, true, true, 1},
      {true, false, true, 0},    {true, true, true, 0},
  };
  // All eight combinations; left goes before right, and right before middle. There is no reset
  // between them, so a press read in one case must not count in the next: {false, true, true}
  // after left and right together reads 1.
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << c.right << c.middle);
    pc::mouse_button(0, c.left);
    pc::mouse_button(1, c.right);
    pc::mouse_button(2, c.middle);
    EXPECT_EQ(GetMouseStatus(&status)->Button, c.expected);
  }
}

// A press and release between two readings read once as the button down,
// then as up; so does every quick click, whichever the button.
TEST_F(MouseTest, QuickClickBetweenReadingsIsSeenOnce) {
  GetMouseStatus(&status);
  for (int button : {MOUSE_LEFT, MOUSE_RIGHT, MOUSE_MIDDLE}) {
    SCOPED_TRACE(button);
    pc::mouse_button(button, true);
    pc::mouse_button(button, false);
    EXPECT_EQ(GetMouseStatus(&status)->Button, button);
    EXPECT_EQ(GetMouseStatus(&status)->Button, MOUSE_NONE);
  }
  // Once a reading has seen the press, it is used up, so the release reads as up and not as
  // another quick click.
  pc::mouse_button(MOUSE_LEFT, true);
  EXPECT_EQ(GetMouseStatus(&status)->Button, MOUSE_LEFT);
  EXPECT_EQ(GetMouseStatus(&status)->Button, MOUSE_LEFT) << "held down";
  pc::mouse_button(MOUSE_LEFT, false);
  EXPECT_EQ(GetMouseStatus(&status)->Button, MOUSE_NONE) << "the press was read while held";
}

TEST_F(MouseTest, PressAndReleaseCountersKeepWhereTheyHappened) {
  int buttons = 0, x = 0, y = 0;
  pc::mouse_moved_to(100, 50);
  pc::mouse_button(1, true);
  pc::mouse_moved_to(200, 60);
  pc::mouse_button(1, false);
  pc::mouse_button(1, true);
  EXPECT_EQ(mouse_driver_presses(1, &buttons, &x, &y), 2);
  // Bit 1 stands for button 1, so its mask is 2. The button went down at (100, 50) and again at
  // (200, 60), and the later place is kept.
  EXPECT_EQ(buttons, 2) << "held now";
  EXPECT_EQ(x, 200) << "the last press";
  EXPECT_EQ(mouse_driver_releases(1, &buttons, &x, &y), 1);
  EXPECT_EQ(y, 60);
  EXPECT_EQ(mouse_driver_presses(1, &buttons, &x, &y), 0) << "the reading cleared it";
  pc::mouse_button(1, true);
  EXPECT_EQ(mouse_driver_presses(1, &buttons, &x, &y), 0) << "already down: no new press";
  EXPECT_EQ(mouse_driver_presses(7, &buttons, &x, &y), 0);
  DetectMouse(&status);
  pc::mouse_button(0, true);
  pc::mouse_button(0, false);
  DetectMouse(&status);
  EXPECT_EQ(GetMouseStatus(&status)->Button, MOUSE_NONE) << "a reset forgets the counts";
}

TEST_F(MouseTest, WheelNotchesAddUpUntilRead) {
  EXPECT_EQ(GetMouseWheel(), 0);
  pc::mouse_wheel(2);
  pc::mouse_wheel(1);
  pc::mouse_wheel(-1);
  EXPECT_EQ(GetMouseWheel(), 2);
  EXPECT_EQ(GetMouseWheel(), 0);
  pc::mouse_wheel(-3);
  DetectMouse(&status);
  EXPECT_EQ(GetMouseWheel(), 0) << "a reset forgets them";
}

TEST_F(MouseTest, MotionIsClearedByReading) {
  GetMouseStatus(&status);
  const int x = status.MouseX + 40, y = status.MouseY + 25;
  pc::mouse_moved_to(x, y);
  GetMouseStatus(&status);
  EXPECT_EQ(status.MouseX, x);
  EXPECT_EQ(status.MouseY, y);
  EXPECT_GT(status.MotionX, 0) << "moved right";
  EXPECT_GT(status.MotionY, 0) << "moved down";
  GetMouseStatus(&status);
  EXPECT_EQ(status.MouseX, x);
  EXPECT_EQ(status.MotionX, 0);
  EXPECT_EQ(status.MotionY, 0);
  EXPECT_EQ(status.Present, 1) << "a reading keeps the presence";
}

TEST_F(MouseTest, SetPositionMovesWithoutMotion) {
  GetMouseStatus(&status);
  SetMousePosition(320, 240);
  GetMouseStatus(&status);
  EXPECT_EQ(status.MouseX, 320);
  EXPECT_EQ(status.MouseY, 240);
  EXPECT_EQ(status.MotionX, 0);
  EXPECT_EQ(status.MotionY, 0);
}

TEST_F(MouseTest, RangeLimitsPointer) {
  // The order is lowest and highest x, then lowest and highest y: x 500 is held at 100 and y 5 at
  // 20.
  SetMouseRange(10, 100, 20, 200);
  pc::mouse_moved_to(500, 5);
  GetMouseStatus(&status);
  EXPECT_EQ(status.MouseX, 100);
  EXPECT_EQ(status.MouseY, 20);
}

TEST_F(MouseTest, MickeyRatioScalesMotion) {
  // The ratio counts mickeys per 8 pixels: 10 pixels give 10 * 16 / 8 = 20 across and 10 * 4 / 8 =
  // 5 down.
  SetMickeyPixelRatio(16, 4);
  GetMouseStatus(&status);
  pc::mouse_moved_to(status.MouseX + 10, status.MouseY + 10);
  GetMouseStatus(&status);
  EXPECT_EQ(status.MotionX, 20);
  EXPECT_EQ(status.MotionY, 5);
}

TEST(MouseShape, ConvertSetsBitPerMarkedCharacter) {
  const char *rows[32];
  for (auto &row : rows)
    row = "................";
  rows[0] = "X..............X";
  // The second character sets bit 1, so the leftmost character is the lowest bit; row 0 is
  // symmetrical and could not show that. Blanks and dots set no bit.
  rows[5] = " #. ............";
  rows[31] = "XXXXXXXXXXXXXXXX";
  uint16_t words[32];
  EXPECT_EQ(ConvertMouseShape(words, rows), words);
  EXPECT_EQ(words[0], 0x8001);
  EXPECT_EQ(words[1], 0);
  EXPECT_EQ(words[5], 0x0002);
  EXPECT_EQ(words[31], 0xFFFF);
}

} // namespace
