#include "eval/iterfun.h"

#include <cmath>

#include "eval/parser.h"
#include "ui/message.h"

namespace {

// One application of a built-in function, in extended precision.
inline double apply(int16_t function, long double x, long double c) {
  switch (function) {
  case kIterSquare:
    return static_cast<double>(x * x + c);
  case kIterFrac: {
    const long double t = c * x;
    return static_cast<double>(t - std::floor(t));
  }
  case kIterCos:
    return static_cast<double>(c * std::cos(x));
  case kIterLogistic:
    return static_cast<double>((c * x) * (1 - x));
  case kIterCubic:
    return static_cast<double>(((-c) * x * x * x) + ((c + 1) * x * x));
  case kIterTent:
    return static_cast<double>((1 - std::fabs(2.0L * x - 1)) * c);
  default:
    return static_cast<double>(x);
  }
}

const char *const kMessages[] = {
    "",           "Syntaxis",          "Buiten bereik",   "Ongeldig teken  ",
    "Geen getal", "Teveel variabelen", "+ of - verwacht", "* of / verwacht",
    "^ verwacht",
};

} // namespace

Fixed IIterFun(Fixed x, Fixed c, int32_t function) {
  switch (function) {
  case kIterSquare:
    return fixed_add(longmul(x, x), c);
  case kIterFrac:
    return longmul(x, c) & 0xFFFF;
  case kIterLogistic:
    return longmul(longmul(x, c), fixed_sub(kFixedOne, x));
  case kIterCubic: {
    const Fixed s = longmul(longmul(x, x), fixed_add(c, kFixedOne));
    const Fixed t = longmul(longmul(longmul(x, c), x), x);
    return fixed_sub(s, t);
  }
  case kIterTent: {
    const Fixed d = fixed_sub(longmul(x, 2 * kFixedOne), kFixedOne);
    // |d| in unsigned arithmetic: the most negative value stays itself.
    const Fixed a = d < 0 ? static_cast<Fixed>(0u - static_cast<uint32_t>(d)) : d;
    return longmul(fixed_sub(kFixedOne, a), c);
  }
  default:
    return x;
  }
}

double IterFun(int16_t useFixed, const char *formula, int16_t function, int16_t n, double x,
               double c, int16_t *error) {
  if (n < 1)
    n = 1;
  if (useFixed == 1 && function != kIterCos && function != kIterFormula) {
    const Fixed fc = ToFixed(c);
    Fixed fx = ToFixed(x);
    for (int i = 0; i < n; ++i)
      fx = IIterFun(fx, fc, function);
    return FromFixed(fx);
  }
  if (function == kIterFormula) {
    double value = x;
    for (int i = 0; i < n; ++i) {
      value = static_cast<double>(evalx(formula, value, c));
      if (error)
        *error = errorflag;
      if (errorflag != 0)
        break;
    }
    return value;
  }
  for (int i = 0; i < n; ++i)
    x = apply(function, x, c);
  return x;
}

void PrintError(int16_t code) {
  const char *message = (code >= 1 && code <= 8) ? kMessages[code] : "";
  const char *const lines[4] = {"Fout in functie-    ", "voorschrift:        ", " ", message};
  InfoBox(lines, 21, 4);
}
