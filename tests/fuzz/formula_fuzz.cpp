// libFuzzer target: the formula evaluator on arbitrary text and values.
// Input: one byte choosing the variables, two doubles (x and c), then the
// formula text. A text of 100 bytes or more is handed over as an exactly
// allocated 100-byte field without NUL, as the form's field holds it; a
// shorter one in a buffer of its own size. Every evaluation must end with
// one of the evaluator's own error codes; a floating-point fault is caught.
// For X and C the formula translated once must give what evalx gives: the
// same value (to the bit, any NaN for a NaN), error code and fault; so must
// the formula in the software extended type, where it can be run there (its
// fault is any value that is not finite, as the page's check sees it: the
// same as the processor's flags for the finite values the drawings hand in).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "eval/extended.h"
#include "eval/formula_exact.h"
#include "eval/formula_program.h"
#include "eval/fpfault.h"
#include "eval/iterfun.h"
#include "eval/parser.h"

namespace {

void ExpectOwnCode(int16_t code) {
  if (code < 0 || code > 5)
    std::abort();
}

bool SameValue(long double a, long double b) {
  if (std::isnan(a) || std::isnan(b))
    return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

// evalx and the translated formula on the same text and values.
void ExpectTranslationAgrees(const char *text, double x, double c) {
  fp_clear();
  const long double expected = evalx(text, x, c);
  const int16_t expectedCode = errorflag;
  const bool expectedFault = fp_raised();
  const FormulaProgram program(text);
  fp_clear();
  int16_t code = -1;
  const long double value = program.Run(x, c, &code);
  const bool fault = fp_raised();
  fp_clear();
  if (code != expectedCode || fault != expectedFault ||
      (expectedCode == 0 && !SameValue(value, expected)))
    std::abort();
  if constexpr (std::numeric_limits<long double>::digits == 64 && kHardwareFpFlags) {
    const auto exact = ExactFormula::Translate(program);
    if (!exact)
      return;
    const double values[2] = {x, c};
    int16_t exactCode = -1;
    bool exactFault = false;
    const Extended bits = exact->Run(values, &exactCode, &exactFault);
    long double exactValue = 0;
    const uint64_t significand = bits.Significand();
    const uint16_t signExponent = bits.SignExponent();
    std::memcpy(&exactValue, &significand, 8);
    std::memcpy(reinterpret_cast<char *>(&exactValue) + 8, &signExponent, 2);
    const bool finiteValues = std::isfinite(x) && std::isfinite(c);
    if (exactCode != expectedCode || (finiteValues && exactFault != expectedFault) ||
        (expectedCode == 0 && !SameValue(exactValue, expected)))
      std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 17)
    return 0;
  const uint8_t choice = data[0];
  double x, c;
  std::memcpy(&x, data + 1, sizeof x);
  std::memcpy(&c, data + 9, sizeof c);
  data += 17;
  size -= 17;

  const bool field = size >= 100;
  const size_t bytes = field ? 100 : size + 1;
  const std::unique_ptr<char[]> text(new char[bytes]);
  std::memcpy(text.get(), data, field ? 100 : size);
  if (!field)
    text[size] = '\0';

  fp_clear();
  try {
    if (choice & 0x80) {
      // Up to seven named variables, names taken from the formula alphabet.
      static const char kNames[] = "XCYZABT";
      const int count = choice & 7, first = (choice >> 3) & 7;
      FormulaVar vars[7];
      for (int i = 0; i < count; ++i)
        vars[i] = {kNames[(first + i) % 7], i % 2 ? c : x};
      evalx(text.get(), count, vars);
    } else if (choice & 0x40) {
      int16_t error = -1;
      IterFun(0, text.get(), kIterFormula, choice & 7, x, c, &error);
      ExpectOwnCode(error);
    } else {
      ExpectTranslationAgrees(text.get(), x, c);
      evalx(text.get(), x, c);
    }
    fp_check();
  } catch (const FloatFault &) {
  }
  ExpectOwnCode(errorflag);
  fp_clear();
  return 0;
}
