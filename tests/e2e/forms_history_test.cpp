// The history browser of the parameter form (F2), the form's standard
// window (F3) and load menu (F4), and the "last picture" item of the main
// menu after a drawing and an untouched or edited form.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "startup_replay.h"

namespace {

using e2e::At;
using e2e::ReplayDir;
using e2e::Row;

// From the logo: "Type grafiek", the orbit diagram over c, "Grafiek
// tekenen", J in the overview. The picture waits for ESC.
const std::string kDrawOrbitC = "key SPACE\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\n"
                                "key DOWN\nkey DOWN\nkey ENTER\nkey j\n";
// Axes, key box, leave: the main menu opens the form, the bar on row 1.
const std::string kLeavePicture = "key ESC\nkey ESC\nkey ESC\n";
// In the form on row 1: "Laagste waarde voor c" becomes -2, the form closes.
const std::string kLowestToMinus2 = "key DOWN\ntype \"-2\"\nkey DEL\nkey DEL\nkey ESC\n";
// A second picture from the main menu (bar on "Grafiek tekenen").
const std::string kDrawAgain = "key ENTER\nkey j\n";

std::string Repeat(const std::string &line, int times) {
  std::string result;
  for (int i = 0; i < times; ++i)
    result += line;
  return result;
}

// Two snapshots show the same picture (PNG files of equal pixels are equal).
bool SamePicture(const ReplayDir &dir, const std::string &a, const std::string &b) {
  const std::string first = dir.read(a);
  return !first.empty() && first == dir.read(b);
}

const char kPageKeys[] =
    "   ESC   |  ENTER  | CRSR-L  | CRSR-R  | <T> = Tekenen  |         Pagina:";

// Two pictures (lowest c -2.5, then -2), then the history from the form:
// the newest first, the cursor keys stop at pages 1 and 20, and "t" with J
// draws the older set again, which is then the newest.
TEST(FormsHistory, PagesAndDrawingATakenBackSet) {
  ReplayDir dir;
  EXPECT_EQ(
      dir.run(kDrawOrbitC + "snap first.png\n" + kLeavePicture + kLowestToMinus2 + kDrawAgain +
              "snap second.png\n" + kLeavePicture +
              "key F2\nsnap page1.txt\nsnap page1.png\nkey RIGHT\nsnap page2.txt\n"
              "key LEFT\nkey LEFT\nsnap left.txt\n" +
              Repeat("key RIGHT\n", 21) + "snap page20.txt\n" + Repeat("key LEFT\n", 18) +
              "snap back2.txt\nkey t\nsnap question.txt\nkey j\nsnap drawn.png\nsnap drawn.txt\n" +
              kLeavePicture +
              "snap form.txt\nkey F2\nsnap newest.txt\nkey RIGHT\nsnap older.txt\n"
              "key ESC\nsnap reopened.txt\nkey ESC\nsnap menu.txt\n")
          .status,
      3);
  const auto page1 = dir.lines("page1.txt");
  EXPECT_EQ(At(page1, 2, 10), "Ingevoerde gegevens voor Functietype: van R naar R.");
  EXPECT_EQ(At(page1, 7, 5), "Laagste waarde voor c     : -2.000000");
  EXPECT_EQ(At(page1, 16, 33), "Banendiagram voor variabele c");
  EXPECT_EQ(Row(page1, 24), std::string(kPageKeys) + "  1/20");
  EXPECT_EQ(At(dir.lines("page2.txt"), 7, 5), "Laagste waarde voor c     : -2.500000");
  EXPECT_EQ(Row(dir.lines("page2.txt"), 24), std::string(kPageKeys) + "  2/20");
  EXPECT_EQ(Row(dir.lines("left.txt"), 24), std::string(kPageKeys) + "  1/20");
  // The oldest pages still hold the start block: the web diagram of x^2 + c.
  const auto page20 = dir.lines("page20.txt");
  EXPECT_EQ(Row(page20, 24), std::string(kPageKeys) + " 20/20");
  EXPECT_EQ(At(page20, 4, 5), "Waarde voor de parameter c: -0.700000");
  EXPECT_EQ(At(page20, 16, 33), "Stapsgewijze iteratie: Webdiagram.");
  EXPECT_EQ(Row(dir.lines("back2.txt"), 24), std::string(kPageKeys) + "  2/20");

  const auto question = dir.lines("question.txt");
  EXPECT_EQ(At(question, 7, 5), "Laagste waarde voor c     : -2.500000");
  EXPECT_EQ(At(question, 24, 16), "Zijn de ingevoerde gegevens goed (J/n)?");
  // Drawn again: the very first picture.
  EXPECT_EQ(Row(dir.lines("drawn.txt"), 1), "[graphics 640x480]");
  EXPECT_TRUE(SamePicture(dir, "drawn.png", "first.png"));
  EXPECT_FALSE(SamePicture(dir, "second.png", "first.png"));
  // The set taken back is the current block, and the newest in the history.
  EXPECT_EQ(At(dir.lines("form.txt"), 12, 23), "Laagste waarde voor c     : -2.5");
  EXPECT_EQ(At(dir.lines("newest.txt"), 7, 5), "Laagste waarde voor c     : -2.500000");
  EXPECT_EQ(At(dir.lines("older.txt"), 7, 5), "Laagste waarde voor c     : -2.000000");
  // ESC in the history opens the form again, unchanged.
  EXPECT_EQ(At(dir.lines("reopened.txt"), 7, 23), "PARAMETER - MENU:");
  EXPECT_EQ(At(dir.lines("reopened.txt"), 12, 51), "-2.5");
  // Just drawn and nothing edited since: the last picture is offered.
  EXPECT_EQ(At(dir.lines("menu.txt"), 15, 23), "Laatst getekende grafiek  >");
}

// ENTER with J takes a set back without drawing; "T" with n opens the form
// on the history entry, and the edited set becomes current and is drawn.
TEST(FormsHistory, TakingBackWithoutDrawingAndEditingFirst) {
  ReplayDir dir;
  EXPECT_EQ(dir.run(kDrawOrbitC + "snap first.png\n" + kLeavePicture + kLowestToMinus2 +
                    kDrawAgain + kLeavePicture +
                    "key F2\nkey RIGHT\nkey ENTER\nkey j\nsnap taken.txt\nkey ESC\nsnap menu.txt\n"
                    // Parameters, the history again: page 2 holds -2.5 still.
                    "key UP\nkey ENTER\nkey F2\nkey RIGHT\nsnap page2.txt\nkey T\nkey n\n"
                    "snap entryform.txt\nkey DOWN\ntype \"0\"\nkey DEL\nkey DEL\nkey ESC\n"
                    "snap edited.png\nsnap edited.txt\n" +
                    kLeavePicture + "snap form.txt\nkey F2\nsnap newest.txt\nkey ESC\nkey ESC\n")
                .status,
            3);
  // The form keeps its row (3, where the lowest c was typed) through the
  // history and into the form on the entry.
  // Taken back, not drawn: the form shows it, and the main menu offers no
  // last picture (the set is not the one drawn last).
  const auto taken = dir.lines("taken.txt");
  EXPECT_EQ(At(taken, 7, 23), "PARAMETER - MENU:");
  EXPECT_EQ(At(taken, 12, 23), "Laagste waarde voor c     : -2.5");
  const auto menu = dir.lines("menu.txt");
  EXPECT_EQ(At(menu, 8, 23), "HOOFD MENU:");
  EXPECT_EQ(Row(menu, 15), "");
  // Nothing was drawn, so the history is as it was.
  EXPECT_EQ(At(dir.lines("page2.txt"), 7, 5), "Laagste waarde voor c     : -2.500000");

  const auto entryForm = dir.lines("entryform.txt");
  EXPECT_EQ(At(entryForm, 7, 23), "PARAMETER - MENU:");
  EXPECT_EQ(At(entryForm, 13, 23), "Hoogste waarde voor c     : 0.5");
  EXPECT_EQ(Row(dir.lines("edited.txt"), 1), "[graphics 640x480]");
  EXPECT_FALSE(SamePicture(dir, "edited.png", "first.png"));
  const auto form = dir.lines("form.txt");
  EXPECT_EQ(At(form, 12, 23), "Laagste waarde voor c     : -2.5");
  EXPECT_EQ(At(form, 13, 23), "Hoogste waarde voor c     : 0");
  const auto newest = dir.lines("newest.txt");
  EXPECT_EQ(At(newest, 8, 5), "Hoogste waarde voor c     : 0.000000");
  EXPECT_EQ(Row(newest, 24), std::string(kPageKeys) + "  1/20");
}

// F3 puts the standard window of the function back (the typed value is
// stored first), and the boundary follows it.
TEST(FormsParameters, StandardWindowWithF3) {
  ReplayDir dir;
  // Parameters of the web diagram, rows 3 and 4: -5 and 9; F3.
  EXPECT_EQ(dir.run("key SPACE\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nsnap start.txt\n"
                    "key DOWN\nkey DOWN\nkey DOWN\ntype \"-5\"\nkey DOWN\ntype \"9\"\nkey DEL\n"
                    "key DOWN\nsnap typed.txt\nkey F3\nsnap standard.txt\nkey ESC\n"
                    // The orbit over c (the form opens on row 7, where the last one was
                    // left): lowest c -2, then F3 on the row below.
                    "key UP\nkey UP\nkey UP\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey "
                    "DOWN\nkey ENTER\n"
                    "key UP\nkey UP\nkey UP\nkey UP\ntype \"-2\"\nkey DEL\nkey DEL\nkey DOWN\nsnap "
                    "orbit.txt\nkey F3\n"
                    "snap orbitstd.txt\nkey ESC\n")
                .status,
            3);
  const auto start = dir.lines("start.txt");
  const auto typed = dir.lines("typed.txt");
  EXPECT_EQ(At(typed, 12, 51), "-5");
  EXPECT_EQ(At(typed, 13, 51), "9");
  EXPECT_NE(At(typed, 16, 51), At(start, 16, 51)); // the boundary follows the window
  const auto standard = dir.lines("standard.txt");
  EXPECT_EQ(At(standard, 12, 51), At(start, 12, 51));
  EXPECT_EQ(At(standard, 13, 51), At(start, 13, 51));
  EXPECT_EQ(At(standard, 16, 51), At(start, 16, 51));
  EXPECT_EQ(At(standard, 9, 51), At(start, 9, 51)); // c is not part of the window

  EXPECT_EQ(At(dir.lines("orbit.txt"), 12, 51), "-2");
  const auto orbitStd = dir.lines("orbitstd.txt");
  EXPECT_EQ(At(orbitStd, 12, 23), "Laagste waarde voor c     : -2.5");
  EXPECT_EQ(At(orbitStd, 13, 23), "Hoogste waarde voor c     : 0.5");
}

// F4 runs the load menu from the form: the file's values show in the form at
// once, the bar stays on its row; ESC in the browser loads nothing.
TEST(FormsParameters, LoadingAFileWithF4) {
  ReplayDir dir;
  // Save the parameters of cx(1 - x) as LES.PRM through "Bestanden".
  EXPECT_EQ(
      dir.run("key SPACE\nkey DOWN\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n"
              "key DOWN\nkey DOWN\nkey ENTER\nkey UP\nkey ENTER\n"
              "key ENTER\nkey DOWN\nkey ENTER\n"
              "type \"LES.PRM\"\nkey DEL\nkey DEL\nkey DEL\nkey DEL\nkey ENTER\n")
          .status,
      3);
  ASSERT_EQ(dir.read("LES.PRM").size(), 1057u);

  EXPECT_EQ(
      dir.run("key SPACE\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey DOWN\n"
              "key F4\nsnap escape.txt\nkey ESC\nsnap kept.txt\n"
              "key F4\nsnap browser.txt\nkey ENTER\nsnap loaded.txt\nsnap loaded.png\nkey ESC\n"
              "key ENTER\nsnap overview.txt\nkey n\nkey ESC\n")
          .status,
      3);
  EXPECT_EQ(At(dir.lines("escape.txt"), 13, 34), "LES.PRM");
  const auto kept = dir.lines("kept.txt");
  EXPECT_EQ(At(kept, 9, 23), "Waarde voor de parameter c: -0.7");
  const auto browser = dir.lines("browser.txt");
  EXPECT_EQ(At(browser, 13, 34), "LES.PRM");
  const auto loaded = dir.lines("loaded.txt");
  EXPECT_EQ(At(loaded, 7, 23), "PARAMETER - MENU:");
  EXPECT_EQ(At(loaded, 9, 23), "Waarde voor de parameter c: 3.5");
  EXPECT_EQ(At(loaded, 10, 51), "0.015");
  const auto overview = dir.lines("overview.txt");
  EXPECT_EQ(At(overview, 4, 5), "Waarde voor de parameter c: 3.500000");
  EXPECT_EQ(At(overview, 20, 5), "Functie  ( 1e ge\xC3\xAFtereerde): x -> cx(1 - x).");
}

// After a drawing the main menu offers the last picture while the form is
// left untouched, passing over every row included; a value typed anew takes
// the item away.
TEST(FormsParameters, LastPictureOnlyWhileNothingChanged) {
  ReplayDir dir;
  EXPECT_EQ(dir.run(kDrawOrbitC + "snap first.png\n" + kLeavePicture +
                    "key ESC\nsnap untouched.txt\n"
                    // Parameters: every row visited.
                    "key UP\nkey ENTER\n" +
                    Repeat("key DOWN\n", 8) + "snap visited.txt\nkey ESC\nsnap passed.txt\n" +
                    // The last picture again.
                    "key DOWN\nkey ENTER\nsnap again.txt\n" + kLeavePicture +
                    // Parameters: the first start value 0.25.
                    "key UP\nkey UP\nkey ENTER\ntype \"0.25\"\nkey ESC\nsnap edited.txt\n")
                .status,
            3);
  EXPECT_EQ(At(dir.lines("untouched.txt"), 15, 23), "Laatst getekende grafiek  >");
  EXPECT_EQ(At(dir.lines("visited.txt"), 16, 23), "Grenswaarde               : 2.158312");
  EXPECT_EQ(At(dir.lines("passed.txt"), 15, 23), "Laatst getekende grafiek  >");
  EXPECT_EQ(Row(dir.lines("again.txt"), 1), "[graphics 640x480]");
  const auto edited = dir.lines("edited.txt");
  EXPECT_EQ(At(edited, 8, 23), "HOOFD MENU:");
  EXPECT_EQ(Row(edited, 15), "");
}

} // namespace
