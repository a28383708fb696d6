// The directory browser of the load menu on fixture directories.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/files.h"
#include "files_test_support.h"
#include "ui/input.h"

namespace {

using filestest::ScratchDir;

// Scripts keys against the directory browser in a scratch directory and checks its return value,
// its path result and the names it shows. The backend records the text screen at each wait before
// it delivers a key, so screen 0 shows the first listing and screen n the effect of the first n
// keys. The browser lists the current directory, so a ScratchDir has to exist before files are
// made and Directory is called.
class DirectoryTest : public filestest::MachineTest {
protected:
  // The names of the page on a recorded screen: rows 13 to 21, column 34.
  static std::vector<std::string> page(const std::vector<std::string> &screen) {
    std::vector<std::string> names;
    for (int row = 13; row <= 21; ++row) {
      const std::string &line = screen.at(row - 1);
      // A name that reaches the end of the line has no blank after it. find then gives npos, and
      // substr takes the rest of the line.
      if (line.size() >= 34 && line[33] != ' ')
        names.push_back(line.substr(33, line.find(' ', 33) - 33));
    }
    return names;
  }

  static std::string name(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "F%02d.PRM", i);
    return text;
  }

  static std::vector<std::string> names(int from, int to) {
    std::vector<std::string> result;
    for (int i = from; i <= to; ++i)
      result.push_back(name(i));
    return result;
  }
};

TEST_F(DirectoryTest, Getdir) {
  ScratchDir dir;
  const std::string current = Getdir();
  EXPECT_EQ(current.back(), '/');
  // Appending an empty path adds the trailing slash that Getdir returns. canonical resolves links
  // in the path of the temporary directory.
  EXPECT_EQ(std::filesystem::path(current), std::filesystem::canonical(dir.path()) / "");
}

TEST_F(DirectoryTest, TwentyNamesArePagesOfNineNineAndTwo) {
  ScratchDir dir;
  // Created from last to first, so that ascending pages cannot simply follow the order of
  // creation.
  for (int i = 20; i >= 1; --i)
    dir.touch(name(i));
  dir.touch("NOTES.TXT");
  // The third PGDN finds the last page already shown and the third PGUP the first, so screens 3
  // and 6 repeat the ones before them.
  backend.keys = {KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_PGUP, KEY_PGUP, KEY_PGUP, KEY_ESC};
  std::string result = "old";
  EXPECT_EQ(Directory(result, "*.PRM"), -1);
  EXPECT_EQ(result, "");
  ASSERT_EQ(backend.screens.size(), 7u);
  const std::vector<std::vector<std::string>> expected = {
      names(1, 9),   names(10, 18), names(19, 20), names(19, 20),
      names(10, 18), names(1, 9),   names(1, 9)};
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(page(backend.screens[i]), expected[i]) << "screen " << i;
}

TEST_F(DirectoryTest, ChoosingAFileGivesItsFullPath) {
  ScratchDir dir;
  dir.touch("b.prm"); // matched without regard to case
  dir.touch("A.PRM");
  dir.touch("C.PCX");
  backend.keys = {KEY_DOWN, KEY_ENTER};
  std::string result;
  EXPECT_EQ(Directory(result, "*.PRM"), 0);
  ASSERT_FALSE(backend.screens.empty());
  EXPECT_EQ(page(backend.screens[0]), (std::vector<std::string>{"A.PRM", "b.prm"}));
  EXPECT_EQ(result, Getdir() + "b.prm");
}

TEST_F(DirectoryTest, DirectoriesLeadInAndUp) {
  ScratchDir dir;
  // A directory whose name matches the pattern, so it appears in the filtered first listing beside
  // TOP.PRM.
  std::filesystem::create_directory(dir.path() / "LES.PRM");
  dir.touch("TOP.PRM");
  const std::string deep(60, 'd'); // longer than the name field
  std::filesystem::create_directories(dir.path() / "LES.PRM" / deep);
  std::ofstream(dir.path() / "LES.PRM" / "readme") << "x";
  std::ofstream(dir.path() / "LES.PRM" / ".hidden") << "x";
  std::ofstream(dir.path() / "LES.PRM" / deep / "A.PRM") << "x";
  // Into LES.PRM (first entry), into the long directory (third entry), up
  // again with "..", into it again and choose its file.
  backend.keys = {KEY_ENTER, KEY_DOWN,  KEY_ENTER, KEY_ENTER,
                  KEY_DOWN,  KEY_ENTER, KEY_DOWN,  KEY_ENTER};
  std::string result;
  EXPECT_EQ(Directory(result, "*.PRM"), 0);
  ASSERT_GE(backend.screens.size(), 4u);
  EXPECT_EQ(page(backend.screens[0]), (std::vector<std::string>{"LES.PRM", "TOP.PRM"}));
  // All entries after changing directory, ".." first, "." and hidden never.
  EXPECT_EQ(
      page(backend.screens[1]),
      (std::vector<std::string>{"..", deep.substr(0, 47), "readme"})); // cut by the screen edge
  // Screen 3 follows ENTER, DOWN, ENTER: into LES.PRM, onto the long name, into it.
  EXPECT_EQ(page(backend.screens[3]), (std::vector<std::string>{"..", "A.PRM"}));
  const std::string expected =
      (std::filesystem::canonical(dir.path()) / "LES.PRM" / deep / "A.PRM").string();
  EXPECT_EQ(result, expected);
  EXPECT_GT(result.size(), 40u);
  // The browser leaves the process in the directory of the chosen file. ScratchDir goes back to
  // the previous one before it removes the tree.
  EXPECT_EQ(std::filesystem::canonical(std::filesystem::current_path()),
            std::filesystem::canonical(dir.path() / "LES.PRM" / deep));
}

TEST_F(DirectoryTest, NothingFound) {
  ScratchDir dir;
  dir.touch("A.PCX");
  std::string result = "old";
  // No keys are scripted, so a wait would throw: the browser must return by itself. It gives 0 as
  // for a chosen file, and only the empty result tells the two apart.
  EXPECT_EQ(Directory(result, "*.PRM"), 0);
  EXPECT_EQ(result, "");
  EXPECT_EQ(pc::text_lines().at(22).substr(33), "Geen bestanden van dit type aanwezig!");
}

} // namespace
