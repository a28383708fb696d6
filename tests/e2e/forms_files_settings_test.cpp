// The file menus, the settings menus and the palette editor, driven through
// the main menu in its advanced form.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "startup_replay.h"

namespace {

using e2e::At;
using e2e::ReplayDir;
using e2e::Row;

// Past the logo, switch to the advanced menus (bar ends on "Menu's").
const char kAdvanced[] = "key SPACE\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n";
// From "Menu's" (or from item 4 after a file or settings menu), into
// "Bestanden".
const char kFilesFromMenus[] = "key UP\nkey ENTER\n";
const char kFilesFromDraw[] = "key DOWN\nkey DOWN\nkey ENTER\n";

const std::vector<uint8_t> kStartPalette = {16, 0, 4,  60, 5, 61, 20, 62, 2,
                                            58, 3, 57, 59, 1, 7,  56, 63};

std::vector<uint8_t> Bytes(const std::string &text, std::size_t from, std::size_t count) {
  if (text.size() < from + count)
    return {};
  return std::vector<uint8_t>(text.begin() + from, text.begin() + from + count);
}

TEST(FormsFiles, SaveParametersAndAskBeforeOverwriting) {
  ReplayDir dir;
  // Bestanden opens on "Schrijven", the save menu on "ZSoft PCX": one down
  // to "Parameter-bestand"; the offered name is DEFAULT.PRM.
  EXPECT_EQ(dir.run(std::string(kAdvanced) + kFilesFromMenus +
                    "snap files.txt\nkey ENTER\nsnap save.txt\nkey DOWN\nkey ENTER\nsnap name.txt\n"
                    "snap name.png\nkey ENTER\nsnap back.txt\n")
                .status,
            3);
  const auto files = dir.lines("files.txt");
  EXPECT_EQ(At(files, 10, 23), "BESTANDEN - MENU:");
  EXPECT_EQ(At(files, 12, 23), "Lezen      (alleen .PRM)        >");
  const auto save = dir.lines("save.txt");
  EXPECT_EQ(At(save, 10, 23), "WEGSCHRIJF - MENU:");
  EXPECT_EQ(At(save, 15, 23), "Parameter-bestand");
  const auto name = dir.lines("name.txt");
  EXPECT_EQ(At(name, 10, 10), "Wegschrijven als Parameter (.PRM) bestand.");
  EXPECT_EQ(At(name, 13, 10), "Geef naam van het bestand:");
  EXPECT_EQ(At(name, 15, 10), "DEFAULT.PRM");
  const std::string written = dir.read("DEFAULT.PRM");
  ASSERT_EQ(written.size(), 1057u);
  EXPECT_EQ(Bytes(written, 1002, 17), kStartPalette);
  EXPECT_EQ(written.substr(802, 6), std::string("x*x+c\0", 6));

  // Again: the question; n leaves the file as it was.
  dir.write("DEFAULT.PRM", "keep");
  EXPECT_EQ(dir.run(std::string(kAdvanced) + kFilesFromMenus +
                    "key ENTER\nkey DOWN\nkey ENTER\nkey ENTER\nsnap question.txt\nkey n\n")
                .status,
            3);
  EXPECT_EQ(At(dir.lines("question.txt"), 17, 10),
            "Dit bestand bestaat al, wilt U dit overschrijven? (j/N):");
  EXPECT_EQ(dir.read("DEFAULT.PRM"), "keep");
  EXPECT_EQ(dir.run(std::string(kAdvanced) + kFilesFromMenus +
                    "key ENTER\nkey DOWN\nkey ENTER\nkey ENTER\nkey j\n")
                .status,
            3);
  EXPECT_EQ(dir.read("DEFAULT.PRM").size(), 1057u);
}

TEST(FormsFiles, FormulaIsSavedUpperCase) {
  ReplayDir dir;
  EXPECT_EQ(dir.run("key SPACE\nkey DOWN\nkey DOWN\nkey ENTER\n"
                    "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n"
                    "type \"x * x + c\"\nkey ENTER\n"
                    "key DOWN\nkey DOWN\nkey ENTER\n" +
                    std::string(kFilesFromMenus) + "key ENTER\nkey DOWN\nkey ENTER\nkey ENTER\n")
                .status,
            3);
  const std::string written = dir.read("DEFAULT.PRM");
  ASSERT_EQ(written.size(), 1057u);
  EXPECT_EQ(written.substr(802, 10), std::string("X*X+C\0", 6) + written.substr(808, 4));
  EXPECT_EQ(written[792], 6); // RealFunction: the user's formula
  EXPECT_EQ(written[800], 1); // ManualBoundary
}

TEST(FormsFiles, LoadThroughTheBrowser) {
  ReplayDir dir;
  // Save the parameters of cx(1 - x) as LES.PRM.
  EXPECT_EQ(
      dir.run("key SPACE\nkey DOWN\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n"
              "key DOWN\nkey DOWN\nkey ENTER\n" +
              std::string(kFilesFromMenus) +
              "key ENTER\nkey DOWN\nkey ENTER\n"
              "type \"LES.PRM\"\nkey DEL\nkey DEL\nkey DEL\nkey DEL\nkey ENTER\n")
          .status,
      3);
  ASSERT_EQ(dir.read("LES.PRM").size(), 1057u);
  // A fresh run loads it: Lezen, the browser lists LES.PRM; then the form.
  EXPECT_EQ(dir.run(std::string(kAdvanced) + kFilesFromMenus +
                    "key UP\nkey ENTER\nsnap browser.txt\nkey ENTER\n"
                    "key UP\nkey ENTER\nsnap form.txt\nkey ESC\n")
                .status,
            3);
  const auto browser = dir.lines("browser.txt");
  EXPECT_EQ(At(browser, 13, 34), "LES.PRM");
  const auto form = dir.lines("form.txt");
  EXPECT_EQ(At(form, 9, 23), "Waarde voor de parameter c: 3.5");
}

TEST(FormsFiles, EpsAndPcxNames) {
  ReplayDir dir;
  // Save menu from "ZSoft PCX" up twice to "EPS (Portrait)": the name
  // DEFAULT.PS with a blank is offered and written as DEFAULT.PS; the next
  // save (PCX) offers DEFAULT.PCX.
  EXPECT_EQ(dir.run(std::string(kAdvanced) + kFilesFromMenus +
                    "key ENTER\nkey UP\nkey UP\nkey ENTER\nsnap eps.txt\nkey ENTER\n" +
                    kFilesFromDraw +
                    "key ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nsnap pcx.txt\nkey ENTER\n")
                .status,
            3);
  const auto eps = dir.lines("eps.txt");
  EXPECT_EQ(At(eps, 10, 10), "Wegschrijven als PostScript (.PS) Portrait bestand.");
  EXPECT_EQ(At(eps, 15, 10), "DEFAULT.PS"); // its trailing blank shows in the PCX name below
  ASSERT_TRUE(dir.exists("DEFAULT.PS"));
  EXPECT_EQ(dir.read("DEFAULT.PS").substr(0, 20), "%!PS-Adobe-3.0 EPSF\n");
  EXPECT_EQ(At(dir.lines("pcx.txt"), 15, 10), "DEFAULT.PCX");
  EXPECT_TRUE(dir.exists("DEFAULT.PCX"));
}

TEST(FormsSettings, TogglesShowTheirState) {
  ReplayDir dir;
  // Instellingen (two up from "Menu's"), arithmetic and linking toggled;
  // Schermopmaak; Coordinaat-assen toggled off and on.
  EXPECT_EQ(dir.run(std::string(kAdvanced) +
                    "key UP\nkey UP\nkey ENTER\nsnap settings.txt\n"
                    "key DOWN\nkey ENTER\nkey DOWN\nkey ENTER\nsnap toggled.txt\n"
                    "key UP\nkey UP\nkey ENTER\nsnap layout.txt\nkey ENTER\nsnap coords.txt\n"
                    "key ENTER\nsnap off.txt\nkey ENTER\nsnap on.txt\nkey ESC\n"
                    "key DOWN\nkey ENTER\nkey DOWN\ntype \"7\"\nkey ENTER\nsnap size.txt\n"
                    "key DOWN\nsnap moved.txt\nkey ESC\nsnap back.txt\n")
                .status,
            3);
  const auto settings = dir.lines("settings.txt");
  EXPECT_EQ(At(settings, 10, 23), "INSTELLINGEN - MENU:");
  EXPECT_EQ(At(settings, 15, 23).substr(0, 33), "Integer / Floatingpoint (386+)  :");
  const std::string arithmetic = At(settings, 15, 57);
  EXPECT_TRUE(arithmetic == "INT" || arithmetic == "FLOAT") << arithmetic;
  EXPECT_EQ(At(settings, 16, 57), "AAN");
  const auto toggled = dir.lines("toggled.txt");
  EXPECT_EQ(At(toggled, 15, 57), arithmetic == "INT" ? "FLOAT" : "INT");
  EXPECT_EQ(At(toggled, 16, 57), "UIT");
  const auto layout = dir.lines("layout.txt");
  EXPECT_EQ(At(layout, 8, 23), "SCHERMOPMAAK - MENU:");
  EXPECT_EQ(At(layout, 14, 23), "Gegevensbalk          : AAN");
  const auto coords = dir.lines("coords.txt");
  EXPECT_EQ(At(coords, 10, 23), "Coordinaten               : AAN");
  EXPECT_EQ(At(coords, 11, 23), "Raster                    : UIT");
  EXPECT_EQ(At(coords, 12, 23), "Getallen bij X en Y as    : AAN");
  EXPECT_EQ(At(coords, 13, 23), "Tussen-streepjes          : UIT");
  const auto off = dir.lines("off.txt");
  EXPECT_EQ(At(off, 10, 23), "Coordinaten               : UIT");
  EXPECT_EQ(Row(off, 11), "");
  EXPECT_EQ(At(dir.lines("on.txt"), 11, 23), "Raster                    : UIT");
  const auto size = dir.lines("size.txt");
  EXPECT_EQ(At(size, 11, 23), "Grootte van de tekst      : 7");
  const auto moved = dir.lines("moved.txt");
  EXPECT_EQ(At(moved, 11, 51), "7");
  EXPECT_EQ(At(dir.lines("back.txt"), 8, 23), "SCHERMOPMAAK - MENU:");
}

// The palette editor through Instellingen > Schermopmaak > Kleuren: the
// colour fields come first, CRSR-UP wraps to "Kleuren-palet bewerken".
const char kPaletteEditor[] =
    "key UP\nkey UP\nkey ENTER\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\n"
    "snap colours.txt\nkey UP\nkey ENTER\nsnap editor.png\n";
// Back to the main menu from the colour menu, then save DEFAULT.PRM (j:
// overwrite it in later runs; in the main menu the key does nothing).
const char kBackAndSave[] = "key ESC\nkey ESC\nkey ESC\nkey DOWN\nkey DOWN\nkey ENTER\n"
                            "key ENTER\nkey DOWN\nkey ENTER\nkey ENTER\nkey j\n";

TEST(FormsPalette, KeysOfTheEditor) {
  ReplayDir dir;
  EXPECT_EQ(
      dir.run(
             std::string(kAdvanced) + kPaletteEditor +
             // Entry 1: "-" five times stops at 0. Entry 2: "+" five times
             // stops at 63. LEFT from 1 wraps to 14, RIGHT from 14 to 1; 14 gets
             // one "+". F1 on entry 5 swaps it with 4 and selects 4, which gets
             // one "+". I twice changes nothing. S writes DEFAULT.PAL; X, n.
             "type \"-----\"\nkey RIGHT\ntype \"+++++\"\nkey LEFT\nkey LEFT\nkey RIGHT\nkey LEFT\n"
             "type \"+\"\nkey RIGHT\nkey RIGHT\nkey RIGHT\nkey RIGHT\nkey RIGHT\nkey F1\n"
             "type \"+\"\ntype \"II\"\nsnap edited.png\ntype \"S\"\ntype \"X\"\nsnap question.png\n"
             "key n\nsnap after.txt\n" +
             kBackAndSave)
          .status,
      3);
  const auto colours = dir.lines("colours.txt");
  EXPECT_EQ(At(colours, 8, 23), "INSTELLEN VAN DE KLEUREN:");
  EXPECT_EQ(At(colours, 10, 23), "Raster                  : 15");
  EXPECT_EQ(At(colours, 20, 19), " 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15");
  const std::vector<uint8_t> edited = {16, 0, 0, 63, 5, 21, 61, 62, 2, 58, 3, 57, 59, 1, 7, 57, 63};
  EXPECT_EQ(Bytes(dir.read("DEFAULT.PAL"), 0, 17), edited);
  EXPECT_EQ(dir.read("DEFAULT.PAL").size(), 17u);
  EXPECT_EQ(At(dir.lines("after.txt"), 8, 23), "INSTELLEN VAN DE KLEUREN:");
  // Discarded: the saved parameters hold the start palette.
  EXPECT_EQ(Bytes(dir.read("DEFAULT.PRM"), 1002, 17), kStartPalette);

  // L reads DEFAULT.PAL back, I swaps black and white, X and ENTER keep it.
  EXPECT_EQ(dir.run(std::string(kAdvanced) + kPaletteEditor +
                    "type \"L\"\ntype \"I\"\ntype \"X\"\nkey ENTER\n" + kBackAndSave)
                .status,
            3);
  std::vector<uint8_t> kept = edited;
  std::swap(kept[1], kept[16]);
  EXPECT_EQ(Bytes(dir.read("DEFAULT.PRM"), 1002, 17), kept);

  // ESC leaves without a question and keeps nothing.
  EXPECT_EQ(
      dir.run(std::string(kAdvanced) + kPaletteEditor + "type \"+\"\nkey ESC\n" + kBackAndSave)
          .status,
      3);
  EXPECT_EQ(Bytes(dir.read("DEFAULT.PRM"), 1002, 17), kStartPalette);
}

// Entries 0 and 15 are chosen with the mouse; F1 moves the value of 15 into
// 14, F2 that of 0 into 1.
TEST(FormsPalette, FunctionKeysMoveTheEndsChosenWithTheMouse) {
  ReplayDir dir;
  EXPECT_EQ(dir.run(std::string(kAdvanced) + kPaletteEditor +
                    "mouse 405 40\ndown left\nup left\nkey F1\n"
                    "mouse 300 55\ndown left\nup left\nkey F2\ntype \"X\"\nkey ENTER\n" +
                    kBackAndSave)
                .status,
            3);
  std::vector<uint8_t> moved = kStartPalette;
  std::swap(moved[15], moved[16]);
  std::swap(moved[1], moved[2]);
  EXPECT_EQ(Bytes(dir.read("DEFAULT.PRM"), 1002, 17), moved);
}

TEST(FormsPalette, MissingPaletteFileIsReported) {
  ReplayDir dir;
  EXPECT_EQ(dir.run(std::string(kAdvanced) + kPaletteEditor +
                    "type \"L\"\nsnap failed.png\ntype \"X\"\n"
                    "key ENTER\n" +
                    kBackAndSave)
                .status,
            3);
  EXPECT_EQ(Bytes(dir.read("DEFAULT.PRM"), 1002, 17), kStartPalette);
}

} // namespace
