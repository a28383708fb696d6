// Every lesson's "Try" line in lessons/README.md and every example of
// docs/KEYS.md, played as written: the lesson drawn, then the keys of the
// line (a mouse move between two key groups, a click after them where the
// line says so), then a snapshot whose description names the screen the line
// promises.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/png_image.h"
#include "replay_harness.h"

namespace {

using replay_e2e::RunResult;
using replay_e2e::Scratch;

// Lessons and documents are read from the source tree while the test runs, so that tree must still
// be there.
const std::filesystem::path kSource = QUIRNEL_SOURCE_DIR;

// The screen each lesson's Try line leads to, by the title its snapshot
// describes.
const std::map<std::string, std::string> kPromised = {
    {"LOGIS28.PRM", "Banendiagram var. x"},
    {"LOGIS32.PRM", "Stappendiagram"},
    {"LOGIS35.PRM", "Stappendiagram"},
    {"LOGIS383.PRM", "Banendiagram var. x"},
    {"LOGIS4.PRM", "Webdiagram & stappendiagram"},
    {"LOGBIF.PRM", "Banendiagram var. x"},
    {"LOGPER3.PRM", "Banendiagram var. x"},
    {"PER5.PRM", "Banendiagram var. x"},
    {"PER7.PRM", "Banendiagram var. x"},
    {"ITER2.PRM", "Banendiagram var. x"},
    {"ITER3.PRM", "Banendiagram var. x"},
    {"INTERWEB.PRM", "Stappendiagram"},
    {"INTERMIT.PRM", "Webdiagram;"},
    {"GEVOELIG.PRM", "Webdiagram & stappendiagram"},
    {"FEIGEN.PRM", "Banendiagram var. x"},
    {"FEIGEN2.PRM", "Banendiagram var. x"},
    {"QUADBIF.PRM", "Banendiagram var. x"},
    {"TENT.PRM", "Iteratie waarden"},
    {"TENTBIF.PRM", "Banendiagram var. x"},
    {"VERDUBB.PRM", "Stappendiagram"},
    {"VERDBIF.PRM", "Banendiagram var. x"},
    {"KUBIEK.PRM", "Banendiagram var. x"},
    {"KUBIEKX.PRM", "Banendiagram var. c"},
    {"KUBBIF.PRM", "Banendiagram var. x"},
    {"MANDEL.PRM", "Banendiagram var. z (Julia)"},
    {"BOLLEN.PRM", "Banendiagram var. z (Julia)"},
    {"MINIMAN.PRM", "Banendiagram var. z (Julia)"},
    {"JULIA1.PRM", "Banendiagram var. c (Mandelbrot)"},
    {"KONIJN.PRM", "Banendiagram var. c (Mandelbrot)"},
    {"JULIAI.PRM", "Banendiagram var. z (Julia); z^2 + c; c = 0 +1i; filled set"},
    {"ZEEPAARD.PRM", "Banendiagram var. c (Mandelbrot)"},
    {"BLOEMKL.PRM", "Banendiagram var. c (Mandelbrot)"},
    {"STOF.PRM", "Banendiagram var. c (Mandelbrot)"},
    {"JULIABR.PRM", "Banendiagram var. c (Mandelbrot)"},
    {"JULIAINV.PRM", "Banendiagram var. z (Julia); z^2 + c; c = 0 +1i; escape speed"},
    {"CIRKEL.PRM", "Stapsgewijze iteratie"},
};

// Both members hold the whole line, prefix included. An empty string means the section has no such
// line.
struct TryLines {
  std::string dutch, english;
};

// "### `NAME.PRM`: ..." sections and their "Probeer:" and "Try:" lines.
std::map<std::string, TryLines> ReadTryLines() {
  // If the file cannot be opened, the loop does not run and the map stays empty. The comparison
  // with the lesson files in the first test then reports it.
  std::ifstream in(kSource / "lessons" / "README.md");
  std::map<std::string, TryLines> lessons;
  std::string lesson;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("### `")) {
      // The heading prefix is five characters long, so the name starts at index 5. With TENT.PRM
      // the closing backtick is at 13, and 13 - 5 = 8 characters are taken.
      lesson = line.substr(5, line.find('`', 5) - 5);
      // The bare lookup creates an entry with two empty strings, so a section without Try lines
      // still reaches the checks instead of going unnoticed.
      lessons[lesson];
    } else if (!lesson.empty() && line.starts_with("Probeer: ")) {
      lessons[lesson].dutch = line;
    } else if (!lesson.empty() && line.starts_with("Try: ")) {
      lessons[lesson].english = line;
    }
  }
  return lessons;
}

