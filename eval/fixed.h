// 16.16 fixed-point arithmetic: the integer path of the Julia and Mandelbrot
// sets and of the catalogue functions. Sums and products wrap as 32-bit
// two's-complement numbers, computed in unsigned or 64-bit arithmetic.
#pragma once

#include <cstdint>

// raw / 65536.
using Fixed = int32_t;

constexpr Fixed kFixedOne = 65536;

// Wrapping 32-bit sum and difference.
constexpr Fixed fixed_add(Fixed a, Fixed b) {
  return static_cast<Fixed>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr Fixed fixed_sub(Fixed a, Fixed b) {
  return static_cast<Fixed>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The double times 65536, truncated toward zero; values beyond 32 bits wrap
// (a non-finite value gives 0).
Fixed ToFixed(double value);
inline double FromFixed(Fixed value) {
  return value / 65536.0;
}

// Bits 16..47 of the 64-bit product: rounds toward minus infinity, wraps.
constexpr Fixed longmul(Fixed a, Fixed b) {
  return static_cast<Fixed>(
      static_cast<uint32_t>(static_cast<uint64_t>((int64_t{a} * int64_t{b}) >> 16)));
}

// (a * 65536) / b truncated toward zero. Division by zero or a quotient
// outside 32 bits is the processor's divide fault: raises FloatFault.
Fixed longdiv(Fixed a, Fixed b);

// Iterates z -> z^2 + c from z0 = x + iy, at most count steps; returns the
// steps left when |z|^2 first exceeded limit (unsigned compare), or 0
// (also for a count of 0).
uint32_t do_iter(Fixed x, Fixed y, Fixed cx, Fixed cy, uint32_t limit, uint32_t count);

// 1 when the fixed-point routines can run: always, on this platform.
int16_t WhatCpu();
