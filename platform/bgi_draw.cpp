// Graphics library: pixels, lines, rectangles, bars, filled ellipses and the
// drawing state they use.
#include "platform/machine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using pc::detail::machine_state;
using pc::detail::plot;
using pc::detail::plot_xor;

namespace {

constexpr uint8_t kFillPatterns[12][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // empty
    {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, // solid
    {0xff, 0xff, 0x00, 0x00, 0xff, 0xff, 0x00, 0x00}, // lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // light slashes
    {0xe0, 0xc1, 0x83, 0x07, 0x0e, 0x1c, 0x38, 0x70}, // slashes
    {0xf0, 0x78, 0x3c, 0x1e, 0x0f, 0x87, 0xc3, 0xe1}, // backslashes
    {0xa5, 0xd2, 0x69, 0xb4, 0x5a, 0x2d, 0x96, 0x4b}, // light backslashes
    {0xff, 0x88, 0x88, 0x88, 0xff, 0x88, 0x88, 0x88}, // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // cross hatch
    {0xcc, 0x33, 0xcc, 0x33, 0xcc, 0x33, 0xcc, 0x33}, // interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00}, // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}, // close dots
};

// Coordinates this far off the screen are clipped before stepping along the
// line, so that a stray huge value costs no time.
constexpr int kFar = 8192;

// Clips the segment to a rectangle around the screen (Liang-Barsky); false
// when nothing of it is near the screen.
bool clip_far_segment(int &x1, int &y1, int &x2, int &y2) {
  const double lo = -4, hiX = machine_state.width + 4, hiY = machine_state.height + 4;
  double t0 = 0, t1 = 1;
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - lo, hiX - x1, y1 - lo, hiY - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0)
        return false;
    } else {
      double t = q[i] / p[i];
      if (p[i] < 0)
        t0 = std::max(t0, t);
      else
        t1 = std::min(t1, t);
    }
  }
  if (t0 > t1)
    return false;
  const double ox = x1, oy = y1;
  x1 = static_cast<int>(std::lround(ox + t0 * dx));
  y1 = static_cast<int>(std::lround(oy + t0 * dy));
  x2 = static_cast<int>(std::lround(ox + t1 * dx));
  y2 = static_cast<int>(std::lround(oy + t1 * dy));
  return true;
}

bool is_far(int v) {
  const int far = kFar + std::max(machine_state.width, machine_state.height);
  return v < -far || v > far;
}

void put(int x, int y, int color, bool xorMode) {
  if (xorMode)
    plot_xor(x, y, color);
  else
    plot(x, y, color);
}

// A square of side pixels centred on (x, y): the end of a solid line
// widened by the overlay scale, so that lines meeting there join without a
// notch.
void square_end(int x, int y, int side, int color) {
  for (int dy = -(side - 1) / 2; dy <= side / 2; ++dy)
    for (int dx = -(side - 1) / 2; dx <= side / 2; ++dx)
      plot(x + dx, y + dy, color);
}

