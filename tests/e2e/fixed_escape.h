// The Mandelbrot iteration in 16.16 fixed point as the formulas give it,
// for tests that hold the program's pictures against it: products cut to
// bits 16..47 (2xy: 15..46), escape when xx + yy > 4.
#pragma once

#include <cstdint>

namespace replay_e2e {

// The step at which z escapes for c = (cx, cy) in 16.16, or n when it stays.
inline int FixedEscapeIndex(int32_t cx, int32_t cy, int n) {
  int32_t x = 0, y = 0;
  for (int k = 0; k < n; ++k) {
    const auto xx = static_cast<uint32_t>((int64_t{x} * x) >> 16);
    const auto yy = static_cast<uint32_t>((int64_t{y} * y) >> 16);
    const auto xy2 = static_cast<uint32_t>((int64_t{x} * y) >> 15);
    if (xx + yy > 4u * 65536u)
      return k;
    x = static_cast<int32_t>(xx - yy + static_cast<uint32_t>(cx));
    y = static_cast<int32_t>(xy2 + static_cast<uint32_t>(cy));
  }
  return n;
}

} // namespace replay_e2e
