// Function selection, formula entry, the parameter form and the overview,
// driven through the main menu.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "startup_replay.h"

namespace {

using e2e::At;
using e2e::ReplayDir;
using e2e::Row;

// Past the logo into the main menu, bar on "Functietype".
const char kStart[] = "key SPACE\n";

// Choosing the fourth entry also changes the parameters: the form opens with c = 3.5 and start
// value 0.015, where the Esc test below finds -0.7 and 1.4. No DOWN is needed between the choice
// and the form, because after the choice the main menu bar already stands on the parameters entry.
TEST(FormsFunctions, ChoosingAFunctionLoadsItsRecords) {
  ReplayDir dir;
  // Functie, snapshot of the menu, cx(1 - x); then Parameters.
  EXPECT_EQ(dir.run(std::string(kStart) +
                    "key DOWN\nkey DOWN\nkey ENTER\nsnap functions.txt\nsnap functions.png\n"
                    "key DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n"
                    "key ENTER\nsnap form.txt\nsnap form.png\nkey ESC\n")
                .status,
            3);
  const auto menu = dir.lines("functions.txt");
  EXPECT_EQ(Row(menu, 3), std::string(26, ' ') + "FUNCTIE-KEUZE:");
  // The menu is a text screen, so an exponent takes a row of its own above its formula. Six blanks
  // put this 2 just behind the second x of "x -> x" on row 6.
  EXPECT_EQ(At(menu, 5, 27), "      2");
  EXPECT_EQ(At(menu, 6, 27), "x -> x  + c");
  EXPECT_EQ(At(menu, 8, 27), "x -> frac(cx)");
  EXPECT_EQ(At(menu, 10, 27), "x -> c * cos(x)");
  EXPECT_EQ(At(menu, 12, 27), "x -> cx(1 - x)");
  // The same trick with two exponents: the 3 stands at offset 8, right after "x -> -cx", and the 2
  // at offset 20, just past the closing x of the 20-character formula on row 15.
  EXPECT_EQ(At(menu, 14, 27), "        3           2");
  EXPECT_EQ(At(menu, 15, 27), "x -> -cx + (c + 1) x");
  EXPECT_EQ(At(menu, 17, 27), "x -> c(1 - |2x - 1|)");
  EXPECT_EQ(At(menu, 19, 27), "Zelf definiëren");

  const auto form = dir.lines("form.txt");
  EXPECT_EQ(At(form, 7, 23), "PARAMETER - MENU:");
  // Labels start in column 23 and take 28 characters, blank after the colon included, so the
  // values start in column 51. That is why the checks of a bare value use 51.
  EXPECT_EQ(At(form, 9, 23), "Waarde voor de parameter c: 3.5");
  EXPECT_EQ(At(form, 10, 51), "0.015");
  EXPECT_EQ(At(form, 11, 51), "0.015");
  EXPECT_EQ(At(form, 12, 51), "0");
  EXPECT_EQ(At(form, 13, 51), "1");
  EXPECT_EQ(At(form, 16, 23), "Grenswaarde               : 1.000000");
  EXPECT_EQ(At(form, 17, 51), "1");
  EXPECT_EQ(At(form, 19, 23), "Nde geïtereerde v. functie: 1");
  EXPECT_EQ(At(form, 2, 11), "F2 = Vorige parameterlijst      F3 = Standaard coordinaten");
  EXPECT_EQ(At(form, 4, 26), "F4 = Parameter bestand lezen");
}

// DOWN moves the bar to frac(cx) before ESC, so a menu that took over the highlighted entry on
// leaving would show up as other values in the form.
TEST(FormsFunctions, EscInTheFunctionMenuKeepsEverything) {
  ReplayDir dir;
  EXPECT_EQ(dir.run(std::string(kStart) + "key DOWN\nkey DOWN\nkey ENTER\nkey DOWN\nkey ESC\n"
                                          "key ENTER\nsnap form.txt\nkey ESC\n")
                .status,
            3);
  const auto form = dir.lines("form.txt");
  EXPECT_EQ(At(form, 9, 23), "Waarde voor de parameter c: -0.7");
  EXPECT_EQ(At(form, 10, 51), "1.4");
}

// Six DOWN presses pass the six built-in formulas and reach the seventh entry, the user's own. The
// help snapshot is taken before typing, so its row 11 still holds the old formula.
TEST(FormsFunctions, FormulaIsStoredUpperCaseWithoutBlanks) {
  ReplayDir dir;
  // Zelf definiëren; the help page; "x * x + c" over "x*x+c"; then the
  // overview of "Grafiek tekenen", answered with n.
  EXPECT_EQ(dir.run(std::string(kStart) + "key DOWN\nkey DOWN\nkey ENTER\n" +
                    "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n"
                    "snap help.txt\ntype \"X * x + c\"\nkey ENTER\n"
                    "key DOWN\nkey ENTER\nsnap overview.txt\nsnap overview.png\nkey n\n"
                    "snap form.txt\nkey ESC\n")
                .status,
            3);
  const auto help = dir.lines("help.txt");
  EXPECT_EQ(Row(help, 2), "  Het is nu mogelijk een formule (functie-voorschrift) te definiëren.");
  EXPECT_EQ(Row(help, 11), " x*x+c");
  EXPECT_EQ(Row(help, 21),
            "        entier(x) = [x] = het grootste getal kleiner dan of gelijk aan x");
  EXPECT_EQ(Row(help, 15), "    sin  cos  tan  asn (arcsin)  atn (arctan)");

  const auto overview = dir.lines("overview.txt");
  EXPECT_EQ(At(overview, 2, 10), "Ingevoerde gegevens voor Functietype: van R naar R.");
  // Typed as "X * x + c": the overview shows the formula without its blanks and with the capital X
  // as x.
  EXPECT_EQ(At(overview, 20, 5), "Functie  ( 1e geïtereerde): zelf definiëren: x*x+c.");
  // Only the label is compared here, since the rest of row 16 also holds the name of the diagram,
  // which the next check reads from column 33.
  EXPECT_EQ(At(overview, 16, 5).substr(0, 14), "Type grafiek: ");
  EXPECT_EQ(At(overview, 16, 33), "Stapsgewijze iteratie: Webdiagram.");
  EXPECT_EQ(At(overview, 24, 16), "Zijn de ingevoerde gegevens goed (J/n)?");
  // The user's formula makes the boundary the user's: marked in the form.
  EXPECT_EQ(At(overview, 22, 5), "* Let op: U bent nu zelf verantwoordelijk voor de grenswaarde!");
  // No menu key lies between the answer n and this snapshot, so the answer itself must have opened
  // the form.
  const auto form = dir.lines("form.txt");
  // String index 20 is screen column 21, two columns to the left of the label. The parameter test
  // below reads the same star with At at column 21.
  EXPECT_EQ(Row(form, 16).substr(20, 1), "*");
}

TEST(FormsParameters, EditingRulesOfTheForm) {
  ReplayDir dir;
  // Parameters: c stays; start value 0.5; lowest value 20000 (refused);
  // highest value -2 and lowest value 2 are turned round on closing.
  EXPECT_EQ(
      dir.run(std::string(kStart) +
              "key DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n"
              "key DOWN\ntype \"0.5\"\nkey DOWN\nkey DOWN\n"
              "type \"20000\"\nkey DOWN\nsnap refused.txt\n"
              "key UP\ntype \"2\"\nkey DEL\nkey DOWN\ntype \"-2\"\nkey ENTER\nsnap again.txt\n"
              "key DOWN\ntype \"7\"\nkey DOWN\nsnap manual.txt\nkey ESC\n"
              "key ENTER\nsnap closed.txt\nkey ESC\n")
          .status,
      3);
  const auto refused = dir.lines("refused.txt");
  EXPECT_EQ(At(refused, 10, 51), "0.5");
  // Nothing was typed in row 11. It follows the start value entered in row 10.
  EXPECT_EQ(At(refused, 11, 51), "0.5");
  // 20000 was typed here, but the field shows -2 again once the bar leaves it.
  EXPECT_EQ(At(refused, 12, 51), "-2");
  const auto again = dir.lines("again.txt");
  // While the form is open, a lowest value above the highest one is accepted as it stands: 2 and
  // -2 stay in their rows after ENTER.
  EXPECT_EQ(At(again, 12, 51), "2");
  EXPECT_EQ(At(again, 13, 51), "-2");
  // Row 23 is where the warning about the boundary appears further on. Swapped limits alone must
  // not bring it up.
  EXPECT_EQ(Row(again, 23), "");
  const auto manual = dir.lines("manual.txt");
  // Typing a boundary marks it as the user's own, with the star in front and the warning on row
  // 23. The 7 comes back with six decimals.
  EXPECT_EQ(At(manual, 16, 21), "* Grenswaarde               : 7.000000");
  EXPECT_EQ(At(manual, 23, 10), "Let op: U bent nu zelf verantwoordelijk voor de grenswaarde!");
  // ESC closes the form and leaves the menu bar on the next entry, so a single ENTER shows the
  // overview. The limits entered as 2 and -2 must now read -2 and 2.
  const auto closed = dir.lines("closed.txt");
  // The overview of "Grafiek tekenen" after closing.
  EXPECT_EQ(At(closed, 7, 33), "-2.000000");
  EXPECT_EQ(At(closed, 8, 33), "2.000000");
}

// The last two DOWN presses go from "Functie" to "Grafiek tekenen", because the bar has moved on
// after the choice of the diagram.
TEST(FormsOverview, ComplexPagesAndTheQuestion) {
  ReplayDir dir;
  // C to C; Type grafiek: the Mandelbrot set, filled; Grafiek tekenen shows
  // the overview; ESC answers no and opens the form.
  EXPECT_EQ(
      dir.run(std::string(kStart) +
              "key ENTER\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey ENTER\n"
              "snap after.txt\n"
              "key DOWN\nkey DOWN\nkey ENTER\nsnap mandel.txt\nsnap mandel.png\nkey ESC\n"
              "snap form.txt\nkey ESC\n")
          .status,
      3);
  const auto page = dir.lines("mandel.txt");
  EXPECT_EQ(At(page, 2, 10), "Ingevoerde gegevens voor Functietype: van C naar C.");
  EXPECT_EQ(At(page, 5, 5), "Reële deel startw. z      : 0.000000");
  EXPECT_EQ(At(page, 6, 5), "Imaginaire deel startw. z : 0.000000");
  EXPECT_EQ(At(page, 7, 5), "Min reële comp van waarden: -2.000000");
  EXPECT_EQ(At(page, 10, 5), "Max imag. comp van waarden: 1.437500");
  EXPECT_EQ(At(page, 11, 5), "Grenswaarde               : 2.000000");
  EXPECT_EQ(At(page, 13, 5), "Aant. iteratie-stappen    : 50");
  EXPECT_EQ(At(page, 16, 33),
            "Banendiagram voor variabele c (Mandelbrot):"); // trailing blank trimmed
  EXPECT_EQ(At(page, 17, 33), "Opgevulde verzameling.");
  // The function line follows RealDiagram in both function types.
  EXPECT_EQ(At(page, 20, 5), "Functie  ( 1e geïtereerde): x -> x  + c.");
  // The formula on row 20 starts in column 33, after a label of 28 characters from column 5. The
  // exponent on row 19 therefore starts its six blanks in the same column.
  EXPECT_EQ(At(page, 19, 33), "      2");
  const auto form = dir.lines("form.txt");
  // The form now asks for the real part of z where the real function type has its start value. It
  // shows a plain 0, while the overview writes 0.000000.
  EXPECT_EQ(At(form, 10, 23), "Reële deel startw. z      : 0");
}

} // namespace