// A line in the current colour, pattern, thickness and write mode; on a
// scaled screen its width and its pattern's dashes grow with the scale.
void draw_line(int x1, int y1, int x2, int y2) {
  if (is_far(x1) || is_far(y1) || is_far(x2) || is_far(y2)) {
    if (!clip_far_segment(x1, y1, x2, y2))
      return;
  }
  const int color = machine_state.color & 15;
  const bool xorMode = machine_state.writeMode == XOR_PUT;
  const unsigned pattern = machine_state.linePattern & 0xFFFF;
  const int scale = machine_state.overlayScale;
  const int width = (machine_state.thickness == THICK_WIDTH ? 3 : 1) * scale;
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const bool steep = -dy > dx;
  int err = dx + dy;
  int x = x1, y = y1;
  if (pattern == 0xFFFF && width == 1 && !xorMode) {
    for (;;) {
      plot(x, y, color);
      if (x == x2 && y == y2)
        break;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
    return;
  }
  // The pen reaches across the line from -(width - 1) / 2 to width / 2.
  const int near = -(width - 1) / 2, far = width / 2;
  if (scale > 1 && !xorMode && pattern == 0xFFFF) {
    square_end(x1, y1, width, color);
    square_end(x2, y2, width, color);
  }
  unsigned bit = 0;
  for (;;) {
    if (pattern >> (15 - ((bit / static_cast<unsigned>(scale)) & 15)) & 1) {
      put(x, y, color, xorMode);
      for (int d = near; d <= far; ++d)
        if (d != 0) {
          if (steep)
            put(x + d, y, color, xorMode);
          else
            put(x, y + d, color, xorMode);
        }
    }
    ++bit;
    if (x == x2 && y == y2)
      break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// Row y from x1 to x2 (x1 <= x2) in the fill pattern, copying.
void fill_span(int x1, int x2, int y) {
  if (!machine_state.graphics || y < 0 || y >= machine_state.height)
    return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, machine_state.width - 1);
  if (x1 > x2)
    return;
  const int style = machine_state.fillPattern >= 0 && machine_state.fillPattern < 12
                        ? machine_state.fillPattern
                        : SOLID_FILL;
  const uint8_t color = static_cast<uint8_t>(machine_state.fillColor & 15);
  uint8_t *row =
      machine_state.fb.data() + static_cast<size_t>(y) * static_cast<size_t>(machine_state.width);
  if (!machine_state.overlay.empty())
    std::fill(machine_state.overlay.begin() + (row - machine_state.fb.data()) + x1,
              machine_state.overlay.begin() + (row - machine_state.fb.data()) + x2 + 1,
              uint8_t{machine_state.overlayDrawing});
  if (style == SOLID_FILL) {
    std::fill(row + x1, row + x2 + 1, color);
  } else {
    const uint8_t bits = kFillPatterns[style][y & 7];
    for (int x = x1; x <= x2; ++x)
      row[x] = (bits >> (7 - (x & 7)) & 1) ? color : 0;
  }
  pc::detail::touch();
}

} // namespace

void putpixel(int x, int y, int color) {
  plot(x, y, color);
}

unsigned getpixel(int x, int y) {
  if (!machine_state.graphics ||
      static_cast<unsigned>(x) >= static_cast<unsigned>(machine_state.width) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(machine_state.height))
    return 0;
  return machine_state.fb[static_cast<size_t>(y) * static_cast<size_t>(machine_state.width) +
                          static_cast<size_t>(x)];
}

void line(int x1, int y1, int x2, int y2) {
  draw_line(x1, y1, x2, y2);
}

void rectangle(int left, int top, int right, int bottom) {
  if (left > right)
    std::swap(left, right);
  if (top > bottom)
    std::swap(top, bottom);
  if (machine_state.thickness == THICK_WIDTH || left == right || top == bottom) {
    // Degenerate rectangles are one line; thick ones are four lines.
    if (left == right || top == bottom) {
      draw_line(left, top, right, bottom);
      return;
    }
    draw_line(left, top, right, top);
    draw_line(right, top, right, bottom);
    draw_line(right, bottom, left, bottom);
    draw_line(left, bottom, left, top);
    return;
  }
  // Every pixel of the outline once, so that an exclusive-or rectangle drawn
  // twice leaves no trace, corners included.
  draw_line(left, top, right, top);
  draw_line(left, bottom, right, bottom);
  if (bottom - top >= 2) {
    draw_line(left, top + 1, left, bottom - 1);
    draw_line(right, top + 1, right, bottom - 1);
  }
}

void bar(int left, int top, int right, int bottom) {
  if (left > right)
    std::swap(left, right);
  if (top > bottom)
    std::swap(top, bottom);
  top = std::max(top, 0);
  bottom = std::min(bottom, machine_state.height - 1);
  for (int y = top; y <= bottom; ++y)
    fill_span(left, right, y);
}

void fillellipse(int x, int y, int xradius, int yradius) {
  xradius = std::abs(xradius);
  yradius = std::abs(yradius);
  if (xradius > machine_state.width * 4 || yradius > machine_state.width * 4)
    return;
  // Half width of each row of the ellipse.
  std::vector<int> half(static_cast<size_t>(2 * yradius + 1));
  for (int dy = -yradius; dy <= yradius; ++dy) {
    double f = yradius == 0 ? 1.0 : 1.0 - (double(dy) * dy) / (double(yradius) * yradius);
    half[static_cast<size_t>(dy + yradius)] =
        static_cast<int>(std::floor(xradius * std::sqrt(std::max(f, 0.0)) + 0.5));
  }
  for (int dy = -yradius; dy <= yradius; ++dy) {
    const int h = half[static_cast<size_t>(dy + yradius)];
    fill_span(x - h, x + h, y + dy);
  }
  // Outline in the drawing colour: the pixels of each row that the rows above
  // and below do not cover.
  const int color = machine_state.color & 15;
  for (int dy = -yradius; dy <= yradius; ++dy) {
    const int h = half[static_cast<size_t>(dy + yradius)];
    const int above = dy > -yradius ? half[static_cast<size_t>(dy + yradius - 1)] : -1;
    const int below = dy < yradius ? half[static_cast<size_t>(dy + yradius + 1)] : -1;
    const int inner = std::min(above, below); // columns |dx| <= inner are covered
    for (int dx = -h; dx <= h; ++dx)
      if (std::abs(dx) > inner || std::abs(dx) == h)
        plot(x + dx, y + dy, color);
  }
}

void setcolor(int color) {
  machine_state.color = color;
}
int getcolor() {
  return machine_state.color;
}

void setlinestyle(int linestyle, unsigned upattern, int thickness) {
  static const unsigned kPatterns[4] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};
  if (linestyle < SOLID_LINE || linestyle > USERBIT_LINE) {
    machine_state.graphError = grError;
    return;
  }
  machine_state.lineStyle = linestyle;
  machine_state.userPattern = upattern & 0xFFFF;
  machine_state.linePattern =
      linestyle == USERBIT_LINE ? (upattern & 0xFFFF) : kPatterns[linestyle];
  machine_state.thickness = thickness == THICK_WIDTH ? THICK_WIDTH : NORM_WIDTH;
}

void getlinesettings(linesettingstype *lineinfo) {
  lineinfo->linestyle = machine_state.lineStyle;
  lineinfo->upattern = machine_state.userPattern;
  lineinfo->thickness = machine_state.thickness;
}

void setwritemode(int mode) {
  machine_state.writeMode = mode == XOR_PUT ? XOR_PUT : COPY_PUT;
}

void setfillstyle(int pattern, int color) {
  machine_state.fillPattern = pattern;
  machine_state.fillColor = color;
}

void getfillsettings(fillsettingstype *fillinfo) {
  fillinfo->pattern = machine_state.fillPattern;
  fillinfo->color = machine_state.fillColor;
}
