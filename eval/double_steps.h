// Steps of the built-in functions as the x87 computes them, proven in plain
// double arithmetic (rounding to nearest, no fused multiply-add): the
// browser's fast steps.
//
// x*x + c, y = RN53(RN64(RN64(x*x) + c)). The exact product comes from Dekker's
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

namespace double_steps {

// a + b = s + e exactly.
inline void TwoSum(double a, double b, double &s, double &e) {
  s = a + b;
  const double bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}

// a * b = p + e exactly (Dekker) for |a|, |b| <= 2^500 and |p| >= 2^-900;
// within 2^-1070 where products underflow.
inline void TwoProd(double a, double b, double &p, double &e) {
  const double ta = 134217729.0 * a, tb = 134217729.0 * b; // 2^27 + 1
  const double ah = ta - (ta - a), al = a - ah;
  const double bh = tb - (tb - b), bl = b - bh;
  p = a * b;
  e = (((ah * bh - p) + ah * bl) + al * bh) + al * bl;
}

inline double Abs(double v) {
  return v < 0 ? -v : v;
}

// The power of two at or below |v| (v normal).
inline double Binade(double v) {
  return BitCast<double>(BitCast<uint64_t>(v) & 0x7FF0000000000000u);
}

// y = s2 when s2 + w2 lies within eta of the value the x87 rounds to a
// double and that value certainly rounds to s2: s2 no power of two, and
// |w2| + eta below half the distance to the doubles next to it.
inline bool Rounds(double s2, double w2, double eta, double &y) {
  const double as2 = Abs(s2), m = Binade(as2);
  if (as2 > m && Abs(w2) + eta < m * 0x1p-53) {
    y = s2;
    return true;
  }
  return false;
}

} // namespace double_steps

// y for x and c, or false where the proof does not hold (then y is unset).
inline bool SquareStepInDoubles(double x, double c, double &y) {
  using namespace double_steps;
  const double ax = Abs(x), ac = Abs(c);
  if (!(ax >= 0x1p-400 && ax <= 0x1p500 && ac <= 0x1p500))
    return false;
  double hi, lo, s, t, s2, w2;
  TwoProd(x, x, hi, lo);
  TwoSum(hi, c, s, t);
  TwoSum(s, t + lo, s2, w2);
  return Rounds(s2, w2, (hi + Abs(s2)) * 0x1.8p-64 + 0x1p-1000, y);
}

// c*x*(1 - x), y = RN53(RN64(RN64(c*x) * RN64(1 - x))). For 2^-11 <= |x|
// <= 2^52 the x87's 1 - x is exact (at most 64 bits from 1 or x's top bit
// down to x's last), and so is u = uh + ul (TwoSum). c*x = ph + pl
// exactly (Dekker); its rounding to 64 bits a = ph + pr rounds pl to a
// multiple of q = ulp(ph)/2^11 (adding and taking away 1.5 2^52 q rounds to
// nearest even there), exact unless ph is a power of two (then the 64-bit
// value may lie in the binade below). a*u = p1 + p2 + ph*ul + pr*uh + pr*ul
// exactly with p1 + p2 = ph*uh; the last three and their sum with p2 in
// double are within 2^-102 |a u|, and the x87's rounding of a*u adds at
// most 2^-64 |a u|: with s2 + w2 = p1 + that sum, eta = 1.5 2^-64 |s2|
// + 2^-1000 covers both. Inputs are limited so that nothing overflows or
// underflows: |c| <= 2^200 and |c x| >= 2^-800.
inline bool LogisticStepInDoubles(double x, double c, double &y) {
  using namespace double_steps;
  const double ax = Abs(x), ac = Abs(c);
  if (!(ax >= 0x1p-11 && ax <= 0x1p52 && ac <= 0x1p200))
    return false;
  double uh, ul, ph, pl;
  TwoSum(1.0, -x, uh, ul);
  TwoProd(c, x, ph, pl);
  const double aph = Abs(ph), m = Binade(aph);
  if (!(aph >= 0x1p-800 && aph > m))
    return false;
  const double big = m * 0x1.8p-11; // 1.5 2^52 q
  const double pr = (pl + big) - big;
  double p1, p2, s2, w2;
  TwoProd(ph, uh, p1, p2);
  const double w = p2 + ((ph * ul + pr * uh) + pr * ul);
  TwoSum(p1, w, s2, w2);
  return Rounds(s2, w2, Abs(s2) * 0x1.8p-64 + 0x1p-1000, y);
}