// Returns the texts between pairs of backticks, in order. An opening backtick without a partner
// ends the search and its text is dropped.
std::vector<std::string> CodeSpans(const std::string &line) {
  std::vector<std::string> spans;
  for (std::size_t open = line.find('`'); open != std::string::npos;) {
    const std::size_t close = line.find('`', open + 1);
    if (close == std::string::npos)
      break;
    spans.push_back(line.substr(open + 1, close - open - 1));
    // The search goes on behind the closing backtick. Starting at it would take the prose between
    // two spans for a span.
    open = line.find('`', close + 1);
  }
  return spans;
}

// Turns a span such as DOWN ENTER into one key command per word. The words go into the script
// unchanged, so the documents must spell keys as the replay does.
std::string Keys(const std::string &span) {
  std::istringstream words(span);
  std::string script;
  for (std::string key; words >> key;)
    script += "key " + key + "\n";
  return script;
}

// A failure comes back as text rather than as an assertion, so it appears in the message of the
// caller's failed comparison.
std::string Description(const std::filesystem::path &png) {
  std::vector<pc::PngText> texts;
  std::string error;
  if (!pc::read_png_texts(png.string(), texts, error))
    return "no snapshot: " + error;
  for (const pc::PngText &text : texts)
    if (text.keyword == "Description")
      return text.text;
  return "no description";
}

// The keys of a line after the lesson is drawn ("Grafiek tekenen" and J),
// then the snapshot quirnel-0001.png.
std::string ScriptFor(const std::vector<std::string> &spans, bool click) {
  std::string script = "key SPACE\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey j\n";
  // The two positions lie one pixel apart, so at least one of them is a real change wherever the
  // pointer stood before.
  const std::string move = "mouse 320 200\nmouse 321 200\n";
  // The list must not be empty. The first group of keys follows the drawing directly, and a mouse
  // move comes only before the later groups.
  script += Keys(spans[0]);
  for (std::size_t i = 1; i < spans.size(); ++i)
    script += move + Keys(spans[i]);
  if (click)
    script += move + "down left\nup left\n";
  // F12 comes last, so the snapshot shows the screen after the whole line has been played.
  return script + "key F12\n";
}

// Plays the script on the lesson; the description of the snapshot.
std::string Played(const std::string &lesson, const std::string &script) {
  // Each play gets its own Scratch, and the snapshot is looked up in its path.
  Scratch dir;
  const RunResult run = dir.run(QUIRNEL_REPLAY, script, {"--timeout", "60"}, {"-f" + lesson});
  // This check does not stop the function, so a bad status is reported with the program's output
  // and the description is still read.
  EXPECT_EQ(run.status, 3) << run.out << run.err;
  return Description(dir.path() / "quirnel-0001.png");
}

TEST(LessonTryLines, EveryLessonHasOneInBothLanguages) {
  const auto lessons = ReadTryLines();
  std::set<std::string> files;
  for (const auto &entry : std::filesystem::directory_iterator(kSource / "lessons"))
    if (entry.path().extension() == ".PRM")
      files.insert(entry.path().filename().string());
  // Three lists of names must agree: sections in the README, entries of kPromised and .PRM files.
  // A new lesson needs all three.
  std::set<std::string> described, promised;
  for (const auto &[name, lines] : lessons) {
    described.insert(name);
    EXPECT_FALSE(lines.dutch.empty()) << name;
    EXPECT_FALSE(lines.english.empty()) << name;
    // Only the prose may differ between the languages. As the keys are the same in the same order,
    // playing the English line covers both.
    EXPECT_EQ(CodeSpans(lines.dutch), CodeSpans(lines.english)) << name;
  }
  for (const auto &entry : kPromised)
    promised.insert(entry.first);
  EXPECT_EQ(described, files);
  EXPECT_EQ(promised, files);
}

