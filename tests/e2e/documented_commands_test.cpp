// The commands lessons/README.md and the manual page show, run as written in
// a scratch directory (with lessons/ beside it, as in a checkout): the
// program's own commands through quirnel-replay with the same options (the
// window cannot open in a test), quirnel-render as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "replay_harness.h"

namespace {

using replay_e2e::RunResult;
using replay_e2e::Scratch;

const std::filesystem::path kSource = QUIRNEL_SOURCE_DIR;

std::vector<std::string> Words(const std::string &line) {
  std::istringstream in(line.substr(0, line.find('#')));
  std::vector<std::string> words;
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

// The command lines of the indented code blocks of a Markdown file.
std::vector<std::vector<std::string>> MarkdownCommands(const std::filesystem::path &file) {
  std::ifstream in(file);
  std::vector<std::vector<std::string>> commands;
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("    ") && !Words(line).empty())
      commands.push_back(Words(line));
  return commands;
}

// The commands in code spans of the course ("`quirnel -fNAME.PRM`"), with
// its placeholders filled in: a lesson for NAME, LESSON, NAAM and LES, a file
// for OUT and UIT.
std::vector<std::vector<std::string>> InlineCommands(const std::filesystem::path &file) {
  std::ifstream in(file);
  std::vector<std::vector<std::string>> commands;
  for (std::string line; std::getline(in, line);) {
    for (std::size_t open = line.find("`quirnel"); open != std::string::npos;
         open = line.find("`quirnel", open + 1)) {
      const std::size_t close = line.find('`', open + 1);
      std::vector<std::string> words = Words(line.substr(open + 1, close - open - 1));
      const bool opensAFile = std::any_of(words.begin(), words.end(), [](const std::string &w) {
        return w.find(".PRM") != std::string::npos || w.ends_with(".png");
      });
      if (!opensAFile)
        continue; // a program's or an option's name, not a command
      for (std::string &word : words)
        for (const char *placeholder : {"NAAM", "NAME", "LESSON", "LES"})
          if (word.ends_with(std::string(placeholder) + ".PRM"))
            word = word.substr(0, word.size() - std::string(placeholder).size() - 4) + "LOGBIF.PRM";
      for (std::string &word : words)
        if (word == "OUT.csv" || word == "UIT.csv")
          word = "out.csv";
      commands.push_back(words);
    }
  }
  return commands;
}

// The example commands of the manual page: bold lines that start a program.
std::vector<std::vector<std::string>> ManualCommands(const std::filesystem::path &file) {
  std::ifstream in(file);
  std::vector<std::vector<std::string>> commands;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with(".B") || line.find("quirnel \\-f") == std::string::npos)
      continue;
    // Up to the closing quote, with roff's \- as a plain hyphen.
    std::string text;
    for (std::size_t at = line.find("quirnel"); at < line.size() && line[at] != '"'; ++at)
      if (!(line[at] == '\\' && at + 1 < line.size() && line[at + 1] == '-'))
        text += line[at];
    commands.push_back(Words(text));
  }
  return commands;
}

void RunAsWritten(const std::vector<std::string> &command) {
  std::string shown;
  for (const std::string &word : command)
    shown.append(word).append(1, ' ');
  SCOPED_TRACE(shown);
  Scratch dir;
  std::filesystem::create_directory_symlink(kSource / "lessons", dir.path() / "lessons");
  const std::vector<std::string> options(command.begin() + 1, command.end());
  const std::string &program = command[0];
  if (program == "./run.sh" || program == "quirnel") {
    // Start-up with these options, then the main menu.
    const RunResult run = dir.run(QUIRNEL_REPLAY, "key SPACE\nsnap menu.txt\n", {}, options);
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    EXPECT_NE(dir.read("menu.txt").find("HOOFD MENU"), std::string::npos);
  } else if (program == "build/bin/quirnel-render" || program == "quirnel-render") {
    std::vector<std::string> args = options;
    args.insert(args.begin(), "--quiet");
    const RunResult run = dir.run_args(QUIRNEL_RENDER, args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(dir.exists(options.back()) || dir.exists(options[options.size() - 2]));
  } else {
    ADD_FAILURE() << "a command of no known program";
  }
}

TEST(DocumentedCommands, TheLessonFolderReadme) {
  const auto commands = MarkdownCommands(kSource / "lessons" / "README.md");
  EXPECT_GE(commands.size(), 5u);
  for (const auto &command : commands)
    RunAsWritten(command);
}

TEST(DocumentedCommands, TheCourse) {
  const auto commands = InlineCommands(kSource / "lessons" / "COURSE.md");
  EXPECT_GE(commands.size(), 4u);
  for (const auto &command : commands)
    RunAsWritten(command);
}

TEST(DocumentedCommands, TheManualPage) {
  const auto commands = ManualCommands(kSource / "docs" / "quirnel.1");
  EXPECT_GE(commands.size(), 1u);
  for (const auto &command : commands)
    RunAsWritten(command);
}

} // namespace
