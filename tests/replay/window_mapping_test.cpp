// The window backend's pure parts: host keys as DOS key codes, and where
// the screen sits in the window (and back, for the mouse).
#include "platform/pc.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/view.h"

#include <gtest/gtest.h>

namespace pc::sdl {
namespace {

// Checks dos_key_for, which answers only for keys that produce no text input. If it also answered
// for printable keys, one press could arrive twice, once as a key and once as text.
TEST(WindowKeys, KeysWithoutTextGiveDosCodes) {
  struct Case {
    SDL_Keycode key;
    uint16_t mod;
    int ch, scan;
  };
  // Modifiers change the code: Tab gives character 9, but Shift+Tab gives character 0 with the
  // same scan code 15, and Shift+F1 has a scan code of its own, 84. Ctrl+C gives control character
  // 3 with the scan code of C, while Alt+X has no character and is known by scan code 45 alone.
  const Case cases[] = {
      {SDLK_RETURN, 0, 13, 28},
      {SDLK_KP_ENTER, 0, 13, 28},
      {SDLK_ESCAPE, 0, 27, 1},
      {SDLK_BACKSPACE, 0, 8, 14},
      {SDLK_TAB, 0, 9, 15},
      {SDLK_TAB, KMOD_LSHIFT, 0, 15},
      {SDLK_F1, 0, 0, SCAN_F1},
      {SDLK_F10, 0, 0, SCAN_F10},
      {SDLK_F1, KMOD_LSHIFT, 0, 84},
      {SDLK_HOME, 0, 0, SCAN_HOME},
      {SDLK_UP, 0, 0, SCAN_UP},
      {SDLK_PAGEUP, 0, 0, SCAN_PGUP},
      {SDLK_LEFT, 0, 0, SCAN_LEFT},
      {SDLK_RIGHT, 0, 0, SCAN_RIGHT},
      {SDLK_END, 0, 0, SCAN_END},
      {SDLK_DOWN, 0, 0, SCAN_DOWN},
      {SDLK_PAGEDOWN, 0, 0, SCAN_PGDN},
      {SDLK_INSERT, 0, 0, SCAN_INS},
      {SDLK_DELETE, 0, 0, SCAN_DEL},
      {SDLK_KP_8, 0, 0, SCAN_UP}, // Num Lock off
      {SDLK_c, KMOD_LCTRL, 3, 46},
      {SDLK_x, KMOD_LALT, 0, 45},
  };
  for (const Case &c : cases) {
    std::optional<DosKey> dos = dos_key_for(c.key, c.mod);
    ASSERT_TRUE(dos) << SDL_GetKeyName(c.key);
    EXPECT_EQ(dos->ch, c.ch) << SDL_GetKeyName(c.key);
    EXPECT_EQ(dos->scan, c.scan) << SDL_GetKeyName(c.key);
  }
  // Printable keys arrive as text input, as the layout types them.
  EXPECT_FALSE(dos_key_for(SDLK_a, 0));
  EXPECT_FALSE(dos_key_for(SDLK_a, KMOD_LSHIFT));
  // The same key as the SCAN_UP case in the table: with Num Lock on it types the digit 8, so it is
  // left to text input.
  EXPECT_FALSE(dos_key_for(SDLK_KP_8, KMOD_NUM));
  EXPECT_FALSE(dos_key_for(SDLK_SPACE, 0));
}

TEST(WindowView, WholeScaleWhereItFitsElseLetterboxedAtFourToThree) {
  struct Case {
    int out_w, out_h;
    ViewRect view;
  };
  // The scale is the largest whole factor that fits both ways: 1920 / 640 = 3 but 1080 / 480 = 2,
  // so 2 is used, and the borders are (1920 - 1280) / 2 = 320 and (1080 - 960) / 2 = 60. Below 640
  // by 480 no whole factor fits, so the picture shrinks: a width of 400 gives a height of 300, and
  // a height of 300 gives a width of 400.
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},       {1280, 960, {0, 0, 1280, 960}},
      {1920, 1080, {320, 60, 1280, 960}},                                 // twice, with borders
      {900, 500, {130, 10, 640, 480}},    {400, 600, {0, 150, 400, 300}}, // too small: fitted
      {600, 300, {100, 0, 400, 300}},
  };
  for (const Case &c : cases) {
    ViewRect v = view_rect(c.out_w, c.out_h);
    EXPECT_EQ(v.x, c.view.x) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(v.y, c.view.y) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(v.w, c.view.w) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(v.h, c.view.h) << c.out_w << "x" << c.out_h;
  }
}

TEST(WindowView, FillScalesByAnyFactorAtFourToThree) {
  struct Case {
    int out_w, out_h;
    ViewRect view;
  };
  // The tighter side is filled and fractions are dropped: a height of 700 gives a width of 933.3,
  // so 933, and a left border of 433 / 2 = 216. A width of 390 gives a height of 292.5, so 292.
  const Case cases[] = {
      {1920, 1080, {240, 0, 1440, 1080}},
      {1366, 700, {216, 0, 933, 700}},
      {390, 600, {0, 154, 390, 292}},
      {640, 480, {0, 0, 640, 480}},
  };
  for (const Case &c : cases) {
    ViewRect v = view_rect(c.out_w, c.out_h, Scaling::Fill);
    EXPECT_EQ(v.x, c.view.x) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(v.y, c.view.y) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(v.w, c.view.w) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(v.h, c.view.h) << c.out_w << "x" << c.out_h;
  }
}

TEST(WindowView, PointerPositionsRoundTripAndClampToTheScreen) {
  ViewRect v = view_rect(1920, 1080);
  // All three heights are stretched over the same 960 output rows, so a screen row is 4.8, about
  // 2.74 or 2 output rows high. With the uneven factors, the rounding of the two functions has to
  // agree or a row comes back one off.
  for (int height : {200, 350, 480}) {
    for (int x : {0, 1, 319, 639}) {
      for (int y : {0, 1, height / 2, height - 1}) {
        double ox, oy;
        screen_to_output(v, x, y, 640, height, &ox, &oy);
        int bx, by;
        output_to_screen(v, ox, oy, 640, height, &bx, &by);
        EXPECT_EQ(bx, x) << height;
        EXPECT_EQ(by, y) << height;
      }
    }
  }
  int x, y;
  // The view covers x from 320 and y from 60 up to 1020, so this point lies left of it and below
  // it. Each coordinate is clamped by itself, to column 0 and to the last row, 349.
  output_to_screen(v, 5, 1079, 640, 350, &x, &y); // on the borders
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 349);
}

} // namespace
} // namespace pc::sdl
