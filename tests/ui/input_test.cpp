/*
 * Runs the text field editor on the emulated screen with scripted keys, and checks the key that
 * ended it, the text it returned and what it showed. Keys queued with press_all are read first;
 * when they run out the editor waits, which calls backend.onWait and then hands out backend.keys.
 * A test that looks at the screen during editing therefore queues some keys and keeps the ending
 * key for the wait. Every key list needs a key that ends the field, since input returns only on
 * such a key.
 */
#include "ui/input.h"

#include <string>

#include "ui_test_support.h"

namespace {

using uitest::kBlackOnWhite;
using uitest::press_all;

class InputTest : public uitest::UiTest {
protected:
  char result[300] = {};
  // Queues the keys before the call, because input does not return until it has read an ending
  // key. The field is always at column 5, row 3, and unmasked; the text is left in result.
  int edit(const char *text, int width, int charClass, const std::vector<int> &keys) {
    press_all(keys);
    return input(text, 5, 3, width, 15, 0, charClass, 0, result);
  }
};

// An extended key is 256 plus its scan code: 256 + 72 = 328 for KEY_UP. The numbers are written
// out so that a wrong KEY_ constant fails here too.
TEST_F(InputTest, GetkeyFoldsExtendedKeys) {
  press_all({'a', KEY_UP, KEY_F1, KEY_ESC, KEY_DEL});
  EXPECT_EQ(getkey(), 'a');
  EXPECT_EQ(getkey(), 328);
  EXPECT_EQ(getkey(), 315);
  EXPECT_EQ(getkey(), 27);
  EXPECT_EQ(getkey(), 339);
}

struct EditCase {
  const char *name;
  const char *text;
  int width;
  int charClass;
  std::vector<int> keys;
  // What input returns: the key that ended the field, coded as getkey codes it.
  int expectedKey;
  const char *expectedText;
};

TEST_F(InputTest, Editing) {
  // The cursor starts on the first cell and may move past the text, up to one cell behind the
  // field. In "right stops one past the last cell" the third KEY_RIGHT has no effect, so KEY_BS
  // removes the b. In the gap case the x lands on the fourth cell with the third one unfilled, and
  // the text ends at that gap. Cells beyond the width are not shown but still belong to the text:
  // "abcdefgh" in a field of 4 loses only its a. The number class checks single characters, not
  // their order, so "1.5-+" passes.
  const EditCase cases[] = {
      {"typing replaces from the first cell", "2", 10, CHARS_DIGITS, {'5', KEY_ENTER}, 13, "5"},
      {"typing after the text appends",
       "2",
       10,
       CHARS_DIGITS,
       {KEY_RIGHT, '5', KEY_ENTER},
       13,
       "25"},
      {"overtype keeps the rest", "abc", 10, CHARS_ANY, {'X', KEY_ENTER}, 13, "Xbc"},
      {"ins opens a blank", "abc", 10, CHARS_ANY, {KEY_INS, KEY_ENTER}, 13, " abc"},
      {"ins then type", "abc", 10, CHARS_ANY, {KEY_RIGHT, KEY_INS, 'X', KEY_ENTER}, 13, "aXbc"},
      {"ins in a full field does nothing", "abc", 3, CHARS_ANY, {KEY_INS, KEY_ENTER}, 13, "abc"},
      {"ins past the text does nothing",
       "abc",
       10,
       CHARS_ANY,
       {KEY_END, KEY_INS, KEY_ENTER},
       13,
       "abc"},
      {"del on the first cell does nothing", "abc", 10, CHARS_ANY, {KEY_DEL, KEY_ENTER}, 13, "abc"},
      {"del removes the cell under the cursor",
       "abc",
       10,
       CHARS_ANY,
       {KEY_RIGHT, KEY_DEL, KEY_ENTER},
       13,
       "ac"},
      {"bs removes the cell before the cursor",
       "abc",
       10,
       CHARS_ANY,
       {KEY_RIGHT, KEY_BS, KEY_ENTER},
       13,
       "bc"},
      {"bs on the first cell does nothing", "abc", 10, CHARS_ANY, {KEY_BS, KEY_ENTER}, 13, "abc"},
      {"bs then type at the freed cell",
       "abc",
       10,
       CHARS_ANY,
       {KEY_END, KEY_BS, 'Z', KEY_ENTER},
       13,
       "abZ"},
      {"home goes back to the first cell",
       "abc",
       10,
       CHARS_ANY,
       {KEY_RIGHT, KEY_RIGHT, KEY_HOME, 'X', KEY_ENTER},
       13,
       "Xbc"},
      {"left stops at the first cell",
       "abc",
       10,
       CHARS_ANY,
       {KEY_LEFT, KEY_LEFT, 'X', KEY_ENTER},
       13,
       "Xbc"},
      {"end goes behind the text", "abc", 10, CHARS_ANY, {KEY_END, 'd', KEY_ENTER}, 13, "abcd"},
      {"typing stops at the field width",
       "",
       3,
       CHARS_ANY,
       {'a', 'b', 'c', 'd', KEY_ENTER},
       13,
       "abc"},
      {"right stops one past the last cell",
       "ab",
       2,
       CHARS_ANY,
       {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_BS, KEY_ENTER},
       13,
       "a"},
      {"text typed beyond a gap is not part of it",
       "ab",
       10,
       CHARS_ANY,
       {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, 'x', KEY_ENTER},
       13,
       "ab"},
      {"number class refuses letter e and comma",
       "",
       10,
       CHARS_NUMBER,
       {'1', 'e', ',', '.', '5', '-', '+', KEY_ENTER},
       13,
       "1.5-+"},
      {"digit class refuses minus", "", 10, CHARS_DIGITS, {'-', '7', KEY_ENTER}, 13, "7"},
      {"letter class", "", 10, CHARS_LETTERS, {'a', '1', 'Z', ' ', KEY_ENTER}, 13, "aZ"},
      {"letters and digits", "", 10, CHARS_ALNUM, {'a', '1', '.', KEY_ENTER}, 13, "a1"},
      {"any class takes 32..127 only", "", 10, CHARS_ANY, {' ', '~', 9, 200, KEY_ENTER}, 13, " ~"},
      {"unknown class accepts nothing", "q", 10, 3, {'a', '1', KEY_ENTER}, 13, "q"},
      {"esc returns the edited text too", "abc", 10, CHARS_ANY, {'X', KEY_ESC}, 27, "Xbc"},
      {"crsr-up ends", "1", 10, CHARS_DIGITS, {KEY_UP}, 328, "1"},
      {"crsr-dn ends", "1", 10, CHARS_DIGITS, {KEY_DOWN}, 336, "1"},
      {"f1 ends", "1", 10, CHARS_DIGITS, {KEY_F1}, 315, "1"},
      {"f4 ends", "1", 10, CHARS_DIGITS, {KEY_F4}, 318, "1"},
      {"other extended keys are ignored",
       "1",
       10,
       CHARS_DIGITS,
       {KEY_PGUP, 256 + 63, KEY_F2},
       316,
       "1"},
      {"a text longer than the field comes back whole",
       "abcdefgh",
       4,
       CHARS_ANY,
       {KEY_ENTER},
       13,
       "abcdefgh"},
      {"deleting in a long text keeps its tail",
       "abcdefgh",
       4,
       CHARS_ANY,
       {KEY_RIGHT, KEY_BS, KEY_ENTER},
       13,
       "bcdefgh"},
  };
  for (const EditCase &c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so each starts from a reset machine, without the previous
    // case's screen or keys.
    pc::reset_machine();
    EXPECT_EQ(edit(c.text, c.width, c.charClass, c.keys), c.expectedKey);
    EXPECT_STREQ(result, c.expectedText);
    // The ending key is the last of each list, so a key left over means that the field ended too
    // early.
    EXPECT_FALSE(kbhit()) << "every scripted key is read";
  }
}

TEST_F(InputTest, ShowsFieldAndHelpLine) {
  // Runs while input waits with KEY_RIGHT already handled, so the field is checked while it is
  // still being edited.
  backend.onWait = [] {
    EXPECT_EQ(row_text(3), "    ab");
    // The whole width of 10 is coloured, columns 5 to 14, not just the two cells with text.
    for (int col = 5; col < 15; ++col)
      EXPECT_EQ(attr_at(col, 3), kBlackOnWhite) << "field cell " << col;
    EXPECT_EQ(attr_at(15, 3), 0x07) << "nothing past the field";
    EXPECT_EQ(row_text(24),
              "  ESC  |  ENTER  |  CRSR-LEFT  |  CRSR-RIGHT  |  DEL  |  INS  |   BS   |");
    EXPECT_EQ(attr_at(80, 24), kBlackOnWhite);
    EXPECT_EQ(wherex(), 6) << "cursor after CRSR-RIGHT";
    EXPECT_EQ(wherey(), 3);
  };
  // Kept back for the wait; queued with press_all it would be read at once and onWait would never
  // run.
  backend.keys = {KEY_ENTER};
  press_all({KEY_RIGHT});
  EXPECT_EQ(input("ab", 5, 3, 10, 15, 0, CHARS_ANY, 0, result), KEY_ENTER);
}

TEST_F(InputTest, DeleteReprintsShiftedText) {
  std::string shown;
  // Only stores the row, to be compared after the call. The count of waits then proves that the
  // row was taken exactly once, between KEY_BS and KEY_ENTER.
  backend.onWait = [&] { shown = row_text(3); };
  backend.keys = {KEY_ENTER};
  press_all({KEY_RIGHT, KEY_BS});
  EXPECT_EQ(input("abc", 5, 3, 10, 15, 0, CHARS_ANY, 0, result), KEY_ENTER);
  EXPECT_EQ(backend.waits, 1);
  // The cell that the shift leaves free must be blanked as well, or the row would read "bcc".
  EXPECT_EQ(shown, "    bc") << "the field after BS, before ENTER";
  EXPECT_STREQ(result, "bc");
}

TEST_F(InputTest, StartsAtTheCursorWhenPlaceIsMinusOne) {
  // The place must be set before the call, as -1 for column and row makes input take the cursor's
  // position.
  gotoxy(20, 7);
  press_all({'x', KEY_ENTER});
  input("", -1, -1, 5, 15, 0, CHARS_ANY, 0, result);
  EXPECT_EQ(char_at(20, 7), 'x');
  EXPECT_STREQ(result, "x");
}

TEST_F(InputTest, MaskedFieldNeverShowsItsText) {
  press_all({'a', 'b', KEY_ENTER});
  input("geheim", 5, 3, 10, 15, 0, CHARS_ANY, 1, result);
  // Only the two typed cells get a star. The four remaining letters of the old text are not drawn
  // at all, although they are still in the result.
  EXPECT_EQ(row_text(3), "    **");
  EXPECT_STREQ(result, "abheim");
}

} // namespace
