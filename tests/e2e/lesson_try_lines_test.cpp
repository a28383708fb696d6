// Every lesson's "Try" line in lessons/README.md, played as written: the
// lesson drawn, then the keys of the line (a mouse move between two key
// groups, a click after them where the line says so), then a snapshot whose
// description names the screen the line promises.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

struct TryLines {
  std::string dutch, english;
};

// "### `NAME.PRM`: ..." sections and their "Probeer:" and "Try:" lines.
std::map<std::string, TryLines> ReadTryLines() {
  std::ifstream in(kSource / "lessons" / "README.md");
  std::map<std::string, TryLines> lessons;
  std::string lesson;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("### `")) {
      lesson = line.substr(5, line.find('`', 5) - 5);
      lessons[lesson];
    } else if (!lesson.empty() && line.starts_with("Probeer: ")) {
      lessons[lesson].dutch = line;
    } else if (!lesson.empty() && line.starts_with("Try: ")) {
      lessons[lesson].english = line;
    }
  }
  return lessons;
}

std::vector<std::string> CodeSpans(const std::string &line) {
  std::vector<std::string> spans;
  for (std::size_t open = line.find('`'); open != std::string::npos;) {
    const std::size_t close = line.find('`', open + 1);
    if (close == std::string::npos)
      break;
    spans.push_back(line.substr(open + 1, close - open - 1));
    open = line.find('`', close + 1);
  }
  return spans;
}

std::string Keys(const std::string &span) {
  std::istringstream words(span);
  std::string script;
  for (std::string key; words >> key;)
    script += "key " + key + "\n";
  return script;
}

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

TEST(LessonTryLines, EveryLessonHasOneInBothLanguages) {
  const auto lessons = ReadTryLines();
  std::set<std::string> files;
  for (const auto &entry : std::filesystem::directory_iterator(kSource / "lessons"))
    if (entry.path().extension() == ".PRM")
      files.insert(entry.path().filename().string());
  std::set<std::string> described, promised;
  for (const auto &[name, lines] : lessons) {
    described.insert(name);
    EXPECT_FALSE(lines.dutch.empty()) << name;
    EXPECT_FALSE(lines.english.empty()) << name;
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
    ASSERT_FALSE(spans.empty());
    // The lesson drawn: "Grafiek tekenen" and J.
    std::string script = "key SPACE\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey j\n";
    const std::string move = "mouse 320 200\nmouse 321 200\n";
    script += Keys(spans[0]);
    for (std::size_t i = 1; i < spans.size(); ++i)
      script += move + Keys(spans[i]);
    if (lines.english.find("click") != std::string::npos)
      script += move + "down left\nup left\n";
    script += "key F12\n";
    Scratch dir;
    const RunResult run = dir.run(QUIRNEL_REPLAY, script, {"--timeout", "60"}, {"-f" + name});
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    const auto promised = kPromised.find(name);
    ASSERT_NE(promised, kPromised.end());
    EXPECT_TRUE(Description(dir.path() / "quirnel-0001.png").starts_with(promised->second))
        << Description(dir.path() / "quirnel-0001.png");
  }
}

} // namespace
