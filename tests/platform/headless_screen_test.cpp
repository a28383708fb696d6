// A headless screen of any size: every graphics mode takes its size, the
// library's limits follow it, and 0 x 0 gives the modes their own sizes.
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/pc.h"

namespace {

int GraphicsOn() {
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  return graphresult();
}

TEST(HeadlessScreen, GraphicsModesTakeItsSize) {
  pc::reset_machine();
  ASSERT_TRUE(pc::set_headless_screen(5000, 123));
  ASSERT_EQ(GraphicsOn(), grOk);
  EXPECT_EQ(getmaxx(), 4999);
  EXPECT_EQ(getmaxy(), 122);
  putpixel(4999, 122, 9);
  putpixel(5000, 10, 9); // off the screen
  line(0, 0, 4999, 122);
  EXPECT_EQ(getpixel(4999, 122), 15u);
  EXPECT_EQ(getpixel(2500, 61), 15u);
  pc::Frame frame;
  pc::render(frame, true);
  EXPECT_EQ(frame.width, 5000);
  EXPECT_EQ(frame.height, 123);
  EXPECT_EQ(frame.pixels.size(), 5000u * 123u);
  EXPECT_EQ(frame.pixels[122 * 5000 + 4999], 15);
  // Text mode keeps its own size; so do graphics modes after 0 x 0.
  bios_set_mode(3);
  pc::render(frame, true);
  EXPECT_EQ(frame.width, 640);
  EXPECT_EQ(frame.height, 400);
  ASSERT_TRUE(pc::set_headless_screen(0, 0));
  setgraphmode(getgraphmode());
  EXPECT_EQ(getmaxx(), 639);
  EXPECT_EQ(getmaxy(), 479);
  pc::reset_machine();
}

TEST(HeadlessScreen, SizesOutOfRangeChangeNothing) {
  pc::reset_machine();
  for (auto [w, h] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{16385, 10},
                      std::pair{10, 16385}, std::pair{-1, -1}})
    EXPECT_FALSE(pc::set_headless_screen(w, h)) << w << "x" << h;
  ASSERT_EQ(GraphicsOn(), grOk);
  EXPECT_EQ(getmaxx(), 639);
  EXPECT_TRUE(pc::set_headless_screen(16384, 1));
  pc::reset_machine();
}

} // namespace
