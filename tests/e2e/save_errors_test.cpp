// Saving a parameter file from the file menu: a write that fails after the
// overwrite question was answered, and a name that is a link to a file not
// yet made.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "startup_replay.h"

namespace {

// Past the logo, the advanced menus, "Bestanden", "Schrijven", the
// parameter file; then the name NAME in place of DEFAULT.PRM.
std::string SaveParametersAs(const std::string &name) {
  return "key SPACE\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey UP\n"
         "key ENTER\nkey ENTER\nkey DOWN\nkey ENTER\ntype \"" +
         name +
         "\"\nkey DEL\nkey DEL\nkey DEL\nkey DEL\nkey DEL\nkey DEL\nkey DEL\nkey DEL\n"
         "key DEL\nkey DEL\nkey DEL\nkey ENTER\n";
}

// The name exists (a directory opens for reading), the answer is j, and the
// write fails: the error stands alone on the question's row.
TEST(SaveErrors, WriteErrorAfterTheOverwriteQuestionClearsItsRow) {
  e2e::ReplayDir dir;
  std::filesystem::create_directory(dir.path() / "SUB");
  const auto run = dir.run(SaveParametersAs("SUB") + "snap question.txt\nkey j\nsnap error.txt\n");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(e2e::Row(dir.lines("question.txt"), 17),
            "         Dit bestand bestaat al, wilt U dit overschrijven? (j/N):");
  const auto error = dir.lines("error.txt");
  EXPECT_EQ(e2e::Row(error, 17), "         Er is een fout opgetreden tijdens het schrijven.");
  EXPECT_EQ(e2e::Row(error, 18), "         Druk op een toets...");
}

// LINK.PRM points to NEW.PRM, which does not exist: there is no question,
// NEW.PRM is written, the link stays, and the main menu comes back.
TEST(SaveErrors, SavingThroughADanglingLinkCreatesItsTarget) {
  e2e::ReplayDir dir;
  std::filesystem::create_symlink("NEW.PRM", dir.path() / "LINK.PRM");
  const auto run = dir.run(SaveParametersAs("LINK.PRM") + "snap saved.txt\n");
  EXPECT_EQ(run.status, 3);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "LINK.PRM"));
  EXPECT_EQ(dir.read("NEW.PRM").size(), 1057u);
  EXPECT_EQ(e2e::At(dir.lines("saved.txt"), 8, 23), "HOOFD MENU:");
}

} // namespace
