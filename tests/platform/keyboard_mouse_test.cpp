// Keyboard buffer and mouse driver.
#include "machine_fixture.h"

namespace {

using InputTest = MachineTest;

// A key pushed with character 0 takes two reads, first 0 and then its scan code, while Escape (27)
// takes one and its scan code 1 is never returned. Up is read through getch and F1 through
// dos_read_char, which shows that both take from one queue.
TEST_F(InputTest, ExtendedKeysGiveZeroThenTheScanCode) {
  pc::push_key('j', 0x24);
  pc::push_key(0, SCAN_UP);
  pc::push_key(0, SCAN_F1);
  pc::push_key(27, 1);
  EXPECT_TRUE(kbhit());
  EXPECT_EQ(getch(), 'j');
  EXPECT_EQ(getch(), 0);
  EXPECT_TRUE(kbhit()) << "the scan code still waits";
  EXPECT_EQ(getch(), 72);
  EXPECT_EQ(dos_read_char(), 0);
  EXPECT_EQ(dos_read_char(), 59);
  EXPECT_TRUE(bios_key_waiting());
  EXPECT_EQ(getch(), 27);
  EXPECT_FALSE(kbhit());
  EXPECT_FALSE(bios_key_waiting());
}

TEST_F(InputTest, UngetchPushesOneKeyBack) {
  pc::push_key('a', 0x1E);
  EXPECT_EQ(ungetch('x'), 'x');
  // The refused key is dropped without replacing the first one: the reads below give 'x', then the
  // buffered 'a', and no 'y'.
  EXPECT_EQ(ungetch('y'), -1) << "only one key can be pushed back";
  EXPECT_EQ(getch(), 'x');
  EXPECT_EQ(getch(), 'a');
}

TEST_F(InputTest, GetchWithoutBackendOrKeysEndsTheProgram) {
  try {
    // The fixture has removed the backend and the buffer is empty, so no key could ever end the
    // wait.
    getch();
    FAIL() << "getch returned without a key";
  } catch (const pc::ProgramExit &e) {
    EXPECT_EQ(e.code, 3);
  }
}

TEST_F(InputTest, MotionCountersAreClearedByReadingAndSetPositionDoesNotCount) {
  int gd = VGA, gm = VGAHI;
  initgraph(&gd, &gm, "");
  ASSERT_TRUE(mouse_driver_reset());
  mouse_driver_set_position(100, 100);
  int mx, my;
  mouse_driver_motion(&mx, &my);
  EXPECT_EQ(mx, 0);
  EXPECT_EQ(my, 0);
  pc::mouse_moved_to(110, 95);
  pc::mouse_moved_to(112, 90);
  int buttons, x, y;
  mouse_driver_status(&buttons, &x, &y);
  EXPECT_EQ(x, 112);
  EXPECT_EQ(y, 90);
  // The counters add up successive moves, with up as negative: 10 + 2 = 12 across and -5 - 5 = -10
  // down.
  mouse_driver_motion(&mx, &my);
  EXPECT_EQ(mx, 12);
  EXPECT_EQ(my, -10);
  mouse_driver_motion(&mx, &my);
  EXPECT_EQ(mx, 0);
  EXPECT_EQ(my, 0);
  // Moving to where the program put the pointer counts nothing either.
  mouse_driver_set_position(300, 200);
  // Had the jump from (112, 90) been counted, the reading would be 188 and 110.
  pc::mouse_moved_to(300, 200);
  mouse_driver_motion(&mx, &my);
  EXPECT_EQ(mx, 0);
  EXPECT_EQ(my, 0);
  mouse_driver_status(&buttons, &x, &y);
  EXPECT_EQ(x, 300);
}

TEST_F(InputTest, ButtonBitsAndRange) {
  int gd = VGA, gm = VGAMED;
  initgraph(&gd, &gm, "");
  mouse_driver_reset();
  int buttons, x, y;
  pc::mouse_button(0, true);
  pc::mouse_button(1, true);
  mouse_driver_status(&buttons, &x, &y);
  // Button n sets bit n: 1 + 2 = 3 here, and after the changes below 2 + 4 = 6.
  EXPECT_EQ(buttons, 3);
  pc::mouse_button(0, false);
  pc::mouse_button(2, true);
  mouse_driver_status(&buttons, &x, &y);
  EXPECT_EQ(buttons, 6);
  pc::mouse_moved_to(5000, -20);
  mouse_driver_status(&buttons, &x, &y);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 0);
  // The arguments are left, right, top, bottom. The pointer at (639, 0) is pulled to the nearest
  // allowed point, (20, 30), without any movement.
  mouse_driver_set_range(10, 20, 30, 40);
  mouse_driver_status(&buttons, &x, &y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 30);
}

TEST_F(InputTest, PointerIsShownByCounterAndNeverEntersTheFramebuffer) {
  int gd = VGA, gm = VGAHI;
  initgraph(&gd, &gm, "");
  mouse_driver_reset();
  EXPECT_FALSE(pc::mouse_shown());
  mouse_driver_show();
  EXPECT_TRUE(pc::mouse_shown());
  // From shown, two hides and one show leave the count one short, so the pointer appears only
  // after the second show.
  mouse_driver_hide();
  mouse_driver_hide();
  mouse_driver_show();
  EXPECT_FALSE(pc::mouse_shown()) << "the driver counts: two hides need two shows";
  mouse_driver_show();
  EXPECT_TRUE(pc::mouse_shown());
  mouse_driver_set_position(50, 50);
  EXPECT_EQ(getpixel(51, 52), 0u);
  pc::Frame frame;
  pc::render(frame, true);
  // The rendered frame has no pointer either; it appears only once draw_mouse_pointer has painted
  // into this copy of the screen.
  EXPECT_EQ(frame.pixels[52 * 640 + 51], 0);
  pc::draw_mouse_pointer(frame);
  EXPECT_EQ(frame.pixels[52 * 640 + 51], 15) << "the overlay shows the arrow";
}

TEST_F(InputTest, NoMouseAttached) {
  pc::set_mouse_attached(false);
  EXPECT_FALSE(mouse_driver_reset());
}

} // namespace
