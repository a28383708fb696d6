// Every test starts from a freshly switched-on machine without a backend.
#pragma once

#include "platform/backend.h"
#include "platform/pc.h"

#include <gtest/gtest.h>

#include <vector>

class MachineTest : public ::testing::Test {
protected:
  void SetUp() override {
    pc::set_backend(nullptr);
    pc::reset_machine();
    pc::set_mouse_attached(true);
    pc::set_graphics_adapter_present(true);
  }

  static void enter_graphics(int driver = VGA, int mode = VGAHI) {
    int d = driver, m = mode;
    initgraph(&d, &m, "");
    ASSERT_EQ(graphresult(), grOk);
  }

  // Every pixel of the screen, row by row.
  static std::vector<unsigned> screen() {
    std::vector<unsigned> pixels;
    for (int y = 0; y <= getmaxy(); ++y)
      for (int x = 0; x <= getmaxx(); ++x)
        pixels.push_back(getpixel(x, y));
    return pixels;
  }

  // A background in which every colour occurs, so that drawings over it show.
  static void paint_background() {
    for (int y = 0; y <= getmaxy(); ++y)
      for (int x = 0; x <= getmaxx(); ++x)
        putpixel(x, y, (x / 3 + y * 5) & 15);
  }
};
