// The key boxes after a complex diagram, by diagram kind, held against the
// boxes as InfoBox draws them with the exact texts.
#include <string>
#include <vector>

#include "complex_support.h"

namespace {

using namespace complex_e2e;
using replay_e2e::Scratch;

// The common form of the main box, with trailing blanks as part of the expected text. Other
// diagrams replace lines by index, mostly 4 and 5, so adding or removing a line here shifts the
// indices in the tests.
const std::vector<const char *> kMandelbrotMain = {"ENTER  - Uitvergroten               ",
                                                   "<T>    - Type diagram wijzigen      ",
                                                   "<V>    - Vorige parameters          ",
                                                   " ",
                                                   " ",
                                                   "BkSp   - Julia verzameling          ",
                                                   " ",
                                                   "<S>    - Wegschrijven bestanden     ",
                                                   "ESC    - Naar gegevens-menu         "};

// Works on its own copy of the list, so the shared constants stay as they are. Indices count from
// 0 and are not checked; only the pointers are stored, so the new texts must outlive the result,
// as literals do.
std::vector<const char *> WithLines(std::vector<const char *> lines,
                                    std::initializer_list<std::pair<int, const char *>> changes) {
  for (const auto &[index, text] : changes)
    lines[index] = text;
  return lines;
}

// Closing line of the boxes under the main box; the main box and the iteration choice word theirs
// differently.
const char *const kEsc6 = "ESC -  Vorige menu                     ";

// From a Mandelbrot picture through the c choice to a Julia picture and
// its menus, then the stepwise iteration over it.
TEST(ComplexMenus, MandelbrotJuliaAndStepwiseOverJulia) {
  Scratch dir;
  // One session, so each key depends on the box the earlier ones left open. ESC after a snapshot
  // steps back to the box before it. The ESC after chelp2 only closes the help, for the mouse and
  // ENTER that follow still choose c. After the figure box, ESC returns to the iteration choice,
  // where 2 is then answered.
  const std::string script =
      std::string(kMandelbrot) + kToMenu +
      "snap main5.png\nkey t\nsnap mandelT.png\nkey ESC\n"
      "key BS\nsnap chelp.png\nkey F1\nkey F1\nsnap chelp2.png\nkey ESC\n"
      "mouse 260 200\nkey ENTER\nsnap afterc.png\nkey q\nkey o\n" +
      kToMenu +
      "snap main4.png\nkey t\nsnap juliaT.png\nkey ESC\n"
      "key SPACE\nsnap mandelSpace.png\nkey ESC\n"
      "key BS\nsnap iteration.png\nkey 1\nsnap figure.png\nkey ESC\nkey 2\nkey p\n"
      "key ESC\n" +
      kToMenu + "snap main1julia.png\nkey ESC\nsnap text.txt\n";
  // A wrong status does not stop the test, so the comparisons below still show which box was the
  // first to differ.
  EXPECT_EQ(dir.run(QUIRNEL_REPLAY, script).status, 3);

  ExpectBox(dir.png("main5.png"), WithZoomLines(kMandelbrotMain), 37, "main box, Mandelbrot set");
  ExpectBox(dir.png("mandelT.png"),
            {"Mandelbrot:", "<O> -  Opgevuld                        ",
             "<V> -  Verdwijnsnelheids-algoritme     ", "<R> -  Randaftasting-algoritme         ",
             " ", kEsc6},
            39, "T on a Mandelbrot picture");
  const std::vector<const char *> cHelp = {"L-knop                      ",
                                           "ENTER   - Julia             ",
                                           "R-knop                      ",
                                           "I       - Inverse Julia     ",
                                           " ",
                                           "<P>     - Preview Julia     ",
                                           "ENTER   - Begin keuze v. c  ",
                                           "ESCAPE  - Naar Gegevens-menu"};
  ExpectBox(dir.png("chelp.png"), cHelp, 28, "choice of c");
  // Once the choice is under way, ENTER resumes it instead of starting it; the other lines stay
  // the same.
  ExpectBox(dir.png("chelp2.png"), WithLines(cHelp, {{6, "ENTER   - Verder met keuze c"}}), 28,
            "choice of c after F1");
  // This box has no ESC line. The snapshot comes before q is pressed; that q is passed over shows
  // in main4.png, which needs o to be taken as the method.
  ExpectBox(dir.png("afterc.png"),
            {"Julia:", "<O> -  Opgevuld                        ",
             "<V> -  Verdwijnsnelheids-algoritme     ", "<R> -  Randaftasting-algoritme         ",
             " "},
            39, "method after choosing c (q is not a method: the box comes again)");

  ExpectBox(dir.png("main4.png"),
            WithZoomLines(WithLines(kMandelbrotMain, {{4, "Spatie - Mandelbrot verzameling    "},
                                                      {5, "BkSp   - Stapsgewijze iteratie     "}})),
            37, "main box, Julia set");
  // These boxes write "algoritme" after a space, while those for T on a Mandelbrot picture and
  // after choosing c use a hyphen. The comparison is exact, so the two spellings must not be
  // merged.
  const std::vector<const char *> juliaChoice = {"Julia:",
                                                 "<O> -  Opgevuld                        ",
                                                 "<V> -  Verdwijnsnelheids algoritme     ",
                                                 "<R> -  Randaftasting algoritme         ",
                                                 "<I> -  Inverse algoritme               ",
                                                 kEsc6};
  ExpectBox(dir.png("juliaT.png"), juliaChoice, 39, "T on a Julia picture");
  ExpectBox(dir.png("mandelSpace.png"), WithLines(juliaChoice, {{0, "Mandelbrot:"}, {4, " "}}), 39,
            "Space on a Julia picture");
  ExpectBox(dir.png("iteration.png"),
            {"<1>    - Iteratie               ", "<2>    - Inverse iteratie       ",
             "ESC    - Vorige menu"},
            32, "iteration choice");
  ExpectBox(dir.png("figure.png"),
            {" ", "<P> -  Punt       <L> -  Lijn   ", "<R> -  Rechthoek  <C> -  Cirkel ", " ", " ",
             kEsc6},
            39, "start figure");
  // Over the Julia picture the stepwise box offers no zoom.
  ExpectBox(dir.png("main1julia.png"),
            WithLines(kMandelbrotMain, {{0, " "}, {5, "Spatie - Julia verzameling         "}}), 37,
            "main box, stepwise inverse iteration over a Julia picture");
  // A text snapshot has one line for each of the 25 screen rows.
  EXPECT_EQ(dir.lines("text.txt").size(), 25u) << "ESC leaves for the text-mode menus";
}

TEST(ComplexMenus, StepwiseOnItsOwnOffersZoomAndJulia) {
  Scratch dir;
  // SPACE and ESC open and close the Julia box. Then t opens the iteration choice and 1 the figure
  // box, so two ESC are needed to get back to the main box.
  EXPECT_EQ(dir.run(QUIRNEL_REPLAY, std::string(kStepwise) + "key ESC\n" + kToMenu +
                                        "snap main0.png\nkey SPACE\nsnap julia.png\nkey ESC\n"
                                        "key t\nkey 1\nkey ESC\nkey ESC\nsnap back.png\nkey ESC\n")
                .status,
            3);
  const auto main0 =
      WithZoomLines(WithLines(kMandelbrotMain, {{5, "Spatie - Julia verzameling         "}}));
  ExpectBox(dir.png("main0.png"), main0, 37, "main box, stepwise iteration");
  ExpectBox(dir.png("julia.png"),
            {"Julia:", "<O> -  Opgevuld                        ",
             "<V> -  Verdwijnsnelheids algoritme     ", "<R> -  Randaftasting algoritme         ",
             "<I> -  Inverse algoritme               ", kEsc6},
            39, "Space on a stepwise picture");
  // ESC in the figure menu, then in the iteration choice: the main box again.
  ExpectBox(dir.png("back.png"), main0, 37, "back at the main box");
}

// Space on a Mandelbrot picture leaves for the menus as ESC does.
TEST(ComplexMenus, SpaceOnMandelbrotLeaves) {
  Scratch dir;
  EXPECT_EQ(dir.run(QUIRNEL_REPLAY,
                    std::string(kMandelbrot) + kToMenu + "key SPACE\nsnap after.txt\nkey ESC\n")
                .status,
            3);
  const auto lines = dir.lines("after.txt");
  // Stops here if the snapshot is empty, because lines[0] would then read past the end.
  ASSERT_FALSE(lines.empty());
  // Searching backward from position 0 tests only the start of the line: npos means that it does
  // not begin with the mark of a graphics screen.
  EXPECT_EQ(lines[0].rfind("[graphics", 0), std::string::npos);
}

} // namespace
