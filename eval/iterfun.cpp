/*
 * Applies one catalogue function n times to a value, choosing one of three routes: 16.16 fixed
 * point, a user's formula, or a built-in step in extended precision. Every route feeds each result
 * into the next step while c stays the same. Only the formula route writes the error code and can
 * stop early; PrintError turns such a code into a message box.
 */
#include "eval/iterfun.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "eval/formula_exact.h"
#include "eval/formula_program.h"
#include "eval/fpfault.h"
#include "eval/parser.h"
#include "ui/message.h"

namespace {

// One application of a built-in function, in extended precision.
inline double apply(int16_t function, double x, double c) {
  return WithBuiltin(function, [&](auto f) { return BuiltinStep<f()>(x, c); });
}

// Indexed by error code, so the order matters; entry 0 is the empty text for no error.
const char *const kMessages[] = {
    "",           "Syntaxis",          "Buiten bereik",   "Ongeldig teken  ",
    "Geen getal", "Teveel variabelen", "+ of - verwacht", "* of / verwacht",
    "^ verwacht",
};

// The formula of the last call translated, in the software extended type
// where it can be run there (null otherwise); translated again only when
// the text changes.
[[maybe_unused]] const ExactFormula *ExactFormulaFor(const char *formula) {
  // One cached program per thread, so no lock is needed. The returned pointer belongs to it and
  // dangles once the same thread asks for a different text.
  thread_local std::string text;
  thread_local std::unique_ptr<const FormulaProgram> program;
  const std::size_t length = formula ? strnlen(formula, 100) : 0;
  // Without the null test, an empty first formula would equal the empty text and leave no program
  // to dereference.
  if (!program || std::string_view(text) != std::string_view(formula ? formula : "", length)) {
    text.assign(formula ? formula : "", length);
    program = std::make_unique<const FormulaProgram>(text.c_str());
  }
  return program->Exact();
}

} // namespace

Fixed IIterFun(Fixed x, Fixed c, int32_t function) {
  // The second test rejects numbers that change when narrowed: 65536 would otherwise become
  // function 0.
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
    if constexpr (kSoftwareExtendedFormulas) {
      // Where long double is not the x87's format, the desktop's bits.
      if (const ExactFormula *exact = ExactFormulaFor(formula)) {
        for (int i = 0; i < n; ++i) {
          int16_t code = 0;
          value = exact->Step(value, c, &code);
          fp_note(value);
          if (error)
            *error = code;
          // The failing step's value is still returned, with its code in *error.
          if (code != 0)
            break;
        }
        return value;
      }
    }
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
    // The software fault flag is sticky, so a non-finite iterate is remembered even if later ones
    // are finite.
    fp_note(x);
  }
  return x;
}

void PrintError(int16_t code) {
  const char *message = (code >= 1 && code <= 8) ? kMessages[code] : "";
  const char *const lines[4] = {"Fout in functie-    ", "voorschrift:        ", " ", message};
  InfoBox(lines, 21, 4);
}
