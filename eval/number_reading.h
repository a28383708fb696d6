// How the evaluator reads a number of a formula's text, in the arithmetic
// type it computes in: digit by digit, the fraction's digits as a whole
// number divided by a power of ten, the exponent applied in steps. Shared by
// evalx (long double) and the software extended type (eval/extended.h),
// which gives the desktop's bits where long double is another type.
#pragma once

#include <cmath>
#include <cstdint>

#include "eval/extended.h"
#include "eval/extended_powers.h"
#include "eval/parser.h"

namespace number_reading {

inline long double TenToThe(long double, long long exponent) {
  return std::pow(10.0L, static_cast<long double>(exponent));
}
inline Extended TenToThe(Extended, long long exponent) {
  return PowerOfTen(static_cast<int>(exponent));
}
inline bool ZeroOrNotFinite(long double v) {
  return v == 0 || !std::isfinite(v);
}
inline bool ZeroOrNotFinite(Extended v) {
  return v.IsZero() || !v.IsFinite();
}

inline bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

// value * 10^exponent as the number really is: the power is applied in
// steps that stay inside the extended range, so only a result beyond it
// overflows (a fault) or comes out as 0.
template <class Number> Number ScaleByTen(Number value, long long exponent) {
  constexpr long long kStep = 4000;
  while (exponent != 0 && !ZeroOrNotFinite(value)) {
    const long long step = exponent > kStep ? kStep : (exponent < -kStep ? -kStep : exponent);
    value = value * TenToThe(value, step);
    exponent -= step;
  }
  return value;
}

} // namespace number_reading

// Reads the number at text[position] (after its sign, which `negative`
// gives), leaving position after it. An error of the text sets *error (the
// last one found wins, as in the evaluator).
template <class Number>
Number ReadNumber(const char *text, int &position, bool negative, int16_t *error) {
  using number_reading::IsDigit;
  if (!IsDigit(text[position]) && text[position] != '.')
    *error = kFormulaSyntax;
  Number integerPart{};
  Number fractionDigits{};
  long long fractionCount = 0;
  bool inFraction = false;
  while (IsDigit(text[position]) || text[position] == '.') {
    if (text[position] == '.') {
      if (inFraction)
        *error = kFormulaNotANumber;
      inFraction = true;
    } else {
      const Number digit(static_cast<int32_t>(text[position] - '0'));
      if (inFraction) {
        fractionDigits = fractionDigits * Number(10) + digit;
        ++fractionCount;
      } else {
        integerPart = integerPart * Number(10) + digit;
      }
    }
    ++position;
  }
  Number value = integerPart;
  if (fractionCount > 0)
    value = value + fractionDigits / number_reading::TenToThe(value, fractionCount);
  if (negative)
    value = -value;
  if (text[position] == 'E' || text[position] == 'e') {
    ++position;
    if (text[position] != '+' && text[position] != '-') {
      *error = kFormulaNotANumber;
      return value;
    }
    const bool negativeExponent = text[position] == '-';
    ++position;
    // Accumulated without wrapping; capped far beyond any finite value.
    long long exponent = 0;
    while (IsDigit(text[position])) {
      if (exponent < 100000)
        exponent = exponent * 10 + (text[position] - '0');
      ++position;
    }
    value = number_reading::ScaleByTen(value, negativeExponent ? -exponent : exponent);
  }
  return value;
}
