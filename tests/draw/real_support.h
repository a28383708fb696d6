// Shared helpers of the real-diagram tests: a machine in 640x480 graphics
// with a backend that performs one scripted user action at each wait.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "draw/coordrecord.h"
#include "platform/backend.h"
#include "platform/pc.h"
#include "tests/support/test_backend.h"
#include "ui/input.h"

namespace realtest {

using testsupport::press;

class ScriptBackend : public testsupport::QuietBackend {
public:
  std::deque<std::function<void()>> actions; // one per wait of the program
  int tones = 0;                             // speaker switched on

  void key(int code) {
    actions.push_back([code] { press(code); });
  }
  void move(int x, int y) {
    actions.push_back([x, y] { pc::mouse_moved_to(x, y); });
  }
  void button(bool down) {
    actions.push_back([down] { pc::mouse_button(0, down); });
  }
  void idle(int turns = 1) {
    for (int i = 0; i < turns; ++i)
      actions.push_back([] {});
  }

  void wait() override {
    if (actions.empty())
      throw std::runtime_error("the program waits for input the test did not script");
    auto action = actions.front();
    actions.pop_front();
    action();
  }
  void tone(unsigned hz) override {
    if (hz)
      ++tones;
  }
};

class GraphicsTest : public ::testing::Test {
protected:
  ScriptBackend backend;

  void SetUp() override {
    pc::reset_machine();
    pc::set_backend(&backend);
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
  }
  void TearDown() override { pc::set_backend(nullptr); }
};

// Truncation toward zero as the diagrams convert plane values to pixels.
inline int trunc_px(double v) {
  return static_cast<int>(v);
}

} // namespace realtest
