// The commands shown in README.md run as written: each line of its indented
// code blocks that calls a program of this build is run in order in an
// empty directory (with `build` and `lessons` in it as in the source tree)
// and must succeed. The other lines are usage summaries or commands that
// need more than this build; each of those is named here, so that a new
// example cannot go unchecked.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "replay_harness.h"

namespace {

namespace fs = std::filesystem;

// The lines of the indented code blocks (four blanks after a blank line).
std::vector<std::string> CodeLines(const fs::path &markdown) {
  std::ifstream in(markdown);
  std::vector<std::string> code;
  bool inBlock = false, afterBlank = true;
  for (std::string line; std::getline(in, line);) {
    const bool indented = line.rfind("    ", 0) == 0 && line.find_first_not_of(' ') != line.npos;
    if (indented && (inBlock || afterBlank)) {
      inBlock = true;
      code.push_back(line.substr(4));
    } else if (!line.empty()) {
      inBlock = false;
    }
    afterBlank = line.empty();
  }
  return code;
}

// Lines run elsewhere, by their beginning, and why.
struct Elsewhere {
  const char *start;
  const char *why;
};
const Elsewhere kElsewhere[] = {
    {"./run.sh", "opens a window or a web server"},
    {"./test.sh", "is the whole test run"},
    {"scripts/build-web.sh", "the browser build (test.sh)"},
    {"PUPPETEER_SKIP_DOWNLOAD=1 npm ci", "the browser tests (test.sh)"},
    {"node --test", "the browser tests (test.sh)"},
    {"cmake ", "the install (tests/install)"},
    {"build-asan/tests/fuzz/monkey", "the sanitizer build's long walk"},
    {"build-fuzz/", "the fuzz build (test.sh)"},
    {"scripts/package-deb.sh", "the Debian package (its own test)"},
    {"sudo apt install ./build/quirnel_", "installs the Debian package"},
};

TEST(ReadmeExamples, RunAsWritten) {
  const fs::path source(QUIRNEL_SOURCE_DIR);
  replay_e2e::Scratch dir;
  fs::create_directory_symlink(fs::path(QUIRNEL_BINARY_DIR), dir.path() / "build");
  fs::create_directory_symlink(source / "lessons", dir.path() / "lessons");
  int ran = 0;
  for (const std::string &line : CodeLines(source / "README.md")) {
    bool skipped = line.find(" [") != std::string::npos; // a usage summary
    for (const Elsewhere &e : kElsewhere)
      skipped = skipped || line.rfind(e.start, 0) == 0;
    if (skipped)
      continue;
    if (line.rfind("build/bin/", 0) != 0 && line.rfind("mkdir ", 0) != 0) {
      ADD_FAILURE() << "an example this test does not know: " << line;
      continue;
    }
    const replay_e2e::RunResult run = dir.run_args("/bin/sh", {"-c", line});
    EXPECT_EQ(run.status, 0) << line << "\n" << run.err;
    ++ran;
    // A picture named last on the line is there and complete.
    const std::string last = line.substr(line.find_last_of(' ') + 1);
    if (last.size() > 4 && last.substr(last.size() - 4) == ".png") {
      EXPECT_TRUE(dir.png(last).ok) << line;
    }
  }
  EXPECT_GE(ran, 4);
}

} // namespace