TEST(LessonTryLines, ReachTheScreensTheyPromise) {
  for (const auto &[name, lines] : ReadTryLines()) {
    SCOPED_TRACE(name + ": " + lines.english);
    const std::vector<std::string> spans = CodeSpans(lines.english);
    // A failed ASSERT ends the whole test, so the lessons after this one are not played.
    ASSERT_FALSE(spans.empty());
    const auto promised = kPromised.find(name);
    ASSERT_NE(promised, kPromised.end());
    const std::string description =
        Played(name, ScriptFor(spans, lines.english.find("click") != std::string::npos));
    // Only the start is compared, so an entry must be long enough to tell screens apart. The
    // semicolon in "Webdiagram;" keeps out "Webdiagram & stappendiagram".
    EXPECT_TRUE(description.starts_with(promised->second)) << description;
  }
}

// The examples of docs/KEYS.md, in the order of its table: how the
// snapshot's description starts, and a text it must no longer hold.
struct Example {
  const char *starts;
  const char *gone;
};
// An empty second text means there is nothing to rule out. In the sixth entry the start leaves the
// value of c open, and the second text excludes 0 +0i.
const Example kKeysExamples[] = {
    {"Banendiagram var. c; f(x) = cx(1 - x); x0 = 0.5; c 2.5 .. 4", ""},
    {"Banendiagram var. x; f(x) = cx(1 - x)", ""},
    {"Banendiagram var. c; f(x) = cx(1 - x)", "c 2.5 .. 4,"}, // zoomed
    {"Webdiagram; f(x) = -cx^3 + (c + 1)x^2; c = 3.2", ""},
    {"Stappendiagram; f(x) = cx(1 - x); c = 3.5", ""},
    {"Banendiagram var. z (Julia); z^2 + c; c = ", "c = 0 +0i"},
    {"Banendiagram var. z (Julia); z^2 + c; c = -1 +0i; filled set", ""},
    {"Banendiagram var. c (Mandelbrot)", ""},
};

TEST(KeysExamples, ReachTheScreensTheyPromise) {
  std::ifstream in(kSource / "docs" / "KEYS.md");
  bool inExamples = false;
  std::size_t played = 0;
  for (std::string line; std::getline(in, line);) {
    // Each second-level heading switches the flag on or off. Deeper headings start with "###" and
    // leave it alone.
    if (line.starts_with("## "))
      inExamples = line == "## Voorbeelden / Examples";
    // Rows of the table are known by the backtick in their first cell, which passes over rows
    // without one.
    if (!inExamples || !line.starts_with("| `"))
      continue;
    SCOPED_TRACE(line);
    // | `LESSON` | keys | Dutch | English |
    const std::size_t keysFrom = line.find('|', 1), keysTo = line.find('|', keysFrom + 1);
    const std::vector<std::string> lesson = CodeSpans(line.substr(0, keysFrom));
    // Only the second cell is searched for keys and for the word click, so the descriptions in the
    // other columns cannot add a click.
    const std::string keys = line.substr(keysFrom, keysTo - keysFrom);
    ASSERT_EQ(lesson.size(), 1u);
    // Stops before the array is read past its end when the table has more rows than the array.
    ASSERT_LT(played, std::size(kKeysExamples));
    const Example &promised = kKeysExamples[played++];
    const std::string description =
        Played(lesson[0], ScriptFor(CodeSpans(keys), keys.find("click") != std::string::npos));
    EXPECT_TRUE(description.starts_with(promised.starts)) << description;
    if (*promised.gone) {
      EXPECT_EQ(description.find(promised.gone), std::string::npos) << description;
    }
  }
  // Catches the opposite case: missing rows, a renamed heading or a file that did not open leave
  // the count too low.
  EXPECT_EQ(played, std::size(kKeysExamples));
}

} // namespace
