// x*x + c as the x87 computes it, y = RN53(RN64(RN64(x*x) + c)), proven
// in plain double arithmetic (rounding to nearest, no fused multiply-add):
// the browser's fast step of x*x + c. The exact product comes from Dekker's
// splitting, hi + lo = x*x; the rest is the argument of
// draw/orbit_square.cpp, which finds the same hi + lo with a fused
// multiply-add: s + t = hi + c (TwoSum), w = RN(t + lo), s2 + w2 = s + w
// (TwoSum), and y = s2 whenever |w2| plus the error bound of the two x87
// roundings stays below half an ulp of s2 (and s2 is no power of two).
// Dekker's product is exact for 2^-400 <= |x| <= 2^500 (no product
// underflows or overflows); with |c| <= 2^500 nothing else does either.
#pragma once

#include <cstdint>

#include "eval/bit_cast.h"

// y for x and c, or false where the proof does not hold (then y is unset).
inline bool SquareStepInDoubles(double x, double c, double &y) {
  const double ax = x < 0 ? -x : x, ac = c < 0 ? -c : c;
  if (!(ax >= 0x1p-400 && ax <= 0x1p500 && ac <= 0x1p500))
    return false;
  // Dekker: x = xh + xl with 26-bit halves, x*x = hi + lo exactly.
  const double t0 = 134217729.0 * x; // 2^27 + 1
  const double xh = t0 - (t0 - x);
  const double xl = x - xh;
  const double hi = x * x;
  const double lo = ((xh * xh - hi) + 2 * xh * xl) + xl * xl;
  // TwoSum(hi, c) = s + t.
  const double s = hi + c;
  const double bb = s - hi;
  const double t = (hi - (s - bb)) + (c - bb);
  const double w = t + lo;
  // TwoSum(s, w) = s2 + w2.
  const double s2 = s + w;
  const double b2 = s2 - s;
  const double w2 = (s - (s2 - b2)) + (w - b2);
  const double as2 = s2 < 0 ? -s2 : s2;
  const double m = BitCast<double>(BitCast<uint64_t>(as2) & 0x7FF0000000000000u);
  const double eta = (hi + as2) * 0x1.8p-64 + 0x1p-1000;
  const double aw2 = w2 < 0 ? -w2 : w2;
  if (as2 > m && aw2 + eta < m * 0x1p-53) {
    y = s2;
    return true;
  }
  return false;
}
