// The main menu and the diagram-type menus as the user sees them, checked
// through text snapshots. Where the bar rests is shown by what ENTER opens
// after a known number of cursor keys.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "startup_replay.h"

namespace {

using e2e::At;
using e2e::ReplayDir;
using e2e::Row;

std::string Col(int col, const std::string &text) {
  return std::string(col - 1, ' ') + text;
}

// The ten rows of the main menu, rows 10 to 19, column 23.
void ExpectMainMenu(const std::vector<std::string> &screen, const char *type, bool lastPicture,
                    bool advanced) {
  EXPECT_EQ(Row(screen, 8), Col(23, "HOOFD MENU:"));
  EXPECT_EQ(Row(screen, 10), Col(23, type));
  EXPECT_EQ(Row(screen, 11), Col(23, "Type grafiek              >"));
  EXPECT_EQ(Row(screen, 12), Col(23, "Functie                   >"));
  EXPECT_EQ(Row(screen, 13), Col(23, "Parameters                >"));
  EXPECT_EQ(Row(screen, 14), Col(23, "Grafiek tekenen           >"));
  EXPECT_EQ(Row(screen, 15), lastPicture ? Col(23, "Laatst getekende grafiek  >") : "");
  EXPECT_EQ(Row(screen, 16), advanced ? Col(23, "Instellingen              >") : "");
  EXPECT_EQ(Row(screen, 17), advanced ? Col(23, "Bestanden                 >") : "");
  EXPECT_EQ(Row(screen, 18), Col(23, advanced ? "Menu's: Geavanceerd" : "Menu's: Standaard"));
  EXPECT_EQ(Row(screen, 19), Col(23, "Einde van dit programma"));
  EXPECT_EQ(Row(screen, 24), " ESC     |  ENTER  | CRSR-UP | CRSR-DN |");
}

// Right after start-up: R to R, nothing drawn yet, the standard menus.
TEST(MainMenu, AfterStartUp) {
  ReplayDir dir;
  ASSERT_EQ(dir.run("key SPACE\nsnap menu.txt\nkey UP\nkey ENTER\nkey j\n").status, 0);
  ExpectMainMenu(dir.lines("menu.txt"), "Functietype: van R naar R", false, false);
}

// With the standard menus the bar passes over the blank rows: five times
// CRSR-DN reaches "Menu's: Standaard", whose ENTER shows the advanced items;
// the bar stays there, so ENTER again goes back.
TEST(MainMenu, MenuStyle) {
  ReplayDir dir;
  ASSERT_EQ(dir.run("key SPACE\n"
                    "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n"
                    "snap advanced.txt\nkey ENTER\nsnap standard.txt\n"
                    "key DOWN\nkey ENTER\nsnap quit.txt\nkey J\n")
                .status,
            0);
  ExpectMainMenu(dir.lines("advanced.txt"), "Functietype: van R naar R", false, true);
  ExpectMainMenu(dir.lines("standard.txt"), "Functietype: van R naar R", false, false);
  EXPECT_EQ(At(dir.lines("quit.txt"), 12, 25), "Stoppen met programma? (j/N):");
}

// Item 0 switches the function type; ESC changes nothing.
TEST(MainMenu, FunctionTypeAndEscape) {
  ReplayDir dir;
  ASSERT_EQ(dir.run("key SPACE\nkey ENTER\nsnap complex.txt\nkey ESC\nsnap escape.txt\n"
                    "key ENTER\nsnap real.txt\nkey UP\nkey ENTER\nkey j\n")
                .status,
            0);
  ExpectMainMenu(dir.lines("complex.txt"), "Functietype: van C naar C", false, false);
  ExpectMainMenu(dir.lines("escape.txt"), "Functietype: van C naar C", false, false);
  ExpectMainMenu(dir.lines("real.txt"), "Functietype: van R naar R", false, false);
}

TEST(TypeMenu, ItemsOfBothFunctionTypes) {
  ReplayDir dir;
  ASSERT_EQ(dir.run("key SPACE\nkey DOWN\nkey ENTER\nsnap real.txt\nkey ESC\n"
                    "key UP\nkey UP\nkey ENTER\n" // to C to C (bar was on item 2)
                    "key DOWN\nkey ENTER\nsnap complex.txt\nkey ESC\n"
                    "key UP\nkey UP\nkey UP\nkey ENTER\nkey j\n")
                .status,
            0);
  const auto real = dir.lines("real.txt");
  EXPECT_EQ(Row(real, 10), Col(18, "TYPE GRAFIEK - MENU:"));
  EXPECT_EQ(Row(real, 12), Col(18, "Stapsgewijze iteratie         >"));
  for (int row = 13; row <= 15; ++row)
    EXPECT_EQ(Row(real, row), "") << row;
  EXPECT_EQ(Row(real, 16), Col(18, "Banendiagram voor variabele x"));
  EXPECT_EQ(Row(real, 17), Col(18, "Banendiagram voor variabele c"));

  const auto complex = dir.lines("complex.txt");
  EXPECT_EQ(Row(complex, 12), Col(18, "Stapsgewijze iteratie                         >"));
  EXPECT_EQ(Row(complex, 13), Col(18, "Stapsgewijze inverse iteratie                 >"));
  EXPECT_EQ(Row(complex, 14), "");
  EXPECT_EQ(Row(complex, 15), "");
  EXPECT_EQ(Row(complex, 16), Col(18, "Banendiagram voor variabele z (Julia)         >"));
  EXPECT_EQ(Row(complex, 17), Col(18, "Banendiagram voor variabele c (Mandelbrot)    >"));
}

// The sub-menus: stepwise kinds, start figure and colour method, and the
// methods of the Julia and the Mandelbrot set (whose fourth row is blank).
TEST(TypeMenu, SubMenus) {
  ReplayDir dir;
  ASSERT_EQ(
      dir.run("key SPACE\nkey DOWN\nkey ENTER\nkey ENTER\nsnap stepwise.txt\nkey ENTER\n"
              "key UP\nkey UP\nkey ENTER\n" // bar on item 2 after the first choice
              "key DOWN\nkey ENTER\nkey ENTER\nsnap figure.txt\nkey ENTER\n"
              "snap colour.txt\nkey ENTER\n"
              // from item 2: the type menu and Julia; then from item 3 the
              // Mandelbrot set
              "key UP\nkey ENTER\nkey UP\nkey UP\nkey ENTER\nsnap julia.txt\nkey ENTER\n"
              "key UP\nkey UP\nkey ENTER\nkey DOWN\nkey ENTER\nsnap mandelbrot.txt\nkey ENTER\n"
              "key UP\nkey UP\nkey UP\nkey UP\nkey ENTER\nkey j\n")
          .status,
      0);
  const auto stepwise = dir.lines("stepwise.txt");
  EXPECT_EQ(Row(stepwise, 10), Col(18, "TYPE DIAGRAM - MENU:"));
  EXPECT_EQ(Row(stepwise, 12), Col(18, "Webdiagram"));
  EXPECT_EQ(Row(stepwise, 13), Col(18, "Iteratiewaarden"));
  EXPECT_EQ(Row(stepwise, 14), Col(18, "Stappendiagram"));
  EXPECT_EQ(Row(stepwise, 15), Col(18, "Combinatie van webdiagram & stappendiagram"));

  const auto figure = dir.lines("figure.txt");
  EXPECT_EQ(Row(figure, 10), Col(18, "KIES BEGINFIGUUR:"));
  EXPECT_EQ(Row(figure, 12), Col(18, "Punt      >"));
  EXPECT_EQ(Row(figure, 15), Col(18, "Cirkel    >"));
  const auto colour = dir.lines("colour.txt");
  EXPECT_EQ(Row(colour, 10), Col(18, "KIES KLEURMETHODE:"));
  EXPECT_EQ(Row(colour, 12), Col(18, "Kleur afhankelijk v. beginpunt"));
  EXPECT_EQ(Row(colour, 13), Col(18, "Kleur afhankelijk v. iteratiestap"));
  EXPECT_EQ(Row(colour, 14), Col(18, "Alle iteratiestappen zelfde kleur"));

  const auto julia = dir.lines("julia.txt");
  EXPECT_EQ(Row(julia, 10), Col(18, "TYPE DIAGRAM - MENU:"));
  EXPECT_EQ(Row(julia, 12), Col(18, "Opgevulde verzameling"));
  EXPECT_EQ(Row(julia, 13), Col(18, "Verdwijnsnelheids-diagram"));
  EXPECT_EQ(Row(julia, 14), Col(18, "Randaftasting"));
  EXPECT_EQ(Row(julia, 15), Col(18, "Julia - Inverse iteratie"));
  const auto mandelbrot = dir.lines("mandelbrot.txt");
  EXPECT_EQ(Row(mandelbrot, 14), Col(18, "Randaftasting"));
  EXPECT_EQ(Row(mandelbrot, 15), "");
}

} // namespace
