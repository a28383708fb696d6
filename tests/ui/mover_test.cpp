/*
 * Runs mover with scripted keys over a menu of entries and a form of fields, and checks the row
 * number or key code it returns. Keys pressed beforehand are read without a wait; a key in
 * backend.keys arrives only when mover waits, after onWait has looked at the screen. A menu entry
 * reads keys until one chooses or leaves, while a form applies the single key handed in and
 * returns at once.
 */
#include "ui/mover.h"

#include <cstring>

#include "ui/input.h"
#include "ui_test_support.h"

namespace {

using uitest::kBlackOnWhite;
using uitest::kWhiteOnBlack;
using uitest::press_all;

MenuItem item(const char *text, int marker) {
  MenuItem result{};
  // The copy stops one short of the array, whose last byte stays 0 from the value initialisation,
  // so a longer text is cut but still terminated.
  std::strncpy(result.Text, text, sizeof result.Text - 1);
  result.Marker = static_cast<int16_t>(marker);
  return result;
}

class MoverTest : public uitest::UiTest {
protected:
  // Four menu entries, the last one blank.
  MenuItem menu[4] = {item("Eerste", MENU_ENTRY), item("Tweede", MENU_ENTRY),
                      item("Derde", MENU_ENTRY), item(" ", MENU_ENTRY)};
  // A form: fields with a blank row between.
  MenuItem form[4] = {item("Veld 0", MENU_FIELD), item(" ", MENU_FIELD), item("Veld 2", MENU_FIELD),
                      item("Veld 3", MENU_FIELD)};

  int run_menu(int current, int key = 0, int first = 0) {
    return mover("KEUZE:", 10, 5, 20, 0, 15, 15, 0, first, 4, current, key, menu);
  }
  int run_form(int current, int key) {
    return mover("FORM:", 10, 5, 20, 0, 15, 15, 0, 0, 4, current, key, form);
  }
};

struct MenuCase {
  const char *name;
  int current;
  std::vector<int> keys;
  int expected;
};

TEST_F(MoverTest, MenuKeys) {
  const MenuCase cases[] = {
      {"enter chooses current", 1, {KEY_ENTER}, 1},
      {"down moves", 0, {KEY_DOWN, KEY_ENTER}, 1},
      {"down from last entry wraps past blank to first", 2, {KEY_DOWN, KEY_ENTER}, 0},
      {"up from first wraps to last non-blank", 0, {KEY_UP, KEY_ENTER}, 2},
      {"esc", 2, {KEY_ESC}, 27},
      {"pgup", 1, {KEY_PGUP}, 329},
      {"pgdn after moving", 0, {KEY_DOWN, KEY_PGDN}, 337},
      {"other keys do nothing", 1, {'x', KEY_LEFT, KEY_F1, KEY_ENTER}, 1},
      {"blank current starts on first", 3, {KEY_ENTER}, 0},
      {"current beyond count starts on first", 9, {KEY_ENTER}, 0},
      {"negative current starts on first", -1, {KEY_ENTER}, 0},
  };
  for (const MenuCase &c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh machine drops keys a failed case left unread. Results 329 and 337 are 256 plus the
    // scan codes 73 (PgUp) and 81 (PgDn), well away from the row numbers used here.
    pc::reset_machine();
    press_all(c.keys);
    EXPECT_EQ(run_menu(c.current), c.expected);
    EXPECT_FALSE(kbhit()) << "every scripted key is read";
  }
}

TEST_F(MoverTest, CurrentBelowFirstStartsOnFirst) {
  press_all({KEY_ENTER});
  EXPECT_EQ(run_menu(0, 0, 1), 1);
}

TEST_F(MoverTest, HandedInKeyIsNotAppliedToMenuEntry) {
  press_all({KEY_ENTER});
  EXPECT_EQ(run_menu(0, KEY_DOWN), 0);
}

struct FormCase {
  const char *name;
  int current;
  int key;
  int expected;
};

TEST_F(MoverTest, FormAppliesHandedInKeyWithoutReading) {
  const FormCase cases[] = {
      {"no key: same field", 2, 0, 2},
      {"down skips blank row", 0, KEY_DOWN, 2},
      {"up skips blank row", 2, KEY_UP, 0},
      {"down from last wraps to first", 3, KEY_DOWN, 0},
      {"up from first wraps to last", 0, KEY_UP, 3},
      {"enter moves nothing", 3, KEY_ENTER, 3},
      {"esc moves nothing", 2, KEY_ESC, 2},
      {"function key moves nothing", 0, KEY_F2, 0},
      {"pgdn leaves the form", 2, KEY_PGDN, 337},
  };
  for (const FormCase &c : cases) {
    SCOPED_TRACE(c.name);
    pc::reset_machine();
    // No key is scripted, so an attempt to wait for one would make the backend throw. Down from
    // field 0 reaches blank row 1 and goes on to 2.
    EXPECT_EQ(run_form(c.current, c.key), c.expected);
  }
}

TEST_F(MoverTest, MenuReachingFieldReturnsIt) {
  MenuItem mixed[3] = {item("Menu", MENU_ENTRY), item("Veld", MENU_FIELD), item("Ook", MENU_ENTRY)};
  // Down lands on the field in row 1, which ends the call without Enter.
  press_all({KEY_DOWN});
  EXPECT_EQ(mover("", 10, 5, 20, 0, 15, 15, 0, 0, 3, 0, 0, mixed), 1);
}

TEST_F(MoverTest, ScreenShowsTitleHelpLineAndBar) {
  // Already in the keyboard, so mover handles it before its first wait and onWait sees the bar on
  // row 6.
  press_all({KEY_DOWN});
  backend.onWait = [] {
    EXPECT_EQ(row_text(3), "         KEUZE:");
    EXPECT_EQ(row_text(5), "         Eerste");
    EXPECT_EQ(row_text(6), "         Tweede");
    EXPECT_EQ(attr_at(10, 5), kWhiteOnBlack);
    EXPECT_EQ(attr_at(10, 6), kBlackOnWhite) << "the bar follows CRSR-DN";
    EXPECT_EQ(row_text(24), " ESC     |  ENTER  | CRSR-UP | CRSR-DN |");
    EXPECT_EQ(attr_at(1, 24), kBlackOnWhite);
    EXPECT_EQ(attr_at(80, 24), kBlackOnWhite) << "the help bar spans the row";
  };
  backend.keys = {KEY_ENTER};
  EXPECT_EQ(run_menu(0), 1);
}

} // namespace
