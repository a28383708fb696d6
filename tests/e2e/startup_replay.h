// Runs the real program through quirnel-replay in a scratch directory of its
// own: the script, the files the program reads and the snapshots it takes
// all live there.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace e2e {

struct RunResult {
  int status = -1;    // exit status of quirnel-replay: the program's code, 3 script ended
  std::string output; // what the program wrote to the terminal
};

class ReplayDir {
public:
  ReplayDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quirnel-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot create a scratch directory");
    dir_ = pattern;
  }
  ~ReplayDir() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  ReplayDir(const ReplayDir &) = delete;
  ReplayDir &operator=(const ReplayDir &) = delete;

  const std::filesystem::path &path() const { return dir_; }

  void write(const std::string &name, const std::string &bytes) const {
    std::ofstream out(dir_ / name, std::ios::binary);
    out << bytes;
  }

  std::string read(const std::string &name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The lines of a .txt snapshot (25 lines, trailing blanks removed).
  std::vector<std::string> lines(const std::string &name) const {
    std::vector<std::string> result;
    std::ifstream in(dir_ / name);
    for (std::string line; std::getline(in, line);)
      result.push_back(line);
    return result;
  }

  bool exists(const std::string &name) const { return std::filesystem::exists(dir_ / name); }

  // Runs the program with the script and the program options; options are
  // passed in single quotes, so they must not hold one.
  RunResult run(const std::string &script, const std::vector<std::string> &options = {},
                const std::string &replayOptions = "") const {
    write("script.txt", script);
    std::string command = "cd '" + dir_.string() + "' && '" QUIRNEL_REPLAY "' --timeout 60 " +
                          replayOptions + " script.txt";
    if (!options.empty()) {
      command += " --";
      for (const std::string &option : options)
        command += " '" + option + "'";
    }
    command += " > output.txt 2> errors.txt";
    const int raw = std::system(command.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.output = read("output.txt");
    return result;
  }

private:
  std::filesystem::path dir_;
};

// Row (1-based, as the screen counts them) of a text snapshot; "" past the end.
inline std::string Row(const std::vector<std::string> &lines, int row) {
  return row >= 1 && row <= static_cast<int>(lines.size()) ? lines[row - 1] : std::string();
}

// Text at 1-based column col of a row, trimmed of trailing blanks.
inline std::string At(const std::vector<std::string> &lines, int row, int col) {
  std::string line = Row(lines, row);
  if (static_cast<int>(line.size()) < col)
    return std::string();
  return line.substr(col - 1);
}

} // namespace e2e
