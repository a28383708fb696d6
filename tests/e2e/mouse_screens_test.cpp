// The mouse in the text screens, key boxes and questions: each click does
// what the keys it stands for do, and leaves the same screen behind.
#include <ostream>
#include <string>

#include "real_support.h"

namespace {

using replay_e2e::Scratch;

// The pointer on text cell (column, row), 1-based: the driver's 640 x 200
// grid has 8 x 8 pixels a cell.
std::string AtCell(int column, int row) {
  return "mouse " + std::to_string((column - 1) * 8 + 4) + " " + std::to_string((row - 1) * 8 + 4) +
         "\n";
}

std::string Repeat(const std::string &action, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += action;
  return out;
}

struct ScreenCase {
  const char *name;
  std::string keys, mouse; // two scripts that end in "snap end.txt" or "snap end.png"
  friend void PrintTo(const ScreenCase &c, std::ostream *os) { *os << c.name; }
};

const std::string kMenu = "key SPACE\n";
// The main menu's rows: Functietype on row 10, then one row each down to
// Grafiek tekenen on row 14; "Menu's" on row 18, "Einde" on row 19.
std::string MainMenuRow(int downs) {
  return kMenu + Repeat("key DOWN\n", downs) + "key ENTER\nsnap end.txt\n";
}
std::string MainMenuClick(int row) {
  return kMenu + AtCell(30, row) + "click left\nsnap end.txt\n";
}

std::vector<ScreenCase> Cases() {
  // The orbit diagram over c, its key box open: 30 characters by 8 lines of
  // 8 pixels (6 and those of Z and the mouse), centred on 640 x 480.
  const std::string box = real_e2e::kDrawOrbitOverC + "key ESC\nkey ESC\n";
  const auto boxLine = [](int line) {
    return "mouse 210 " + std::to_string(208 + 8 * line + 4) + "\n";
  };
  return {
      {"LogoTapGoesOnToTheMainMenu", kMenu + "snap end.txt\n", "click left\nsnap end.txt\n"},
      {"FunctionTypeRow", MainMenuRow(0), MainMenuClick(10)},
      {"DiagramTypeRow", MainMenuRow(1), MainMenuClick(11)},
      {"FunctionRow", MainMenuRow(2), MainMenuClick(12)},
      {"ParametersRow", MainMenuRow(3), MainMenuClick(13)},
      {"DrawRow", MainMenuRow(4), MainMenuClick(14)},
      {"MenusRow", MainMenuRow(5), MainMenuClick(18)},
      {"QuitRow", MainMenuRow(6), MainMenuClick(19)},
      // The function menu's items stand two rows apart, by the line feeds in
      // their texts: row 12 shows cx(1 - x), the fourth.
      {"FunctionMenuItemOverSeveralRows",
       kMenu + "key DOWN\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n"
               "key DOWN\nkey ENTER\nsnap end.txt\n",
       kMenu + "key DOWN\nkey DOWN\nkey ENTER\n" + AtCell(30, 12) +
           "click left\nkey DOWN\nkey ENTER\nsnap end.txt\n"},
      {"WheelMovesTheBar",
       kMenu + "key DOWN\nkey DOWN\nkey DOWN\nkey UP\nkey ENTER\nsnap end.txt\n",
       kMenu + "wheel down 3\nwheel up 1\nkey ENTER\nsnap end.txt\n"},
      {"RightClickIsEscape", MainMenuRow(1) + "key ESC\nsnap end.txt\n",
       MainMenuRow(1) + "click right\nsnap end.txt\n"},
      {"ClickOnABlankRowDoesNothing", kMenu + "key DOWN\nkey ENTER\nsnap end.txt\n",
       kMenu + AtCell(30, 16) + "click left\nkey DOWN\nkey ENTER\nsnap end.txt\n"},
      // Parameter form: the click on the second character of the lower
      // estimate puts the cursor there; 5 replaces it.
      {"FormRowAndCell",
       MainMenuRow(3) + "key DOWN\nkey DOWN\nkey DOWN\nkey RIGHT\nkey 5\nsnap end.txt\n",
       MainMenuRow(3) + AtCell(52, 12) + "click left\nkey 5\nsnap end.txt\n"},
      {"FormWheel", MainMenuRow(3) + "key DOWN\nkey DOWN\nkey 7\nsnap end.txt\n",
       MainMenuRow(3) + "wheel down 1\nwheel down 1\nkey 7\nsnap end.txt\n"},
      {"FormClickInTheFieldMovesTheCursor",
       MainMenuRow(3) + "key RIGHT\nkey RIGHT\nkey 9\nsnap end.txt\n",
       MainMenuRow(3) + AtCell(53, 9) + "click left\nkey 9\nsnap end.txt\n"},
      {"KeyBoxLineOpensTheSaveMenu", box + "key s\nsnap end.txt\n",
       box + boxLine(3) + "click left\nsnap end.txt\n"},
      {"KeyBoxLineZooms", box + "key ENTER\nsnap end.png\n",
       box + boxLine(0) + "click left\nsnap end.png\n"},
      {"KeyBoxRightClickIsEscape", box + "key ESC\nsnap end.txt\n",
       box + "click right\nsnap end.txt\n"},
      {"OverviewAnswerDraws", real_e2e::kDrawOrbitOverC + "snap end.png\n",
       kMenu +
           "key DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\n" +
           AtCell(50, 24) + "click left\nsnap end.png\n"},
  };
}

class MouseInTextScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(MouseInTextScreens, ClickDoesWhatTheKeysDo) {
  const ScreenCase &c = GetParam();
  Scratch keys, mouse;
  EXPECT_EQ(keys.run(QUIRNEL_REPLAY, c.keys).status, 3);
  EXPECT_EQ(mouse.run(QUIRNEL_REPLAY, c.mouse).status, 3);
  const std::string shot = keys.exists("end.txt") ? "end.txt" : "end.png";
  ASSERT_TRUE(keys.exists(shot));
  ASSERT_TRUE(mouse.exists(shot));
  EXPECT_TRUE(keys.read(shot) == mouse.read(shot)) << mouse.read("end.txt");
}

INSTANTIATE_TEST_SUITE_P(Screens, MouseInTextScreens, ::testing::ValuesIn(Cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// "Stoppen met programma? (j/N):" on row 12: a click on the j quits, a
// click on the N goes back to the menu.
TEST(MouseInTextScreens, QuitQuestionTakesAClickOnTheAnswer) {
  const std::string ask = MainMenuRow(6);
  Scratch yes, no;
  EXPECT_EQ(yes.run(QUIRNEL_REPLAY, ask + AtCell(49, 12) + "click left\n").status, 0);
  const auto run = no.run(QUIRNEL_REPLAY, ask + AtCell(51, 12) + "click left\nsnap end.txt\n");
  EXPECT_EQ(run.status, 3) << "the program waits in the menu again";
  EXPECT_NE(no.read("end.txt").find("HOOFD MENU:"), std::string::npos);
}

} // namespace
