// The x87 unit as the extended-precision steps use it.
#pragma once

#include <cstdint>

#if defined(__GNUC__) && defined(__x86_64__)
// Whether it computes as those steps assume: 64-bit precision, rounding to
// nearest (its state at program start).
inline bool X87InDefaultMode() {
  uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  return (cw & 0x0F00) == 0x0300;
}

// x = x*x + c in extended precision, rounded to a double: the iterate goes
// from memory to the x87 stack and back, without copies through the SSE
// registers.
inline void X87SquareStep(double &x, const double &c) {
  asm("fldl %0\n\tfmul %%st(0), %%st\n\tfaddl %1\n\tfstpl %0" : "+m"(x) : "m"(c) : "st");
}
#endif
