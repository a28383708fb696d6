// Graphics library: saving a rectangle of the screen as an image and putting
// it back (width - 1, height - 1 as 16-bit words, then per row four bit
// planes of ceil(width / 8) bytes, plane 0 first, leftmost pixel in bit 7).
#include "platform/machine.h"

#include <algorithm>
#include <cstring>

using pc::detail::machine_state;

namespace {
unsigned bytes_per_plane_row(int width) {
  return static_cast<unsigned>(width + 7) / 8;
}

void order(int &a, int &b) {
  if (a > b)
    std::swap(a, b);
}
} // namespace

unsigned imagesize(int left, int top, int right, int bottom) {
  order(left, right);
  order(top, bottom);
  const unsigned w = static_cast<unsigned>(right - left) + 1;
  const unsigned h = static_cast<unsigned>(bottom - top) + 1;
  return 6 + h * 4 * bytes_per_plane_row(static_cast<int>(w));
}

void getimage(int left, int top, int right, int bottom, void *bitmap) {
  order(left, right);
  order(top, bottom);
  const int w = right - left + 1, h = bottom - top + 1;
  auto *out = static_cast<uint8_t *>(bitmap);
  const unsigned wm1 = static_cast<unsigned>(w - 1), hm1 = static_cast<unsigned>(h - 1);
  out[0] = static_cast<uint8_t>(wm1);
  out[1] = static_cast<uint8_t>(wm1 >> 8);
  out[2] = static_cast<uint8_t>(hm1);
  out[3] = static_cast<uint8_t>(hm1 >> 8);
  const unsigned rowBytes = bytes_per_plane_row(w);
  uint8_t *data = out + 4;
  std::memset(data, 0, static_cast<size_t>(h) * 4 * rowBytes);
  for (int r = 0; r < h; ++r) {
    const int y = top + r;
    uint8_t *row = data + static_cast<size_t>(r) * 4 * rowBytes;
    for (int c = 0; c < w; ++c) {
      const unsigned color = getpixel(left + c, y);
      if (color == 0)
        continue;
      const uint8_t mask = static_cast<uint8_t>(0x80 >> (c & 7));
      for (int p = 0; p < 4; ++p)
        if (color >> p & 1)
          row[static_cast<unsigned>(p) * rowBytes + static_cast<unsigned>(c >> 3)] |= mask;
    }
  }
  // The two bytes after the image that imagesize counts.
  uint8_t *tail = data + static_cast<size_t>(h) * 4 * rowBytes;
  tail[0] = tail[1] = 0;
}

void putimage(int left, int top, const void *bitmap, int op) {
  const auto *in = static_cast<const uint8_t *>(bitmap);
  const int w = (in[0] | in[1] << 8) + 1;
  const int h = (in[2] | in[3] << 8) + 1;
  const unsigned rowBytes = bytes_per_plane_row(w);
  const uint8_t *data = in + 4;
  if (!machine_state.graphics)
    return;
  for (int r = 0; r < h; ++r) {
    const int y = top + r;
    if (y < 0 || y >= machine_state.height)
      continue;
    const uint8_t *row = data + static_cast<size_t>(r) * 4 * rowBytes;
    uint8_t *dst =
        machine_state.fb.data() + static_cast<size_t>(y) * static_cast<size_t>(machine_state.width);
    for (int c = 0; c < w; ++c) {
      const int x = left + c;
      if (x < 0 || x >= machine_state.width)
        continue;
      const uint8_t mask = static_cast<uint8_t>(0x80 >> (c & 7));
      uint8_t color = 0;
      for (int p = 0; p < 4; ++p)
        if (row[static_cast<unsigned>(p) * rowBytes + static_cast<unsigned>(c >> 3)] & mask)
          color = static_cast<uint8_t>(color | 1 << p);
      pc::detail::mark(static_cast<size_t>(y) * static_cast<size_t>(machine_state.width) +
                       static_cast<size_t>(x));
      switch (op) {
      case XOR_PUT:
        dst[x] ^= color;
        break;
      case OR_PUT:
        dst[x] |= color;
        break;
      case AND_PUT:
        dst[x] &= color;
        break;
      case NOT_PUT:
        dst[x] = static_cast<uint8_t>(~color & 15);
        break;
      default:
        dst[x] = color;
        break;
      }
    }
  }
  pc::detail::touch();
}
