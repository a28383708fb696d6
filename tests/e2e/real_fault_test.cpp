// A floating-point fault while an orbit diagram of the user's formula is
// drawn: the drawing ends before the faulting column is drawn, the message
// and "Druk op een toets..." follow, a key gives the main menu again, and
// the program goes on.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "real_support.h"
#include "startup_replay.h"

namespace {

using namespace real_e2e;

// "Functie", "Zelf defini\x89ren", the formula; then "Type grafiek", the
// orbit diagram over c, "Grafiek tekenen", J.
std::string DrawFormulaOverC(const std::string &formula) {
  return kStart + "key DOWN\nkey DOWN\nkey ENTER\n" +
         "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n" + "type \"" +
         formula + "\"\nkey ENTER\n" +
         "key UP\nkey UP\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\n" +
         "key DOWN\nkey DOWN\nkey ENTER\nkey j\n";
}

void ExpectFaultMessage(const Picture &p) {
  Canvas canvas;
  dos_puts("\nEr is een fout opgetreden tijdens het itereren ");
  dos_puts("van een functie. Waarschijnlijk een waarde die");
  dos_puts("buiten bereik is getreden.");
  dos_puts("\nDruk op een toets...");
  ExpectSameRegion(p, canvas, 0, 0, 8 * 48, 16 * 5 - 1, "fault message");
}

// Then the main menu, and the program still quits normally.
void ExpectMainMenuAfterTheKey(const e2e::ReplayDir &dir, const e2e::RunResult &run) {
  EXPECT_EQ(run.status, 0);
  const auto menu = dir.lines("menu.txt");
  EXPECT_EQ(e2e::At(menu, 8, 23), "HOOFD MENU:");
  EXPECT_EQ(e2e::At(menu, 10, 23), "Functietype: van R naar R");
}

const std::string kKeyThenQuit = "snap fault.png\nkey SPACE\nsnap menu.txt\n"
                                 "key UP\nkey ENTER\nkey j\n";

// X/0 faults at the first step of the first column: nothing is drawn.
TEST(FloatingPointFault, DivisionByZeroEndsTheDrawingAtOnce) {
  e2e::ReplayDir dir;
  const auto run = dir.run(DrawFormulaOverC("X/0") + kKeyThenQuit);
  const Picture p = Snap(dir, "fault.png");
  ASSERT_EQ(p.width, 640);
  ExpectFaultMessage(p);
  const Window w = WindowOf(-2.5, 0.5, -2, 2);
  EXPECT_EQ(CountColour(p, kGraphColor, 0, 0, kMaxX, w.B - 1), 0);
  ExpectMainMenuAfterTheKey(dir, run);
}

// LOG(0-C) is fine for c below 0 and faults at the first column of a
// positive c: the columns before it are drawn, none from it on.
TEST(FloatingPointFault, ColumnsBeforeTheFaultStayDrawn) {
  e2e::ReplayDir dir;
  const auto run = dir.run(DrawFormulaOverC("LOG(0-C)+0*X") + kKeyThenQuit);
  const Picture p = Snap(dir, "fault.png");
  ASSERT_EQ(p.width, 640);
  ExpectFaultMessage(p);

  const Window w = WindowOf(-2.5, 0.5, -2, 2);
  int first = 0;
  while (w.orbitValue(first) < 0)
    ++first;
  const double boundary = 4; // twice the window's largest |y| for a formula
  for (int k = 0; k <= w.R; ++k) {
    const double c = w.orbitValue(k);
    bool expected = false;
    int row = -1;
    if (k < first && std::fabs(std::log(-c)) <= boundary) {
      row = static_cast<int>(w.orbitRow(std::log(-c))); // skipped 50: the fixed value
      expected = row >= 0 && row < w.B && !(k <= 8 * 48 && row < 16 * 5);
    }
    for (int r = 16 * 5; r < w.B; ++r) {
      if (k >= kMaxX - 282 && k <= kMaxX - 205 && r >= w.B - 4)
        continue;
      ASSERT_EQ(p.at(k, r) == kGraphColor, expected && r == row) << "column " << k << " row " << r;
    }
  }
  ExpectMainMenuAfterTheKey(dir, run);
}

} // namespace
