#include "eval/iterfun.h"

#include <cmath>

#include "eval/fpfault.h"
#include "eval/parser.h"
#include "ui/message.h"

namespace {

// One application of a built-in function, in extended precision.
inline double apply(int16_t function, double x, double c) {
  return WithBuiltin(function, [&](auto f) { return BuiltinStep<f()>(x, c); });
}

const char *const kMessages[] = {
    "",           "Syntaxis",          "Buiten bereik",   "Ongeldig teken  ",
    "Geen getal", "Teveel variabelen", "+ of - verwacht", "* of / verwacht",
    "^ verwacht",
};

} // namespace

Fixed IIterFun(Fixed x, Fixed c, int32_t function) {
  if (!HasFixedStep(static_cast<int16_t>(function)) || function != static_cast<int16_t>(function))
    return x;
  return WithBuiltin(static_cast<int16_t>(function), [&](auto f) { return FixedStep<f()>(x, c); });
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
      fp_note(value);
      if (error)
        *error = errorflag;
      if (errorflag != 0)
        break;
    }
    return value;
  }
  for (int i = 0; i < n; ++i) {
    x = apply(function, x, c);
    fp_note(x);
  }
  return x;
}

void PrintError(int16_t code) {
  const char *message = (code >= 1 && code <= 8) ? kMessages[code] : "";
  const char *const lines[4] = {"Fout in functie-    ", "voorschrift:        ", " ", message};
  InfoBox(lines, 21, 4);
}
