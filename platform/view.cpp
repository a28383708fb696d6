/*
 * Works out where the 4:3 picture sits in an output and converts positions both ways. The two
 * converters need the rectangle from view_rect and the screen's own size in pixels.
 */
#include "platform/view.h"

#include <algorithm>
#include <cmath>

namespace pc {

namespace {
// Every mode fills a 4:3 monitor: 640 pixels across, as high as 480 square pixels.
constexpr int kBaseW = 640;
constexpr int kBaseH = 480;
} // namespace

ViewRect view_rect(int out_w, int out_h, Scaling scaling) {
  // Keeps the view's sides above 0, because output_to_screen divides by them.
  out_w = std::max(out_w, 1);
  out_h = std::max(out_h, 1);
  // 0 means no whole factor, either for Fill or because the output is under 640x480. An output of
  // 1920x1080 gets min(3, 2) = 2, so 1280x960 at (320, 60); Fill gives 1440x1080 at (240, 0).
  int scale = scaling == Scaling::Fill ? 0 : std::min(out_w / kBaseW, out_h / kBaseH);
  int w, h;
  if (scale >= 1) {
    w = kBaseW * scale;
    h = kBaseH * scale;
  } else if (out_w * kBaseH <= out_h * kBaseW) { // narrower than 4:3
    w = out_w;
    h = std::max(1, out_w * kBaseH / kBaseW);
  } else {
    h = out_h;
    w = std::max(1, out_h * kBaseW / kBaseH);
  }
  return ViewRect{(out_w - w) / 2, (out_h - h) / 2, w, h};
}

void output_to_screen(const ViewRect &view, double out_x, double out_y, int width, int height,
                      int *x, int *y) {
  double sx = std::floor((out_x - view.x) * width / view.w);
  double sy = std::floor((out_y - view.y) * height / view.h);
  *x = static_cast<int>(std::clamp(sx, 0.0, static_cast<double>(width - 1)));
  *y = static_cast<int>(std::clamp(sy, 0.0, static_cast<double>(height - 1)));
}

// Adding half a pixel avoids the edge between two pixels, so output_to_screen leads back to the
// same x and y.
void screen_to_output(const ViewRect &view, int x, int y, int width, int height, double *out_x,
                      double *out_y) {
  *out_x = view.x + (x + 0.5) * view.w / width;
  *out_y = view.y + (y + 0.5) * view.h / height;
}

} // namespace pc
