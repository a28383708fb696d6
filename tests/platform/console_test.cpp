// The text console: cursor movement, wrapping, scrolling, colours, output.
#include "machine_fixture.h"

#include <string>

namespace {

using ConsoleTest = MachineTest;

// Each cell takes two bytes, the character and then its attribute, with 80 cells to a row.
// Coordinates count from 1 as gotoxy counts them, so (1, 2) is byte 160.
uint8_t char_at(int x, int y) {
  return text_memory()[2 * ((y - 1) * 80 + (x - 1))];
}
uint8_t attr_at(int x, int y) {
  return text_memory()[2 * ((y - 1) * 80 + (x - 1)) + 1];
}

TEST_F(ConsoleTest, LineFeedKeepsTheColumnAndBackspaceGoesOneLeft) {
  gotoxy(5, 3);
  cputs("ab\ncd");
  EXPECT_EQ(char_at(5, 3), 'a');
  EXPECT_EQ(char_at(7, 4), 'c') << "one row down in the same column";
  EXPECT_EQ(wherex(), 9);
  EXPECT_EQ(wherey(), 4);
  // The cursor stands at column 9, so two backspaces bring it to 7 and X overwrites the c.
  cputs("\b\bX");
  EXPECT_EQ(char_at(7, 4), 'X');
  gotoxy(1, 5);
  cputs("\b");
  EXPECT_EQ(wherex(), 1) << "no further left than the first column";
  cputs("12345\rZ");
  EXPECT_EQ(char_at(1, 5), 'Z');
}

TEST_F(ConsoleTest, WrapsAtTheRightEdgeAndScrollsAtTheBottom) {
  gotoxy(79, 1);
  cputs("xyz");
  EXPECT_EQ(char_at(80, 1), 'y');
  EXPECT_EQ(char_at(1, 2), 'z');
  gotoxy(1, 25);
  cputs("bottom");
  gotoxy(1, 1);
  cputs("top");
  gotoxy(3, 25);
  // Row 25 has no row below, so the line feed scrolls. The z that wrapped to (1, 2) moves up over
  // the t of "top", which is lost.
  cputs("\n");
  EXPECT_EQ(wherey(), 25);
  EXPECT_EQ(wherex(), 3);
  EXPECT_EQ(char_at(1, 24), 'b') << "the screen moved up one row";
  EXPECT_EQ(char_at(1, 25), ' ');
  EXPECT_EQ(char_at(1, 1), 'z');
  // Filling the last cell wraps at once, and the wrap scrolls, so the mark is found on row 24.
  gotoxy(80, 25);
  cputs("!");
  EXPECT_EQ(char_at(80, 24), '!');
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 25);
}

TEST_F(ConsoleTest, ColoursAsConioGivesThem) {
  textcolor(BLACK);
  textbackground(WHITE); // shows as light grey
  // The background keeps three bits, so WHITE (15) becomes 7 and gives 0x70. Below, BLINK sets bit
  // 7: 0x80 + 0x10 + 14 is 0x9E.
  cputs("k");
  EXPECT_EQ(attr_at(1, 1), 0x70);
  textcolor(YELLOW | BLINK);
  textbackground(BLUE);
  cputs("b");
  EXPECT_EQ(attr_at(2, 1), 0x9E);
  textattr(0x07);
  clrscr();
  EXPECT_EQ(attr_at(40, 12), 0x07);
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 1);
}

TEST_F(ConsoleTest, DellineMovesTheRowsBelowUp) {
  for (int y = 1; y <= 25; ++y) {
    gotoxy(1, y);
    putch('A' + y - 1);
  }
  gotoxy(10, 3);
  delline();
  EXPECT_EQ(char_at(1, 2), 'B');
  EXPECT_EQ(char_at(1, 3), 'D');
  EXPECT_EQ(char_at(1, 24), 'Y');
  EXPECT_EQ(char_at(1, 25), ' ');
}

TEST_F(ConsoleTest, TextLinesAreUtf8OfTheCells) {
  // The literals are split because a hex escape takes in every hex digit after it: \x89 followed
  // by ff would be read as one number.
  cprintf("Co\x89"
          "ffici\x89"
          "nt %d  ",
          3);
  gotoxy(1, 2);
  cputs("\xc9\xcd\xbb na\x8b"
        "ef");
  const auto lines = pc::text_lines();
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "Coëfficiënt 3");
  EXPECT_EQ(lines[1], "╔═╗ naïef");
  EXPECT_EQ(lines[2], "");
}

TEST_F(ConsoleTest, PrintfGoesThroughTheTeletypeWithCarriageReturn) {
  gotoxy(10, 5);
  testing::internal::CaptureStdout();
  // Unlike cputs, this returns to column 1 at a line feed. dos_puts adds a line feed of its own,
  // which leaves the cursor on row 7.
  dos_printf("ab\ncd");
  dos_puts("!");
  const std::string terminal = testing::internal::GetCapturedStdout();
  EXPECT_EQ(terminal, "ab\ncd!\n") << "no window: the terminal sees the text too";
  EXPECT_EQ(char_at(10, 5), 'a');
  EXPECT_EQ(char_at(1, 6), 'c') << "a line feed of printf starts the next line";
  EXPECT_EQ(char_at(3, 6), '!');
  EXPECT_EQ(wherey(), 7);
}

// A window that has opened: DOS output no longer reaches the terminal.
class WindowBackend : public pc::Backend {
public:
  void wait() override {}
  void poll() override {}
  void tone(unsigned) override {}
  void sleep_ms(unsigned) override {}
  uint32_t now_ms() override { return 0; }
  bool has_mouse() override { return true; }
  bool has_window() override { return true; }
};

TEST_F(ConsoleTest, ErrorExitFromAWindowLeavesTheReportOnTheTerminal) {
  WindowBackend window;
  pc::set_backend(&window);
  struct Case {
    int code;
    const char *terminal;
  };
  for (Case c : {Case{4, "\nNiet bekende modus\n"}, Case{0, ""}}) {
    SCOPED_TRACE(c.code);
    // Clearing keeps the first case's text from showing up in the second case's output.
    clrscr();
    testing::internal::CaptureStdout();
    dos_puts("\nNiet bekende modus");
    try {
      dos_exit(c.code);
    } catch (const pc::ProgramExit &) {
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.terminal);
  }
  // The backend is a local object, so it must be detached before it goes out of scope.
  pc::set_backend(nullptr);
}

TEST_F(ConsoleTest, ExitUnwindsWithTheCode) {
  try {
    dos_exit(4);
    FAIL();
  } catch (const pc::ProgramExit &e) {
    EXPECT_EQ(e.code, 4);
  }
}

} // namespace
