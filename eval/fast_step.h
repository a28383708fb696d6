// One step of each built-in function of the catalogue, chosen at compile
// time, for loops that make millions of steps of one function: no dispatch
// per step. IterFun takes its steps from here too, so both give the same
// bits: each step computes in long double and rounds the iterate to a
// double; in fixed point an iterate stays a Fixed between steps, which is
// exactly what converting it to a double and back gives.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "eval/double_steps.h"
#include "eval/extended.h"
#include "eval/fixed.h"

// Function numbers of the catalogue.
enum : int16_t {
  kIterSquare = 0,   // x*x + c
  kIterFrac = 1,     // frac(c*x)
  kIterCos = 2,      // c*cos(x)
  kIterLogistic = 3, // c*x*(1 - x)
  kIterCubic = 4,    // -c*x^3 + (c + 1)*x^2
  kIterTent = 5,     // c*(1 - |2x - 1|)
  kIterFormula = 6,  // the user's formula in X and C
};

// f(x) for parameter c in extended precision, before the rounding.
template <int16_t Function> inline long double BuiltinValue(long double x, long double c) {
  if constexpr (Function == kIterSquare) {
    return x * x + c;
  } else if constexpr (Function == kIterFrac) {
    const long double t = c * x;
    return t - std::floor(t);
  } else if constexpr (Function == kIterCos) {
    return c * std::cos(x);
  } else if constexpr (Function == kIterLogistic) {
    return (c * x) * (1 - x);
  } else if constexpr (Function == kIterCubic) {
    return ((-c) * x * x * x) + ((c + 1) * x * x);
  } else if constexpr (Function == kIterTent) {
    return (1 - std::fabs(2.0L * x - 1)) * c;
  } else {
    return x;
  }
}

// BuiltinValue in the software extended type (eval/extended.h): the same
// operations in the same order, so the same bits as the x87. The cosine has
// no software counterpart: it is computed in double.
template <int16_t Function> inline Extended ExtendedValue(Extended x, Extended c) {
  if constexpr (Function == kIterSquare) {
    return x * x + c;
  } else if constexpr (Function == kIterFrac) {
    const Extended t = c * x;
    return t - Floor(t);
  } else if constexpr (Function == kIterLogistic) {
    return (c * x) * (Extended(1) - x);
  } else if constexpr (Function == kIterCubic) {
    return (((-c) * x) * x) * x + ((c + Extended(1)) * x) * x;
  } else if constexpr (Function == kIterTent) {
    return (Extended(1) - (Extended(2) * x - Extended(1)).Abs()) * c;
  } else {
    return x;
  }
}

// ExtendedValue from doubles, rounded to a double; out of line, so that the
// loops around the proven double step stay small.
template <int16_t Function> [[gnu::noinline]] double ExtendedValueStep(double x, double c) {
  return ExtendedValue<Function>(Extended(x), Extended(c)).ToDouble();
}

// BuiltinStep in software: the x87's bits wherever long double is not the
// x87 format; x*x + c and c*x*(1 - x) mostly by proven double steps.
template <int16_t Function> inline double ExtendedStep(double x, double c) {
  if constexpr (Function == kIterCos) {
    return c * std::cos(x);
  } else {
    if constexpr (Function == kIterSquare) {
      double y;
      if (SquareStepInDoubles(x, c, y)) [[likely]]
        return y;
    } else if constexpr (Function == kIterLogistic) {
      double y;
      if (LogisticStepInDoubles(x, c, y)) [[likely]]
        return y;
    }
    return ExtendedValueStep<Function>(x, c);
  }
}

#if defined(__wasm__)
// f(x) for parameter c as the desktop's x87 computes it (long double is a
// 128-bit type here).
template <int16_t Function> inline double BuiltinStep(double x, double c) {
  return ExtendedStep<Function>(x, c);
}
#else
// f(x) for parameter c, in extended precision, rounded to a double.
template <int16_t Function> inline double BuiltinStep(long double x, long double c) {
  return static_cast<double>(BuiltinValue<Function>(x, c));
}
#endif

// f(x) for parameter c in 16.16 fixed point (functions 0, 1, 3, 4, 5).
template <int16_t Function> constexpr Fixed FixedStep(Fixed x, Fixed c) {
  if constexpr (Function == kIterSquare) {
    return fixed_add(longmul(x, x), c);
  } else if constexpr (Function == kIterFrac) {
    return longmul(x, c) & 0xFFFF;
  } else if constexpr (Function == kIterLogistic) {
    return longmul(longmul(x, c), fixed_sub(kFixedOne, x));
  } else if constexpr (Function == kIterCubic) {
    const Fixed s = longmul(longmul(x, x), fixed_add(c, kFixedOne));
    const Fixed t = longmul(longmul(longmul(x, c), x), x);
    return fixed_sub(s, t);
  } else if constexpr (Function == kIterTent) {
    const Fixed d = fixed_sub(longmul(x, 2 * kFixedOne), kFixedOne);
    // |d| in unsigned arithmetic: the most negative value stays itself.
    const Fixed a = d < 0 ? static_cast<Fixed>(0u - static_cast<uint32_t>(d)) : d;
    return longmul(fixed_sub(kFixedOne, a), c);
  } else {
    return x;
  }
}

// Whether the function has a fixed-point path.
constexpr bool HasFixedStep(int16_t function) {
  return function == kIterSquare || function == kIterFrac || function == kIterLogistic ||
         function == kIterCubic || function == kIterTent;
}

// Calls body(std::integral_constant<int16_t, F>{}) for the built-in
// function number F = function (0 to 5); other numbers call it with 6.
template <class Body> decltype(auto) WithBuiltin(int16_t function, Body &&body) {
  switch (function) {
  case kIterSquare:
    return body(std::integral_constant<int16_t, kIterSquare>{});
  case kIterFrac:
    return body(std::integral_constant<int16_t, kIterFrac>{});
  case kIterCos:
    return body(std::integral_constant<int16_t, kIterCos>{});
  case kIterLogistic:
    return body(std::integral_constant<int16_t, kIterLogistic>{});
  case kIterCubic:
    return body(std::integral_constant<int16_t, kIterCubic>{});
  case kIterTent:
    return body(std::integral_constant<int16_t, kIterTent>{});
  default:
    return body(std::integral_constant<int16_t, kIterFormula>{});
  }
}
