// Runs the real program through quirnel-replay in a scratch directory of its
// own: the script, the files the program reads and the snapshots it takes
// all live there.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "replay_harness.h"

namespace e2e {

struct RunResult {
  int status = -1;    // exit status of quirnel-replay: the program's code, 3 script ended
  std::string output; // what the program wrote to the terminal
};

class ReplayDir : public replay_e2e::Scratch {
public:
  // Runs the program with the script and the program options; options are
  // passed in single quotes, so they must not hold one. replayOptions are
  // blank-separated options of quirnel-replay itself.
  [[nodiscard]] RunResult run(const std::string &script,
                              const std::vector<std::string> &options = {},
                              const std::string &replayOptions = "") const {
    std::vector<std::string> replayArgs = {"--timeout", "60"};
    std::istringstream words(replayOptions);
    for (std::string word; words >> word;)
      replayArgs.push_back(word);
    const replay_e2e::RunResult result = Scratch::run(QUIRNEL_REPLAY, script, replayArgs, options);
    return {result.status, result.out};
  }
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
