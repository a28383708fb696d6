/*
 * Runs InitScreen through its menu, through detection and with a mode number, and checks the BIOS
 * graphics mode it ends in or the exit code and text of a refusal. Flag 0 brings up the menu; with
 * flag 1, mode -1 detects and the numbers 0 to 7 pick a menu entry directly. A program end arrives
 * as a pc::ProgramExit exception, so the test can go on to read the message from the text screen.
 */
#include "ui/screen.h"

#include <string>
#include <vector>

#include "ui/bgiext.h"
#include "ui/input.h"
#include "ui_test_support.h"

namespace {

using uitest::press_all;

class InitScreenTest : public uitest::UiTest {
protected:
  // Runs InitScreen and gives the exit code it ended the program with, or -999.
  int exit_code_of(int flag, int mode) {
    try {
      InitScreen(flag, mode);
    } catch (const pc::ProgramExit &exit) {
      return exit.code;
    }
    // Reached when InitScreen returned normally; -999 matches none of the exit codes expected
    // here.
    return -999;
  }
  static bool screen_shows(const std::string &text) {
    for (const std::string &line : pc::text_lines())
      if (line.find(text) != std::string::npos)
        return true;
    return false;
  }
};

TEST_F(InitScreenTest, MenuShowsModes) {
  std::vector<std::string> shown;
  int barAttr = 0, rowAttr = 0;
  backend.onWait = [&] {
    // Copied during the wait, because the graphics mode that follows replaces the text screen.
    // Screen row 10 is shown[9], as attr_at counts from 1 and the vector from 0.
    shown = pc::text_lines();
    barAttr = attr_at(23, 10);
    rowAttr = attr_at(23, 11);
  };
  backend.keys = {KEY_ENTER};
  InitScreen(0, -1);
  ASSERT_EQ(backend.waits, 1) << "the menu waits for the choice once";
  ASSERT_GE(shown.size(), 17u);
  EXPECT_EQ(shown[7], std::string(22, ' ') + "VIDEO-KAART/MODE SELECTIE:");
  EXPECT_EQ(shown[9], std::string(22, ' ') + "Detecteer videokaart en mode");
  EXPECT_EQ(shown[11], std::string(22, ' ') + "EGA  -  640 x 350 , 16 kleuren");
  EXPECT_EQ(shown[12], std::string(22, ' ') + "EGA  -  640 x 350 ,  4 kleuren");
  EXPECT_EQ(shown[16], std::string(22, ' ') + "VGA  -  640 x 480 , 16 kleuren");
  EXPECT_EQ(barAttr, uitest::kBlackOnWhite);
  EXPECT_EQ(rowAttr, uitest::kWhiteOnBlack);
  EXPECT_EQ(GetGraphMode(), 0x12) << "detection picks VGA 640x480";
}

TEST_F(InitScreenTest, MenuChoiceSetsMode) {
  struct Case {
    int downs;
    uint8_t biosMode;
  };
  const Case cases[] = {{1, 0x0E}, {2, 0x10}, {3, 0x10}, {4, 0x0E},
                        {5, 0x0E}, {6, 0x10}, {7, 0x12}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.downs);
    pc::reset_machine();
    // Entry 0 is detection, so n steps down reach mode entry n: 2 gives 0x10 (640x350) and 7 gives
    // 0x12 (640x480).
    for (int i = 0; i < c.downs; ++i)
      uitest::press(KEY_DOWN);
    uitest::press(KEY_ENTER);
    InitScreen(0, -1);
    EXPECT_EQ(GetGraphMode(), c.biosMode);
    EXPECT_EQ(getmaxcolor(), 15);
  }
}

TEST_F(InitScreenTest, LeavingTheMenuEndsWithUnknownMode) {
  for (int key : {KEY_ESC, KEY_PGUP, KEY_PGDN}) {
    SCOPED_TRACE(key);
    pc::reset_machine();
    press_all({KEY_DOWN, key});
    EXPECT_EQ(exit_code_of(0, -1), 4);
    EXPECT_EQ(GetGraphMode(), 3) << "no fallback to detection";
    EXPECT_TRUE(screen_shows("Niet bekende modus"));
    EXPECT_FALSE(screen_shows("VIDEO-KAART")) << "the menu is cleared first";
  }
}

TEST_F(InitScreenTest, DetectionWithoutMenu) {
  InitScreen(1, -1);
  EXPECT_EQ(GetGraphMode(), 0x12);
  // Four planes of 640 * 480 / 8 = 38400 bytes.
  EXPECT_EQ(GetScreenSize(), 153600);
  EXPECT_EQ(getmaxy(), 479);
}

TEST_F(InitScreenTest, ModeNumberPicksMenuEntry) {
  struct Case {
    int mode;
    uint8_t biosMode;
  };
  for (Case c : {Case{0, 0x12}, Case{1, 0x0E}, Case{6, 0x10}, Case{7, 0x12}}) {
    SCOPED_TRACE(c.mode);
    pc::reset_machine();
    InitScreen(1, c.mode);
    EXPECT_EQ(GetGraphMode(), c.biosMode);
  }
}

TEST_F(InitScreenTest, UnknownModeNumberEnds) {
  // 8 is one past the last entry, 7, and -5 must not be taken for detection as -1 is.
  for (int mode : {8, 12, -5}) {
    SCOPED_TRACE(mode);
    pc::reset_machine();
    EXPECT_EQ(exit_code_of(1, mode), 4);
    EXPECT_TRUE(screen_shows("Niet bekende modus"));
  }
}

TEST_F(InitScreenTest, GraphicsFailureReportsLibraryCode) {
  struct Case {
    int flag, mode;
  };
  for (Case c : {Case{1, -1}, Case{1, 7}}) {
    SCOPED_TRACE(c.mode);
    pc::reset_machine();
    pc::set_graphics_adapter_present(false);
    const int code = exit_code_of(c.flag, c.mode);
    // Put back before the checks, so the missing adapter does not carry over into the next test.
    pc::set_graphics_adapter_present(true);
    EXPECT_EQ(code, grNotDetected);
    EXPECT_TRUE(screen_shows("BGI error.Program terminated with Errorlevel -2."));
    EXPECT_TRUE(screen_shows(std::string("The error is: ") + grapherrormsg(grNotDetected)));
  }
}

} // namespace
