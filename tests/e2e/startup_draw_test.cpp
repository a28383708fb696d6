// The start-up option -d: no logo, the current record drawn at once as
// "Grafiek tekenen" answered with J draws it, and after the picture the
// program goes on as after any drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "startup_replay.h"

namespace {

using e2e::ReplayDir;
using e2e::Row;

const std::string kLessons = (std::filesystem::path(QUIRNEL_SOURCE_DIR) / "lessons").string();

// The logo, then "Grafiek tekenen" and J in the main menu.
const char kByTheMenu[] = "key SPACE\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey j\n";
// On the picture and after it: ESC to the axes over the picture, the key
// box, then out of the picture into the parameter form, then back to the
// main menu.
const char kAfterThePicture[] = "snap picture.png\nkey ESC\nsnap axes.txt\nkey ESC\nsnap box.txt\n"
                                "key ESC\nsnap form.txt\nkey ESC\nsnap menu.txt\n";
const char *const kScreensAfter[] = {"axes.txt", "box.txt", "form.txt", "menu.txt"};

struct Session {
  int status;
  replay_e2e::Image picture;
  std::vector<std::vector<std::string>> screens;
};

Session RunSession(const std::string &script, const std::vector<std::string> &options) {
  ReplayDir dir;
  const e2e::RunResult result = dir.run(script, options);
  Session session{result.status, dir.png("picture.png"), {}};
  for (const char *name : kScreensAfter)
    session.screens.push_back(dir.lines(name));
  return session;
}

// A real orbit diagram, a Julia set and the default web diagram: the same
// picture as by the menu, and the same screens after it.
TEST(DrawAtOnce, DrawsAsTheMenuDoesAndGoesOnAsAfterIt) {
  const std::vector<std::vector<std::string>> loads = {
      {"-f" + kLessons + "/LOGBIF.PRM"}, {"-f" + kLessons + "/JULIA1.PRM"}, {}};
  for (const std::vector<std::string> &load : loads) {
    SCOPED_TRACE(load.empty() ? "defaults" : load[0]);
    const Session menu = RunSession(std::string(kByTheMenu) + kAfterThePicture, load);
    std::vector<std::string> options = load;
    options.push_back("-d");
    const Session atOnce = RunSession(kAfterThePicture, options);
    EXPECT_EQ(atOnce.status, 3);
    ASSERT_TRUE(atOnce.picture.ok);
    ASSERT_TRUE(menu.picture.ok);
    EXPECT_EQ(atOnce.picture.width, 640u);
    EXPECT_EQ(atOnce.picture.height, 480u);
    EXPECT_TRUE(atOnce.picture.rgb == menu.picture.rgb) << "the picture differs from the menu's";
    EXPECT_EQ(atOnce.screens, menu.screens);
  }
}

// -d leaves out the text logo too, and the option stands alone like -2.
TEST(DrawAtOnce, NoLogoAndNoValue) {
  ReplayDir dir;
  const e2e::RunResult drawn = dir.run("snap first.txt\n", {"-t", "-d"});
  EXPECT_EQ(drawn.status, 3);
  EXPECT_EQ(Row(dir.lines("first.txt"), 1), "[graphics 640x480]");
  const e2e::RunResult wrong = dir.run("key ESC\n", {"-dx"});
  EXPECT_EQ(wrong.status, 40);
}

} // namespace
