// Helpers of the complex-diagram end-to-end tests: the program's palette,
// and in-process renderings of message boxes and one-line messages to hold
// against the snapshots of the real program.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/model/records.h"
#include "platform/backend.h"
#include "platform/pc.h"
#include "replay_harness.h"
#include "tests/support/test_backend.h"
#include "ui/message.h"

namespace complex_e2e {

using replay_e2e::Image;

// Shows the screen at the first wait, then answers it with ESC.
class CaptureBackend : public testsupport::QuietBackend {
public:
  pc::Frame frame;
  bool captured = false;
  void wait() override {
    if (!captured) {
      pc::render(frame, true);
      captured = true;
    }
    pc::push_key(27, 0);
  }
};

// The 640x480 screen with the program's palette after `draw`, or as it is
// at the first wait within `draw`.
inline pc::Frame Rendered(const std::function<void()> &draw) {
  CaptureBackend backend;
  pc::reset_machine();
  pc::set_backend(&backend);
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  Init();
  setallpalette(&Pal);
  draw();
  if (!backend.captured)
    pc::render(backend.frame, true);
  pc::set_backend(nullptr);
  return backend.frame;
}

inline uint32_t Rgb(const pc::Frame &f, int x, int y) {
  return f.rgb[f.pixels[static_cast<std::size_t>(y) * f.width + x]];
}

// The colour of colour number k under the program's palette.
inline uint32_t PaletteRgb(int k) {
  const pc::Frame f = Rendered([k] { putpixel(0, 0, k); });
  return Rgb(f, 0, 0);
}

// The snapshot shows exactly what the rendering shows in the rectangle.
inline void ExpectSameRegion(const Image &shot, const pc::Frame &expected, int x1, int y1, int x2,
                             int y2, const std::string &what) {
  ASSERT_TRUE(shot.ok) << what;
  int differing = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      differing += shot.at(x, y) != Rgb(expected, x, y);
  EXPECT_EQ(differing, 0) << what;
}

// The main box of a picture that can be zoomed: the lines of the back key
// and of the mouse after its own.
inline std::vector<const char *> WithZoomLines(std::vector<const char *> lines, bool real = false) {
  lines.push_back(real ? "<Z>      - Terug: vorige zoom" : "<Z>    - Terug: vorige zoom");
  lines.push_back("slepen of wiel: zoomen");
  return lines;
}

// The key box of `lines` as InfoBox shows it, held against the snapshot.
inline void ExpectBox(const Image &shot, const std::vector<const char *> &lines, int width,
                      const std::string &what) {
  const int count = static_cast<int>(lines.size());
  const pc::Frame box = Rendered([&] { InfoBox(lines.data(), width, count); });
  const int w = width * 8, h = count * 8;
  const int left = (640 - w) / 2, top = (480 - h) / 2;
  ExpectSameRegion(shot, box, left - 5, top - 5, left + w + 5, top + h + 5, what);
}

// A one-line message at (0, y) clearing 28 characters, held against the
// snapshot over the first `columns` columns of its band.
inline void ExpectMessage(const Image &shot, int y, const std::string &text, int columns) {
  int bandBottom = 0;
  const pc::Frame line = Rendered([&] {
    print_message(0, y, text.c_str(), 15, 28);
    const int h = textheight("A");
    bandBottom = y + y % h + h + 1;
  });
  ExpectSameRegion(shot, line, 0, y, columns - 1, std::min(bandBottom, 479), text);
}

// Pixels of one colour in a rectangle of the snapshot.
inline int CountRgb(const Image &shot, uint32_t rgb, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      n += shot.at(x, y) == rgb;
  return n;
}

// The Mandelbrot set drawn from the menus: C to C, Type grafiek, the
// Mandelbrot set, filled, Grafiek tekenen, confirmed.
constexpr const char *kMandelbrot = "key SPACE\nkey ENTER\nkey DOWN\nkey ENTER\n"
                                    "key DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey ENTER\n"
                                    "key DOWN\nkey DOWN\nkey ENTER\nkey j\n";
// The stepwise iteration of a point drawn from the menus.
constexpr const char *kStepwise = "key SPACE\nkey ENTER\nkey DOWN\nkey ENTER\n"
                                  "key ENTER\nkey ENTER\nkey ENTER\n"
                                  "key DOWN\nkey DOWN\nkey ENTER\nkey j\n";
// The two ESC presses that lead from a finished picture to its key box.
constexpr const char *kToMenu = "key ESC\nkey ESC\n";

// The default Mandelbrot and Julia window with its 4% margins, drawn above
// the data bar: plane value of a pixel.
constexpr double kXLow = -2.16, kXSpan = 4.32, kYHigh = 1.5525, kYSpan = 3.105;
constexpr int kPixRight = 639, kPixBottom = 459;
inline double PlaneX(int x) {
  return kXLow + x * kXSpan / kPixRight;
}
inline double PlaneY(int y) {
  return kYHigh - y * kYSpan / kPixBottom;
}

} // namespace complex_e2e
