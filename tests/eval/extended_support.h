// The software extended type against the x87's long double in the tests:
// conversions of the bits both ways, and a comparison of the bits.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "eval/extended.h"

inline long double ToLong(Extended x) {
  long double v = 0;
  const uint64_t m = x.Significand();
  const uint16_t se = x.SignExponent();
  std::memcpy(&v, &m, 8);
  std::memcpy(reinterpret_cast<char *>(&v) + 8, &se, 2);
  return v;
}

inline Extended FromLong(long double v) {
  uint64_t m;
  uint16_t se;
  std::memcpy(&m, &v, 8);
  std::memcpy(&se, reinterpret_cast<const char *>(&v) + 8, 2);
  return Extended(se, m);
}

// Equal bits, or both NaN (the x87's choice of NaN bits is not the point).
inline ::testing::AssertionResult Same(Extended got, long double want) {
  const Extended w = FromLong(want);
  if ((got.IsNaN() && w.IsNaN()) ||
      (got.SignExponent() == w.SignExponent() && got.Significand() == w.Significand()))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << std::hex << "got " << got.SignExponent() << ":" << got.Significand() << ", want "
         << w.SignExponent() << ":" << w.Significand();
}
