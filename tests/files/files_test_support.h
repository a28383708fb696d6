// Shared helpers of the file tests: a fresh machine, a backend that hands
// out scripted keys and records the text screen at every wait, scratch
// directories and whole-file reads.
#pragma once

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/pc.h"
#include "tests/support/test_backend.h"

namespace filestest {

using testsupport::press;

// Delivers one key at each wait, after recording the text screen.
class ScriptedBackend : public testsupport::QuietBackend {
public:
  ScriptedBackend() { mouse = false; }
  std::deque<int> keys;
  std::vector<std::vector<std::string>> screens;
  std::vector<int> cursorRows; // text cursor row (from 1) at each wait

  void wait() override {
    screens.push_back(pc::text_lines());
    cursorRows.push_back(wherey());
    if (keys.empty())
      throw std::runtime_error("the program waits for a key the test did not script");
    press(keys.front());
    keys.pop_front();
  }
};

class MachineTest : public ::testing::Test {
protected:
  ScriptedBackend backend;
  void SetUp() override {
    pc::reset_machine();
    pc::set_backend(&backend);
  }
  void TearDown() override { pc::set_backend(nullptr); }
};

// A directory of its own, made the current directory while it lives.
class ScratchDir {
public:
  ScratchDir() {
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("quirnel-files-" + std::to_string(getpid()) + "-" +
             std::string(info->test_suite_name()) + "-" + info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path &path() const { return path_; }
  void touch(const std::string &name) const { std::ofstream(path_ / name) << "x"; }

private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

inline std::string ReadFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether a command-line tool can be run (for the checks with gs and
// ImageMagick, skipped without them).
inline bool HaveTool(const std::string &name) {
  return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

} // namespace filestest
