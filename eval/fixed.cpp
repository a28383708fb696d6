#include "eval/fixed.h"

#include <cmath>

#include "eval/fpfault.h"

Fixed ToFixed(double value) {
  const double scaled = std::trunc(value * 65536.0);
  if (!std::isfinite(scaled))
    return 0;
  // Keep the low 32 bits of the integer, as a register would; beyond 2^63
  // the value is clamped first so that the conversion is defined.
  const double limit = 9.2e18;
  const double clamped = scaled > limit ? limit : (scaled < -limit ? -limit : scaled);
  return static_cast<Fixed>(
      static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(clamped))));
}

Fixed longdiv(Fixed a, Fixed b) {
  if (b == 0)
    raise_float_fault();
  const int64_t quotient = (int64_t{a} * 65536) / b;
  if (quotient > INT32_MAX || quotient < INT32_MIN)
    raise_float_fault();
  return static_cast<Fixed>(quotient);
}

uint32_t do_iter(Fixed x, Fixed y, Fixed cx, Fixed cy, uint32_t limit, uint32_t count) {
  // No steps asked: nothing is left (the count must not wrap around).
  if (count == 0)
    return 0;
  for (;;) {
    const Fixed xx = longmul(x, x);
    const Fixed yy = longmul(y, y);
    // 2xy: the product shifted by 15 places instead of 16.
    const Fixed xy2 = static_cast<Fixed>(
        static_cast<uint32_t>(static_cast<uint64_t>((int64_t{x} * int64_t{y}) >> 15)));
    if (static_cast<uint32_t>(xx) + static_cast<uint32_t>(yy) > limit)
      return count;
    if (--count == 0)
      return 0;
    x = fixed_add(fixed_sub(xx, yy), cx);
    y = fixed_add(xy2, cy);
  }
}

int16_t WhatCpu() {
  return 1;
}
