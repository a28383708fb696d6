// A backend for the interface tests: hands out one scripted key at each wait
// of the program, after letting the test look at the screen.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/pc.h"
#include "tests/support/test_backend.h"

namespace uitest {

using testsupport::press;

inline void press_all(std::initializer_list<int> codes) {
  for (int code : codes)
    press(code);
}

inline void press_all(const std::vector<int> &codes) {
  for (int code : codes)
    press(code);
}

class ScriptedBackend : public testsupport::QuietBackend {
public:
  std::deque<int> keys;         // delivered one per wait
  std::function<void()> onWait; // runs before each delivery
  int waits = 0;                // how often the program waited

  void wait() override {
    ++waits;
    if (onWait)
      onWait();
    if (keys.empty())
      throw std::runtime_error("the program waits for a key the test did not script");
    press(keys.front());
    keys.pop_front();
  }
};

// A fresh machine in text mode with the scripted backend attached.
class UiTest : public ::testing::Test {
protected:
  ScriptedBackend backend;

  void SetUp() override {
    pc::reset_machine();
    pc::set_backend(&backend);
  }
  // A key scripted but never asked for means the code under test returned
  // before the screen the test meant to check.
  void TearDown() override {
    EXPECT_TRUE(backend.keys.empty()) << backend.keys.size() << " scripted key(s) never used";
    pc::set_backend(nullptr);
  }

  // Text screen cell (column, row from 1): character and attribute.
  static char char_at(int col, int row) {
    return static_cast<char>(text_memory()[((row - 1) * 80 + (col - 1)) * 2]);
  }
  static int attr_at(int col, int row) {
    return text_memory()[((row - 1) * 80 + (col - 1)) * 2 + 1];
  }
  // Row (from 1) of the text screen, trailing blanks removed.
  static std::string row_text(int row) { return pc::text_lines().at(row - 1); }
};

constexpr int kBlackOnWhite = 0x70; // textbackground 15 shows as light grey
constexpr int kWhiteOnBlack = 0x0F;

} // namespace uitest
