// The lesson library: the files in lessons/ are what the lesson writer
// makes; each one loads with -f and draws without an error message, and
// quirnel-render draws each one that needs no mouse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "replay_harness.h"

namespace {

using replay_e2e::RunResult;
using replay_e2e::Scratch;

const std::filesystem::path kLessons = std::filesystem::path(QUIRNEL_SOURCE_DIR) / "lessons";

std::set<std::string> LessonNames() {
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(kLessons))
    if (entry.path().extension() == ".PRM")
      names.insert(entry.path().filename().string());
  return names;
}

TEST(Lessons, AreWhatTheLessonWriterMakes) {
  Scratch dir;
  ASSERT_EQ(dir.run_args(QUIRNEL_LESSONS, {"."}).status, 0);
  std::set<std::string> written;
  for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().extension() == ".PRM")
      written.insert(entry.path().filename().string());
  EXPECT_EQ(written, LessonNames());
  EXPECT_GE(written.size(), 12u);
  for (const std::string &name : written) {
    const std::string bytes = dir.read(name);
    EXPECT_EQ(bytes.size(), 1057u) << name;
    std::ifstream in(kLessons / name, std::ios::binary);
    const std::string theirs{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(theirs, bytes) << name << " differs from what the lesson writer makes";
  }
}

// "Grafiek tekenen", J; the snapshot when the picture waits for the user.
TEST(Lessons, EachLoadsAndDrawsWithoutAnErrorMessage) {
  for (const std::string &name : LessonNames()) {
    SCOPED_TRACE(name);
    Scratch dir;
    const RunResult run = dir.run(QUIRNEL_REPLAY,
                                  "key SPACE\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n"
                                  "key j\nsnap drawn.txt\n",
                                  {"--timeout", "60"}, {"-f" + (kLessons / name).string()});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(dir.read("drawn.txt"), "[graphics 640x480]\n");
    EXPECT_EQ(run.out, "");
  }
}

