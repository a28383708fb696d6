#include "eval/extended.h"

#include <cmath>

using namespace extended_detail;

Extended operator/(Extended a, Extended b) {
  const bool negative = a.Negative() != b.Negative();
  const uint16_t sign = negative ? 0x8000 : 0;
  if (a.IsNaN() || b.IsNaN())
    return NaNResult(a, b);
  if (!a.IsFinite())
    return b.IsFinite() ? Extended(sign | kMaxBiased, kTopBit) : kIndefinite;
  if (!b.IsFinite())
    return Extended(sign, 0);
  if (b.IsZero())
    return a.IsZero() ? kIndefinite : Extended(sign | kMaxBiased, kTopBit);
  if (a.IsZero())
    return Extended(sign, 0);
  uint64_t ma, mb;
  int ea, eb;
  Unpack(a, ma, ea);
  Unpack(b, mb, eb);
  // Two steps of long division give 128 bits of ma / mb, at least 63 more
  // than the significand needs; the remainder folds into the last bit.
  const U128 q1 = (static_cast<U128>(ma) << 64) / mb;
  const auto r1 = static_cast<uint64_t>((static_cast<U128>(ma) << 64) % mb);
  const U128 q2 = (static_cast<U128>(r1) << 64) / mb;
  const bool rest = (static_cast<U128>(r1) << 64) % mb != 0 || (q2 & 3) != 0;
  const U128 sig = (q1 << 62) | (q2 >> 2) | (rest ? 1 : 0);
  return RoundPack(negative, ea - eb - 126, sig);
}

Extended Sqrt(Extended x) {
  if (x.IsNaN())
    return Quiet(x);
  if (x.IsZero())
    return x;
  if (x.Negative())
    return kIndefinite;
  if (!x.IsFinite())
    return x;
  uint64_t m;
  int e;
  Unpack(x, m, e);
  // x = n * 2^f with f even and sqrt(n) in [2^63, 2^64).
  const bool odd = (e & 1) != 0;
  const U128 n = static_cast<U128>(m) << (odd ? 63 : 64);
  const int f = e - (odd ? 63 : 64);
  // The integer square root from double's estimate, one Newton step and a
  // final correction.
  const double estimate = std::sqrt(static_cast<double>(n));
  uint64_t r = estimate >= 0x1p64 ? ~uint64_t{0} : static_cast<uint64_t>(estimate);
  if (r < kTopBit)
    r = kTopBit;
  const U128 next = (static_cast<U128>(r) + n / r) / 2;
  r = next > ~uint64_t{0} ? ~uint64_t{0} : static_cast<uint64_t>(next);
  while (static_cast<U128>(r) * r > n)
    --r;
  while (r != ~uint64_t{0} && static_cast<U128>(r + 1) * (r + 1) <= n)
    ++r;
  const U128 remainder = n - static_cast<U128>(r) * r;
  // The root lies above r + 1/2 when n > r^2 + r + 1/4, i.e. remainder > r;
  // it never lies on the half.
  const U128 sig = (static_cast<U128>(r) << 2) | (remainder > r ? 2 : 0) | (remainder != 0 ? 1 : 0);
  return RoundPack(false, f / 2 - 2, sig);
}

Extended Floor(Extended x) {
  if (!x.IsFinite())
    return x.IsNaN() ? Quiet(x) : x;
  if (x.IsZero())
    return x;
  const int unbiased = x.BiasedExponent() - kBias;
  if (unbiased >= 63)
    return x;       // no fraction bits
  if (unbiased < 0) // 0 < |x| < 1
    return x.Negative() ? Extended(0xBFFF, kTopBit) : Extended(0, 0);
  const int fractionBits = 63 - unbiased;
  const uint64_t mask = (uint64_t{1} << fractionBits) - 1;
  uint64_t m = x.Significand();
  const bool hasFraction = (m & mask) != 0;
  m &= ~mask;
  uint16_t signExponent = x.SignExponent();
  if (x.Negative() && hasFraction) {
    m += uint64_t{1} << fractionBits;
    if (m == 0) { // carried out: the next power of two
      m = kTopBit;
      ++signExponent;
    }
  }
  return Extended(signExponent, m);
}
