// The command line of the program: every option with its effect, message
// and exit code.
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "startup_replay.h"

namespace {

using e2e::At;
using e2e::ReplayDir;
using e2e::Row;

// Leaves the graphic logo with a key and the main menu at once: CRSR-UP
// wraps from the first item to "Einde van dit programma".
const char kLogoThenQuit[] = "key SPACE\nsnap menu.txt\nkey UP\nkey ENTER\nkey j\n";

const char kUsage[] = "\nUsage: quirnel [-2] [-v0|1] [-f<bestands-naam>] [-mselect] [-?|-h]\n"
                      "\n-2       = Voor 80286, zonder cpu-detectie"
                      "\n-t       = Tekst-logo i.p.v. Grafisch-logo"
                      "\n-f       = laad parameterset"
                      "\n-v       = directvideo aan/uit (0 = uit, 1 = aan)"
                      "\n-mselect = schermkeuze met behulp van een menu"
                      "\n-? or -h = help"
                      "\n\nOpties moeten in kleine letters!";

const char kUnknown[] = "Onbekende optie, voor meer info: -h of -?.";

// A .PRM file of 1057 bytes: the parameter block, palette and settings. Set
// from a table of offsets so that it does not depend on the program's own
// writer: complex functions, the advanced menus, the start palette.
std::string ComplexAdvancedPrm() {
  std::string bytes(1057, '\0');
  auto put16 = [&bytes](std::size_t offset, int16_t value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
  };
  auto putDouble = [&bytes](std::size_t offset, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
      bytes[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  };
  for (int rec = 0; rec < 10; ++rec) {
    const std::size_t base = 78 * rec;
    putDouble(base + 24, -2); // XMin
    putDouble(base + 32, 2);  // XMax
    putDouble(base + 40, -2); // YMin
    putDouble(base + 48, 2);  // YMax
    putDouble(base + 56, 2);  // Boundary
    put16(base + 72, 1);      // StepsPerIter (low word)
    put16(base + 76, 1);      // NthIterate
  }
  put16(780, 1); // ComplexMode: C to C
  put16(796, 3); // CurRecord of complex stepwise iteration
  put16(798, 0); // Changed: the loader sets it to 1 anyway
  std::strcpy(&bytes[802], "x*x+c");
  std::strcpy(&bytes[902], "0");
  const signed char palette[16] = {0, 4, 60, 5, 61, 20, 62, 2, 58, 3, 57, 59, 1, 7, 56, 63};
  bytes[1002] = 16;
  for (int i = 0; i < 16; ++i)
    bytes[1003 + i] = static_cast<char>(palette[i]);
  const int16_t settings[19] = {1, 1, 0, 1, 1, 0, 1, 0, 1, 4, 1, 2, 15, 4, 7, 6, 2, 15, 15};
  for (int i = 0; i < 19; ++i)
    put16(1019 + 2 * i, settings[i]); // StandardMenus (third field) 0: advanced
  return bytes;
}

struct EndingOption {
  const char *name;
  std::vector<std::string> options;
  int status;
  std::string output;
};

void PrintTo(const EndingOption &option, std::ostream *out) {
  *out << option.name;
}

class EndingOptions : public ::testing::TestWithParam<EndingOption> {};

// A message as the terminal gets it: the program ends its last line, so
// that the shell's prompt does not follow on the same line.
std::string OnTheTerminal(const std::string &message) {
  return message.empty() || message.back() == '\n' ? message : message + "\n";
}

// Options that end the program during start-up, before any window.
TEST_P(EndingOptions, PrintTheirMessageAndEndWithTheirCode) {
  const EndingOption &option = GetParam();
  ReplayDir dir;
  const e2e::RunResult result = dir.run("key ESC\n", option.options);
  EXPECT_EQ(result.status, option.status);
  EXPECT_EQ(result.output, OnTheTerminal(option.output));
}

const std::string kLongName = std::string(76, 'L') + ".PRM"; // 80 characters

INSTANTIATE_TEST_SUITE_P(
    CommandLine, EndingOptions,
    ::testing::Values(
        EndingOption{"QuestionMark", {"-?"}, 20, kUsage}, EndingOption{"Help", {"-h"}, 20, kUsage},
        EndingOption{"HelpComparesTwoCharacters", {"-help"}, 20, kUsage},
        EndingOption{"HelpAfterOtherOptions", {"-t", "-2", "-h"}, 20, kUsage},
        EndingOption{"Unknown", {"-x"}, 40, kUnknown},
        EndingOption{"UpperCase", {"-F"}, 40, kUnknown},
        EndingOption{"TwoMustStandAlone", {"-2x"}, 40, kUnknown},
        EndingOption{"NoDash", {"PARAMS.PRM"}, 40, kUnknown},
        EndingOption{"UnknownStopsBeforeHelp", {"-q", "-h"}, 40, kUnknown},
        EndingOption{"ModeNumberWithoutEntry", {"-m9"}, 4, "\nNiet bekende modus\n"},
        EndingOption{"MissingParameterFile",
                     {"-fNIETER.PRM"},
                     30,
                     "Fout opgetreden bij openen van NIETER.PRM"},
        EndingOption{
            "NameAsSeparateArgument", {"-f", "NIETER.PRM"}, 30, "Fout opgetreden bij openen van "},
        EndingOption{"MissingPaletteFile",
                     {"-pNIETER.PAL"},
                     30,
                     "Fout opgetreden bij openen van NIETER.PAL"},
        EndingOption{"TooLongParameterFileName",
                     {"-f" + kLongName},
                     30,
                     "Fout opgetreden bij openen van " + kLongName},
        EndingOption{"TooLongPaletteFileName",
                     {"-p" + kLongName},
                     30,
                     "Fout opgetreden bij openen van " + kLongName}),
    [](const ::testing::TestParamInfo<EndingOption> &info) { return info.param.name; });

// Options that let the program start: each one runs to the main menu and
// leaves through the quit dialogue with exit code 0.
TEST(CommandLine, AcceptedOptionsReachTheMainMenu) {
  const std::vector<std::vector<std::string>> accepted = {
      {}, {"-v"}, {"-v0"}, {"-v1"}, {"-v0", "-v1"}, {"-2"}, {"-m"}, {"-m6"}, {"-t", "-t"}};
  for (const auto &options : accepted) {
    std::string joined;
    for (const std::string &option : options)
      joined += option + " ";
    SCOPED_TRACE("options: " + joined);
    ReplayDir dir;
    const e2e::RunResult result = dir.run(kLogoThenQuit, options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(At(dir.lines("menu.txt"), 8, 23), "HOOFD MENU:");
  }
}

// A name of 79 characters fits the file-name buffer; one character more is
// refused as a whole even when a file with the first 79 characters exists,
// rather than loading that other file.
TEST(CommandLine, FileNameOf79CharactersLoadsOneOf80IsRefused) {
  ReplayDir dir;
  const std::string name79 = kLongName.substr(0, 79);
  dir.write(name79, ComplexAdvancedPrm());
  dir.write(kLongName, ComplexAdvancedPrm());

  const e2e::RunResult loaded = dir.run(kLogoThenQuit, {"-f" + name79});
  EXPECT_EQ(loaded.status, 0);
  EXPECT_EQ(At(dir.lines("menu.txt"), 10, 23), "Functietype: van C naar C");

  const e2e::RunResult refused = dir.run(kLogoThenQuit, {"-f" + kLongName});
  EXPECT_EQ(refused.status, 30);
  EXPECT_EQ(refused.output, OnTheTerminal("Fout opgetreden bij openen van " + kLongName));
}

// -f loads block, palette and settings: the main menu shows the file's
// function type and its advanced items, and "Laatst getekende grafiek" is
// not offered (a loaded set has not been drawn yet).
TEST(CommandLine, ParameterFileSetsTypeAndMenus) {
  ReplayDir dir;
  dir.write("COMPLEX.PRM", ComplexAdvancedPrm());
  const e2e::RunResult result = dir.run(kLogoThenQuit, {"-fCOMPLEX.PRM"});
  EXPECT_EQ(result.status, 0);
  const auto menu = dir.lines("menu.txt");
  EXPECT_EQ(At(menu, 10, 23), "Functietype: van C naar C");
  EXPECT_EQ(Row(menu, 15), "");
  EXPECT_EQ(At(menu, 16, 23), "Instellingen              >");
  EXPECT_EQ(At(menu, 17, 23), "Bestanden                 >");
  EXPECT_EQ(At(menu, 18, 23), "Menu's: Geavanceerd");
}

// -p reads only the palette: a parameter file given as palette leaves the
// function type and the menus as they start.
TEST(CommandLine, PaletteOptionReadsThePaletteAlone) {
  ReplayDir dir;
  dir.write("COMPLEX.PRM", ComplexAdvancedPrm());
  const e2e::RunResult result = dir.run(kLogoThenQuit, {"-pCOMPLEX.PRM"});
  EXPECT_EQ(result.status, 0);
  const auto menu = dir.lines("menu.txt");
  EXPECT_EQ(At(menu, 10, 23), "Functietype: van R naar R");
  EXPECT_EQ(At(menu, 18, 23), "Menu's: Standaard");
}

// Options act in the order given: of -f and -p the later one sets the
// palette of the pictures. The palette file makes colours 1 to 15 white, so
// a web diagram drawn with it shows nothing but black and white.
TEST(CommandLine, LaterOfParameterAndPaletteFileSetsThePalette) {
  ReplayDir dir;
  std::string real = ComplexAdvancedPrm();
  real[780] = 0; // R to R
  real[796] = 0; // record of the stepwise diagrams
  dir.write("REAL.PRM", real);
  dir.write("WHITE.PAL", std::string(1, '\x10') + '\0' + std::string(15, '\x3f'));
  auto colouredPixels = [&dir](const std::vector<std::string> &options) {
    EXPECT_EQ(dir.run("key SPACE\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey j\n"
                      "snap web.png\n",
                      options)
                  .status,
              3);
    const replay_e2e::Image picture = dir.png("web.png");
    EXPECT_TRUE(picture.ok);
    int coloured = 0;
    for (unsigned y = 0; y < picture.height; ++y)
      for (unsigned x = 0; x < picture.width; ++x)
        coloured += picture.at(x, y) != 0x000000 && picture.at(x, y) != 0xFFFFFF;
    return coloured;
  };
  EXPECT_EQ(colouredPixels({"-fREAL.PRM", "-pWHITE.PAL"}), 0);
  EXPECT_GT(colouredPixels({"-pWHITE.PAL", "-fREAL.PRM"}), 0);
}

// -t: the text logo with "Druk op een toets..." at column 10, row 23; a key
// goes on to the main menu.
TEST(CommandLine, TextLogo) {
  ReplayDir dir;
  const e2e::RunResult result = dir.run(
      "snap logo.txt\nsnap logo.png\nkey SPACE\nsnap menu.txt\nkey UP\nkey ENTER\nkey J\n", {"-t"});
  EXPECT_EQ(result.status, 0);
  const auto logo = dir.lines("logo.txt");
  EXPECT_EQ(At(logo, 23, 10), "Druk op een toets...");
  bool titleLine = false, versionLine = false;
  for (const std::string &line : logo) {
    titleLine |= line.find("Itereren van functies") != std::string::npos;
    versionLine |= line.find("Versie 1.0") != std::string::npos;
  }
  EXPECT_TRUE(titleLine);
  EXPECT_TRUE(versionLine);
  EXPECT_EQ(At(dir.lines("menu.txt"), 8, 23), "HOOFD MENU:");
}

// -mselect shows the video mode menu (also with more characters after
// "select"); ESC there ends the program with exit code 4.
TEST(CommandLine, ModeMenu) {
  for (const char *option : {"-mselect", "-mselectx"}) {
    SCOPED_TRACE(option);
    ReplayDir dir;
    const e2e::RunResult result = dir.run("snap modes.txt\nkey ESC\n", {option});
    EXPECT_EQ(result.status, 4);
    EXPECT_EQ(At(dir.lines("modes.txt"), 8, 23), "VIDEO-KAART/MODE SELECTIE:");
  }
}

// The logo is drawn in the mode that start-up chose: by detection (also
// for -m without a number), by the number of a mode-menu entry, or in the
// menu itself.
TEST(CommandLine, LogoScreenFollowsTheChosenMode) {
  struct ModeCase {
    std::vector<std::string> options;
    const char *keys;
    const char *screen;
  };
  const ModeCase cases[] = {
      {{}, "", "[graphics 640x480]"},
      {{"-m"}, "", "[graphics 640x480]"},
      {{"-m1"}, "", "[graphics 640x200]"},
      {{"-m6"}, "", "[graphics 640x350]"},
      {{"-m65542"}, "", "[graphics 640x350]"}, // the low 16 bits: 6
      {{"-mselect"}, "key DOWN\nkey ENTER\n", "[graphics 640x200]"},
  };
  for (const ModeCase &mode : cases) {
    SCOPED_TRACE(mode.screen);
    ReplayDir dir;
    const e2e::RunResult result =
        dir.run(std::string(mode.keys) + "snap logo.txt\nkey SPACE\nkey UP\nkey ENTER\nkey j\n",
                mode.options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(Row(dir.lines("logo.txt"), 1), mode.screen);
  }
}

} // namespace