std::string byPathBytes(const std::string &name) {
  std::ifstream in(kLessons / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

const char kDrawScript[] = "key SPACE\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n"
                           "key j\nsnap drawn.png\n";

// -f with a bare name that is not in the working directory: the lesson of
// that name, from the checkout when the program runs from its build and
// from share/quirnel/lessons beside an installed program.
TEST(Lessons, FoundByNameFromAnyDirectory) {
  Scratch byPath;
  ASSERT_EQ(byPath.run(QUIRNEL_REPLAY, kDrawScript, {}, {"-f" + (kLessons / "LOGBIF.PRM").string()})
                .status,
            3);
  const auto expected = byPath.png("drawn.png");
  ASSERT_TRUE(expected.ok);
  for (const std::string name : {"LOGBIF.PRM", "logbif.prm"}) {
    SCOPED_TRACE(name);
    Scratch empty;
    const RunResult run = empty.run(QUIRNEL_REPLAY, kDrawScript, {}, {"-f" + name});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(empty.png("drawn.png").rgb, expected.rgb);
  }
  // A file of that name in the working directory comes first.
  Scratch own;
  std::filesystem::copy_file(kLessons / "MANDEL.PRM", own.path() / "LOGBIF.PRM",
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(own.run(QUIRNEL_REPLAY, kDrawScript, {}, {"-fLOGBIF.PRM"}).status, 3);
  EXPECT_NE(own.png("drawn.png").rgb, expected.rgb);
  // A name that is no lesson fails as before.
  Scratch none;
  const RunResult missing = none.run(QUIRNEL_REPLAY, kDrawScript, {}, {"-fNOLESSON.PRM"});
  EXPECT_EQ(missing.status, 30);
  EXPECT_EQ(missing.out, "Fout opgetreden bij openen van NOLESSON.PRM\n"); // the line ended
}

TEST(Lessons, QuirnelRenderFindsThemByNameToo) {
  Scratch empty;
  const RunResult picture = empty.run_args(QUIRNEL_RENDER, {"--quiet", "KONIJN.PRM", "k.png"});
  EXPECT_EQ(picture.status, 0) << picture.err;
  EXPECT_TRUE(empty.png("k.png").ok);
  const RunResult data = empty.run_args(QUIRNEL_RENDER, {"--data", "d.csv", "LOGBIF.PRM"});
  EXPECT_EQ(data.status, 0) << data.err;
  EXPECT_EQ(empty.lines("d.csv").size(), 641u);
}

TEST(Lessons, FoundBesideAnInstalledProgram) {
  Scratch prefix;
  namespace fs = std::filesystem;
  fs::create_directories(prefix.path() / "bin");
  fs::create_directories(prefix.path() / "share/quirnel/lessons");
  fs::create_directories(prefix.path() / "home");
  fs::copy_file(QUIRNEL_REPLAY, prefix.path() / "bin/quirnel-replay");
  // A lesson only the installed folder has.
  fs::copy_file(kLessons / "MANDEL.PRM", prefix.path() / "share/quirnel/lessons/ONLYHERE.PRM");
  const std::string replay = (prefix.path() / "bin/quirnel-replay").string();
  const RunResult run = prefix.run(replay, kDrawScript, {}, {"-fONLYHERE.PRM"});
  EXPECT_EQ(run.status, 3) << run.out << run.err;
  EXPECT_TRUE(prefix.png("drawn.png").ok);
}

// The file menu's "Lezen" offers the lesson folder after the working
// directory's files; ".." there leads back; a lesson chosen there loads.
TEST(Lessons, TheFileMenuOffersTheLessonFolder) {
  Scratch dir;
  dir.write("OWN.PRM", byPathBytes("LOGIS4.PRM"));
  const RunResult run = dir.run(
      QUIRNEL_REPLAY, "key SPACE\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n"
                      "key UP\nkey ENTER\nkey UP\nkey ENTER\nsnap own.txt\nkey DOWN\nkey ENTER\n"
                      "snap lessons.txt\nkey ENTER\nsnap back.txt\nkey DOWN\nkey ENTER\nkey DOWN\n"
                      "key ENTER\nkey F12\n");
  EXPECT_EQ(run.status, 3) << run.err;
  const auto shown = [&](const std::string &snap) {
    std::vector<std::string> names;
    for (std::string line : dir.lines(snap)) {
      line.erase(0, line.find_first_not_of(' '));
      line.erase(line.find_last_not_of(' ') + 1);
      if (!line.empty() && line.find('|') == std::string::npos)
        names.push_back(line);
    }
    return names;
  };
  EXPECT_EQ(shown("own.txt"), (std::vector<std::string>{"OWN.PRM", "<Lessen>"}));
  const auto lessons = shown("lessons.txt");
  ASSERT_EQ(lessons.size(), 9u) << "a page of nine";
  EXPECT_EQ(lessons[0], "..");
  EXPECT_EQ(lessons[1], "BLOEMKL.PRM");
  EXPECT_EQ(shown("back.txt"), shown("own.txt"));
  // BLOEMKL.PRM loaded: the snapshot's parameters are its Julia set.
  EXPECT_NE(dir.read("quirnel-0001.png").find("c = 0.25 +0i"), std::string::npos);
}

TEST(Lessons, RenderWithoutTheProgram) {
  for (const std::string &name : LessonNames()) {
    SCOPED_TRACE(name);
    Scratch dir;
    const RunResult run =
        dir.run_args(QUIRNEL_RENDER, {"--quiet", (kLessons / name).string(), "lesson.png"});
    // The stepwise iteration of a figure needs the mouse.
    const bool stepwise = name == "CIRKEL.PRM";
    EXPECT_EQ(run.status, stepwise ? 2 : 0) << run.err;
    EXPECT_EQ(dir.png("lesson.png").ok, !stepwise);
  }
}

} // namespace
