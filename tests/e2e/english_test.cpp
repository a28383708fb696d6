// The program in English (-len): a table of scripts reaches every text
// screen and checks its snapshot: the English words where the Dutch stood, no
// word of the catalogue's Dutch column left (names and words both languages
// share excepted), nothing past the screen's 80 columns. The options -len and
// -lnl, the English -h, and the quit question answered the English way.
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/png_image.h"
#include "startup_replay.h"
#include "text/catalogue.h"

namespace {

using e2e::ReplayDir;

std::vector<std::string> WordsOf(const std::string &text) {
  std::vector<std::string> words;
  std::string word;
  for (char ch : text + ' ') {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalpha(c) || c >= 128) {
      word += static_cast<char>(std::tolower(c));
    } else {
      if (word.size() >= 4)
        words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// A catalogue text as the snapshots write it: UTF-8 for the two code page 437
// letters the texts use.
std::string Utf8(const char *text) {
  std::string out;
  for (const char *p = text; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    out += c == 0x89 ? "\xC3\xAB" : c == 0x8B ? "\xC3\xAF" : std::string(1, *p);
  }
  return out;
}

// Characters of a UTF-8 line.
std::size_t Length(const std::string &line) {
  std::size_t n = 0;
  for (char c : line)
    n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Words of the Dutch column that no English text uses.
const std::set<std::string> &DutchOnlyWords() {
  static const std::set<std::string> words = [] {
    std::set<std::string> english, dutch;
    for (const CatalogueEntry &e : Catalogue())
      for (const std::string &w : WordsOf(Utf8(e.english)))
        english.insert(w);
    for (const CatalogueEntry &e : Catalogue())
      for (const std::string &w : WordsOf(Utf8(e.dutch)))
        if (!english.contains(w))
          dutch.insert(w);
    return dutch;
  }();
  return words;
}

const std::string kStart = "key SPACE\n";
const std::string kAdvanced = "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n";

struct Screen {
  const char *name;
  std::string keys;                   // from the main menu to the screen
  std::vector<std::string> mustShow;  // English texts on it
  std::vector<std::string> options{}; // besides -len
};

const std::vector<Screen> kScreens = {
    {"main menu", "", {"MAIN MENU:", "Function type: R to R", "Draw diagram", "Menus: Standard"}},
    {"advanced main menu",
     kAdvanced,
     {"Settings", "Files", "Menus: Advanced", "Quit this program"}},
    {"diagram type menu",
     "key DOWN\nkey ENTER\n",
     {"DIAGRAM TYPE - MENU:", "Stepwise iteration", "Bifurcation diagram over c"}},
    {"kind of stepwise diagram",
     "key DOWN\nkey ENTER\nkey ENTER\n",
     {"KIND OF DIAGRAM - MENU:", "Cobweb diagram", "Time series (step diagram)"}},
    {"complex type menu",
     "key ENTER\nkey DOWN\nkey ENTER\n",
     {"Orbit diagram over z (Julia set)", "Mandelbrot set"}},
    {"start figure menu",
     "key ENTER\nkey DOWN\nkey ENTER\nkey ENTER\n",
     {"CHOOSE START FIGURE:", "Point", "Rectangle", "Circle"}},
    {"colouring menu",
     "key ENTER\nkey DOWN\nkey ENTER\nkey ENTER\nkey ENTER\n",
     {"CHOOSE COLOURING:", "Colour by starting point", "All steps the same colour"}},
    {"Julia method menu",
     "key ENTER\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\n",
     {"Filled Julia set", "Escape-time colouring", "Boundary scan", "inverse iteration"}},
    {"function menu", "key DOWN\nkey DOWN\nkey ENTER\n", {"CHOOSE FUNCTION:", "Own formula"}},
    {"formula help",
     "key DOWN\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey "
     "DOWN\nkey ENTER\n",
     {"You can now type a formula", "radians", "square root"}},
    {"parameter form",
     "key DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n",
     {"PARAMETERS - MENU:", "Value of the parameter c", "Escape boundary", "F2 = Previous"}},
    {"orbit form",
     "key DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey DOWN\nkey "
     "ENTER\n",
     {"Skipped first steps", "Number of iterations", "Lowest value of x"}},
    {"history browser from F2",
     "key DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey F2\n",
     {"Parameters entered for function type", "<D> = Draw", "Page:"}},
    {"load dialogue from F4", "key DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey F4\n", {"<Lessons>"}},
    {"overview and its question",
     "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n",
     {"Parameters entered for function type: R to R", "Diagram type:", "(Y/n)?"}},
    {"complex overview",
     "key ENTER\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n",
     {"Real part of c", "Lowest imaginary part", "Colour by"}},
    {"settings menu", kAdvanced + "key UP\nkey UP\nkey ENTER\n", {"SETTINGS - MENU:", "Link"}},
    {"screen layout menu",
     kAdvanced + "key UP\nkey UP\nkey ENTER\nkey ENTER\n",
     {"SCREEN LAYOUT - MENU:", "Data bar", "ON"}},
    {"axes settings",
     kAdvanced + "key UP\nkey UP\nkey ENTER\nkey ENTER\nkey ENTER\n",
     {"COORDINATE AXES", "Tick marks", "ON"}},
    {"stepwise settings",
     kAdvanced + "key UP\nkey UP\nkey ENTER\nkey ENTER\nkey DOWN\nkey ENTER\n",
     {"STEPWISE ITERATION", "Line width"}},
    {"colour settings",
     kAdvanced + "key UP\nkey UP\nkey ENTER\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\n",
     {"SETTING THE COLOURS:", "Edit the palette"}},
    {"files menu", kAdvanced + "key UP\nkey ENTER\n", {"FILES - MENU:", "(.PRM only)"}},
    {"save menu", kAdvanced + "key UP\nkey ENTER\nkey ENTER\n", {"SAVE - MENU:", "Parameter file"}},
    {"save dialogue",
     kAdvanced + "key UP\nkey ENTER\nkey ENTER\nkey ENTER\n",
     {"Save as", "ZSoft .PCX picture.", "Name of the file:"}},
    {"load dialogue", kAdvanced + "key UP\nkey ENTER\nkey UP\nkey ENTER\n", {"<Lessons>"}},
    {"quit question", "key UP\nkey ENTER\n", {"Quit the program? (y/N):"}},
    {"video mode menu", "", {"VIDEO CARD/MODE SELECTION:", "16 colours"}, {"-mselect"}},
    {"text logo",
     "",
     {"Iterating functions", "From C to C:", "Version 1.0", "Press a key..."},
     {"-t"}},
};

TEST(English, EveryTextScreenSpeaksEnglish) {
  for (const Screen &screen : kScreens) {
    SCOPED_TRACE(screen.name);
    ReplayDir dir;
    std::vector<std::string> options = {"-len"};
    options.insert(options.end(), screen.options.begin(), screen.options.end());
    const std::string start = screen.options.empty() ? kStart : std::string();
    const auto run = dir.run(start + screen.keys + "snap screen.txt\n", options);
    EXPECT_EQ(run.status, 3) << run.output; // the script ended with the program waiting
    const std::vector<std::string> lines = dir.lines("screen.txt");
    ASSERT_FALSE(lines.empty());
    std::string all;
    for (const std::string &line : lines) {
      EXPECT_LE(Length(line), 80u) << line;
      all += line + '\n';
    }
    for (const std::string &text : screen.mustShow)
      EXPECT_NE(all.find(text), std::string::npos) << "missing \"" << text << "\" in\n" << all;
    for (const std::string &word : WordsOf(all))
      EXPECT_FALSE(DutchOnlyWords().contains(word)) << "Dutch word \"" << word << "\" in\n" << all;
  }
}

// The check above finds Dutch where there is Dutch.
TEST(English, TheDutchWordCheckSeesDutch) {
  ReplayDir dir;
  ASSERT_EQ(dir.run(kStart + "snap screen.txt\n").status, 3);
  int dutch = 0;
  for (const std::string &line : dir.lines("screen.txt"))
    for (const std::string &word : WordsOf(line))
      dutch += DutchOnlyWords().contains(word) ? 1 : 0;
  EXPECT_GE(dutch, 8); // functietype, naar, grafiek, tekenen, ...
}

// The key boxes of the pictures in English: the box shows English (the
// snapshot differs from the Dutch one) and nothing of it reaches outside the
// box that the Dutch texts are given (every pixel that differs, above the data
// bar, lies in the box with its 6-pixel border).
TEST(English, KeyBoxesOfThePicturesKeepTheirText) {
  const std::string orbitC =
      kStart +
      "key DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\n";
  const std::string mandelbrot = kStart +
                                 "key ENTER\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey DOWN\n"
                                 "key ENTER\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\n";
  // The pictures' main boxes hold two lines more for the mouse zoom (Z and the
  // mouse line). The cobweb diagram: ESC ends the stepping, then the two ESC
  // phases.
  const std::string web = kStart + "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n";
  const std::string boxed = "YES\nkey ESC\nkey ESC\n";
  struct Case {
    const char *name;
    std::string script; // YES stands for the answer to "(J/n)" / "(Y/n)"
    int widthChars, lines;
  } cases[] = {
      {"bifurcation diagram's box", orbitC + boxed, 30, 7},
      {"zoom box", orbitC + boxed + "key ENTER\n", 33, 5},
      {"Mandelbrot set's box", mandelbrot + boxed, 37, 11},
      {"method box", mandelbrot + boxed + "key t\n", 39, 6},
      {"choice of c", mandelbrot + boxed + "key BS\n", 28, 8},
      {"cobweb diagram's box", web + boxed + "key ESC\nkey ESC\n", 30, 7},
      {"kind of stepwise diagram", web + boxed + "key ESC\nkey ESC\nkey t\n", 36, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const auto answered = [&](const char *yes) {
      std::string script = c.script;
      for (std::size_t at; (at = script.find("YES")) != std::string::npos;)
        script.replace(at, 3, std::string("key ") + yes);
      return script + "snap box.png\n";
    };
    ReplayDir english, dutch;
    ASSERT_EQ(english.run(answered("y"), {"-len"}).status, 3);
    ASSERT_EQ(dutch.run(answered("j")).status, 3);
    const replay_e2e::Image en = english.png("box.png"), nl = dutch.png("box.png");
    ASSERT_TRUE(en.ok && nl.ok);
    ASSERT_EQ(en.width, 640u);
    const int w = c.widthChars * 8, h = c.lines * 8;
    const int left = (640 - w) / 2 - 6, top = (480 - h) / 2 - 6;
    const int right = left + w + 12, bottom = top + h + 12;
    int inside = 0, outside = 0;
    for (int y = 0; y < 480 - 22; ++y)
      for (int x = 0; x < 640; ++x)
        if (en.at(x, y) != nl.at(x, y))
          ++(x >= left && x <= right && y >= top && y <= bottom ? inside : outside);
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
  }
}

// The fault message in English, then the English main menu.
TEST(English, FaultMessage) {
  const auto script = [](const char *yes) {
    return kStart + "key DOWN\nkey DOWN\nkey ENTER\n" +
           "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n" +
           "type \"X/0\"\nkey ENTER\nkey UP\nkey UP\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\n" +
           "key DOWN\nkey DOWN\nkey ENTER\nkey " + yes +
           "\nsnap fault.png\nkey SPACE\nsnap menu.txt\n";
  };
  ReplayDir english, dutch;
  ASSERT_EQ(english.run(script("y"), {"-len"}).status, 3);
  ASSERT_EQ(dutch.run(script("j")).status, 3);
  const replay_e2e::Image en = english.png("fault.png"), nl = dutch.png("fault.png");
  ASSERT_TRUE(en.ok && nl.ok);
  int differing = 0;
  for (unsigned y = 0; y < 16 * 5; ++y)
    for (unsigned x = 0; x < 8 * 48; ++x)
      differing += en.at(x, y) != nl.at(x, y);
  EXPECT_GT(differing, 100); // the four lines in English
  EXPECT_NE(english.read("menu.txt").find("MAIN MENU:"), std::string::npos);
}

// The quit question takes Y in English; N and ENTER keep the program running
// (the script then ends with the program still waiting, status 3).
TEST(English, QuitTakesYes) {
  struct Case {
    const char *answer;
    int status;
  } cases[] = {{"key y\n", 0}, {"key Y\n", 0}, {"key n\n", 3}, {"key ENTER\n", 3}, {"key j\n", 3}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    ReplayDir dir;
    const auto run =
        dir.run(kStart + "key UP\nkey ENTER\n" + c.answer + "snap after.txt\n", {"-len"});
    EXPECT_EQ(run.status, c.status);
    if (c.status == 3) {
      EXPECT_NE(dir.read("after.txt").find("MAIN MENU:"), std::string::npos);
    }
  }
}

// Rows of a snapshot below the corner message and above the data bar (whose
// texts differ by language).
std::vector<uint32_t> PictureRows(const replay_e2e::Image &image, unsigned rows) {
  std::vector<uint32_t> pixels;
  for (unsigned y = 20; y < rows && y < image.height; ++y)
    for (unsigned x = 0; x < image.width; ++x)
      pixels.push_back(image.at(x, y));
  return pixels;
}

// The letters of the Mandelbrot picture's boxes in English: T opens the
// method box, E draws the escape-time picture that V draws in Dutch; V is no
// method letter in English (any such key draws the picture again as it was,
// as an unknown letter does in Dutch); H opens the history browser (V in
// Dutch).
TEST(English, LettersOfThePictureBoxesFollowTheEnglishTexts) {
  const std::string mandelbrot = kStart +
                                 "key ENTER\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey DOWN\n"
                                 "key ENTER\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\n";
  // Drawn, the picture waits for ESC twice, then shows its key box: the
  // snapshots are taken before the second ESC, without the box.
  const std::string drawn = "key ESC\n", again = "key ESC\nkey ESC\n";
  ReplayDir dutch, english;
  ASSERT_EQ(dutch
                .run(mandelbrot + "key j\n" + again + "key t\nkey o\n" + drawn +
                     "snap filled.png\nkey ESC\nkey t\nkey v\n" + drawn + "snap escape.png\n")
                .status,
            3);
  ASSERT_EQ(english
                .run(mandelbrot + "key y\n" + again + "key t\nkey v\n" + drawn +
                         "snap same.png\nkey ESC\nkey t\nkey e\n" + drawn +
                         "snap escape.png\nkey ESC\nkey h\nsnap history.txt\n",
                     {"-len"})
                .status,
            3);
  const auto rows = [](const replay_e2e::Image &image) { return PictureRows(image, 440); };
  EXPECT_EQ(rows(english.png("same.png")), rows(dutch.png("filled.png")));
  EXPECT_EQ(rows(english.png("escape.png")), rows(dutch.png("escape.png")));
  EXPECT_NE(rows(dutch.png("escape.png")), rows(dutch.png("filled.png")));
  EXPECT_NE(english.read("history.txt").find("<D> = Draw"), std::string::npos);
}

// Files do not depend on the language: a .PRM saved in English is the one
// saved in Dutch, and each loads in the other language.
TEST(English, ParameterFilesAreTheSameInBothLanguages) {
  const std::string save =
      kStart + kAdvanced + "key UP\nkey ENTER\nkey ENTER\nkey DOWN\nkey ENTER\nkey ENTER\n";
  ReplayDir english, dutch;
  ASSERT_EQ(english.run(save, {"-len"}).status, 3);
  ASSERT_EQ(dutch.run(save).status, 3);
  const std::string bytes = english.read("DEFAULT.PRM");
  ASSERT_EQ(bytes.size(), 1057u);
  EXPECT_EQ(bytes, dutch.read("DEFAULT.PRM"));
  english.write("DUTCH.PRM", dutch.read("DEFAULT.PRM"));
  dutch.write("ENGLISH.PRM", bytes);
  EXPECT_EQ(english.run(kStart, {"-len", "-fDUTCH.PRM"}).status, 3);
  EXPECT_EQ(dutch.run(kStart, {"-fENGLISH.PRM"}).status, 3);
}

// The examples of README.md and lessons/README.md: a lesson drawn in English
// with "Draw diagram" and Y, in Dutch with "Grafiek tekenen" and J, and
// rendered in English.
TEST(English, TheDocumentedExamplesDraw) {
  const std::string lessons = std::string(QUIRNEL_SOURCE_DIR) + "/lessons/";
  const std::string draw =
      kStart + "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nsnap question.txt\n";
  struct Case {
    std::vector<std::string> options;
    const char *answer, *question;
  } cases[] = {
      {{"-len", "-f" + lessons + "LOGBIF.PRM"}, "key y\n", "(Y/n)?"},
      {{"-lnl", "-f" + lessons + "LOGBIF.PRM"}, "key j\n", "(J/n)?"},
      {{"-len", "-f" + lessons + "LOGIS28.PRM"}, "key y\n", "(Y/n)?"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.options.back());
    ReplayDir dir;
    ASSERT_EQ(dir.run(draw + c.answer + "snap picture.txt\n", c.options).status, 3);
    EXPECT_NE(dir.read("question.txt").find(c.question), std::string::npos);
    EXPECT_EQ(dir.read("picture.txt").rfind("[graphics ", 0), 0u) << dir.read("picture.txt");
  }
  replay_e2e::Scratch dir;
  EXPECT_EQ(dir.run_args(QUIRNEL_RENDER, {"--lang", "en", "--palette", "paper",
                                          lessons + "KONIJN.PRM", "worksheet.png"})
                .status,
            0);
  EXPECT_TRUE(dir.png("worksheet.png").ok);
}

// quirnel-render --lang en: the data bar and the Description in English;
// Dutch without it, whatever the locale says (the README's example).
TEST(English, RenderTakesTheLanguageFromItsOptionOnly) {
  const std::string lesson = std::string(QUIRNEL_SOURCE_DIR) + "/lessons/LOGBIF.PRM";
  replay_e2e::Scratch dir;
  ASSERT_EQ(dir.run_args(QUIRNEL_RENDER, {"--lang", "en", lesson, "en.png"}).status, 0);
  ASSERT_EQ(
      dir.run_args("/usr/bin/env", {"LANG=en_GB.UTF-8", QUIRNEL_RENDER, lesson, "nl.png"}).status,
      0);
  const auto description = [&](const std::string &name) {
    std::vector<pc::PngText> texts;
    std::string error;
    EXPECT_TRUE(pc::read_png_texts((dir.path() / name).string(), texts, error)) << error;
    for (const pc::PngText &t : texts)
      if (t.keyword == "Description")
        return t.text;
    return std::string();
  };
  EXPECT_EQ(description("en.png").rfind("Bifurcation diagram, c; f(x) = cx(1 - x)", 0), 0u)
      << description("en.png");
  EXPECT_EQ(description("nl.png").rfind("Banendiagram var. c; f(x) = cx(1 - x)", 0), 0u)
      << description("nl.png");
  const auto refused = dir.run_args(QUIRNEL_RENDER, {"--lang", "fr", lesson, "fr.png"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--lang is nl or en, not 'fr'"), std::string::npos);
}

// -len and -lnl: the last one wins; any other value after -l is an unknown
// option; the English -h lists every option, the Dutch one stays as it was.
TEST(English, LanguageOptions) {
  struct Case {
    std::vector<std::string> options;
    int status;
    const char *shows;
  } cases[] = {
      {{"-len", "-h"}, 20, "-len      = English texts"},
      {{"-h", "-len"}, 20, "-len      = English texts"}, // chosen before the others act
      {{"-lnl", "-h"}, 20, "Opties moeten in kleine letters!"},
      {{"-len", "-lnl", "-h"}, 20, "Opties moeten in kleine letters!"},
      {{"-lnl", "-len", "-h"}, 20, "Options must be in small letters!"},
      {{"-lde"}, 40, "Onbekende optie, voor meer info: -h of -?."},
      {{"-l"}, 40, "Onbekende optie"},
      {{"-len", "-lfr"}, 40, "Unknown option, for more information: -h or -?."},
      {{"-len", "-fmissing.prm"}, 30, "Could not open missing.prm"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.options.front() + " " + c.options.back());
    ReplayDir dir;
    const auto run = dir.run("key SPACE\n", c.options);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.output.find(c.shows), std::string::npos) << run.output;
  }
  ReplayDir dir;
  const std::string english = dir.run("", {"-len", "-h"}).output;
  for (const char *option :
       {"-2", "-t", "-v0", "-f<file>", "-p<file>", "-m<n>", "-mselect", "-d", "-len", "-lnl", "-h"})
    EXPECT_NE(english.find(option), std::string::npos) << option;
}

} // namespace
