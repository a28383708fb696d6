// Formulas in the software extended type against the desktop's long double
// evaluation, bit for bit: the powers of ten numbers are read with, the
// reading of number texts, the library's small integer powers, and whole
// formulas (value, error code, whether a fault flag goes up).
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "eval/extended.h"
#include "eval/extended_powers.h"
#include "eval/formula_exact.h"
#include "eval/formula_program.h"
#include "eval/fpfault.h"
#include "eval/number_reading.h"
#include "eval/parser.h"
#include "tests/eval/extended_support.h"

#if defined(__GNUC__) && defined(__x86_64__) && !defined(QUIRNEL_SOFT_FP_FAULTS)

namespace {

// Checks the software extended arithmetic bit by bit against the processor's own long double.
// PowerOfTen, MultiplyingPower and ReadNumber are tested first, one at a time; whole formulas then
// go through FormulaProgram and ExactFormula::Translate, and Run is compared with evalx. Most
// mismatches are counted in a variable named wrong, which limits the printed ones to ten while the
// final check still sees them all. The reference needs a long double with a 64-bit significand, or
// comparing bits would mean nothing.
static_assert(std::numeric_limits<long double>::digits == 64);
// With software formulas switched on, evalx would no longer be an independent long double
// reference.
static_assert(!kSoftwareExtendedFormulas);

// Every power of ten the reading of a number can ask for. Where another C
// library gives other bits, the message lists the exponents whose powl lies
// one unit above or below the correctly rounded power, as
// eval/power_of_ten_units.inc holds them.
TEST(ExtendedPowers, PowersOfTenAsTheLibrary) {
  int wrong = 0;
  std::string above, below;
  for (int n = -4000; n <= 4000; ++n) {
    volatile long double exponent = n; // computed at run time, as evalx does
    const long double want = std::pow(10.0L, exponent);
    const ::testing::AssertionResult same = Same(PowerOfTen(n), want);
    // The count goes up only on a mismatch, because && skips the increment when the values agree.
    if (!same && ++wrong <= 10)
      ADD_FAILURE() << "10^" << n << ": " << same.message();
    const Extended rounded = RoundedPowerOfTen(n);
    // Both lists are filled even where PowerOfTen agrees, so a failure prints the complete lists
    // and not just the changed exponents. Exponents from -3 to 3 are compared above but not
    // listed.
    if (n <= -4 || n >= 4) {
      // Powers of ten are positive, so the neighbour towards zero is the next lower value. If the
      // rounded power equals it, the library's result lies one unit above and n belongs in the
      // first list.
      if (Same(rounded, std::nextafter(want, 0.0L)))
        above += ' ' + std::to_string(n) + ',';
      else if (Same(rounded, std::nextafter(want, std::numeric_limits<long double>::infinity())))
        below += ' ' + std::to_string(n) + ',';
    }
  }
  EXPECT_EQ(wrong, 0) << "kOneUnitAbove:" << above << "\nkOneUnitBelow:" << below;
}

// Correct rounding, where the exact value is known: the exact powers, and
// halfway cases can not occur (10^n is never halfway between two values).
TEST(ExtendedPowers, RoundedPowersOfTen) {
  long double exact = 1;
  // 10^27 is 5^27 * 2^27, and the factor 2^27 only moves the exponent. 5^28 is about 3.7e19, more
  // than 2^64 (about 1.8e19), so 27 is the last exact power.
  for (int n = 0; n <= 27; ++n, exact *= 10) // 5^27 < 2^64: all exact
    EXPECT_TRUE(Same(RoundedPowerOfTen(n), exact)) << n;
  EXPECT_TRUE(Same(RoundedPowerOfTen(-1), 1 / 10.0L)); // one correctly rounded division
  // 1e27L is exact, so this quotient is rounded just once too.
  EXPECT_TRUE(Same(RoundedPowerOfTen(-27), 1 / 1e27L));
  // The largest finite value is about 1.19e4932, so 10^4933 becomes infinity.
  EXPECT_TRUE(Same(RoundedPowerOfTen(4933), std::numeric_limits<long double>::infinity()));
  // The smallest subnormal is about 3.6e-4951. 10^-4960 is far below half of that and rounds to
  // zero.
  EXPECT_TRUE(Same(RoundedPowerOfTen(-4960), 0.0L));
  EXPECT_TRUE(Same(RoundedPowerOfTen(-4940), 1e-4940L)); // a subnormal, as the compiler reads it
  EXPECT_TRUE(Same(RoundedPowerOfTen(4000), 1e4000L));
  EXPECT_TRUE(Same(RoundedPowerOfTen(-4000), 1e-4000L));
}

// x^y for y from -3 to 3 as powl: the value and the fault flags, also where
// only the square the library computes after the last one it needs
// overflows.
TEST(ExtendedPowers, SmallIntegerPowersAsTheLibrary) {
  std::mt19937_64 random(24);
  // 1e3000 to the power 1 needs no square, yet its square 1e6000 is out of range. 1e1300 cubed is
  // 1e3900 and fits, while the next square, 1e5200, does not. Such cases show whether the fault
  // flag follows the library and not just the result.
  std::vector<long double> xs = {0.0L,    -0.0L,     1.0L,     -1.0L,    10.0L,
                                 0.1L,    -2.5L,     1e1300L,  -1e1300L, 1e2000L,
                                 1e3000L, -1e-2000L, 1e-4940L, 3e-4950L, 1e4900L};
  for (int i = 0; i < 20000; ++i) {
    // The format stores the leading significand bit explicitly. It has to be set, since a nonzero
    // exponent without it is no valid number for the processor.
    const uint64_t m = random() | (uint64_t{1} << 63);
    // The remainder runs from 0 to 0x7FFE, so the exponent 0x7FFF of infinities and NaNs is never
    // drawn; the infinities are added after the loop.
    const auto se = static_cast<uint16_t>(random() % 0x7FFF | (random() & 1 ? 0x8000 : 0));
    long double v;
    std::memcpy(&v, &m, 8);
    // The significand fills bytes 0 to 7, sign and exponent bytes 8 and 9. The remaining bytes of
    // a long double are padding and not part of the value.
    std::memcpy(reinterpret_cast<char *>(&v) + 8, &se, 2);
    xs.push_back(v);
  }
  xs.push_back(std::numeric_limits<long double>::infinity());
  xs.push_back(-std::numeric_limits<long double>::infinity());
  int wrong = 0;
  for (long double x : xs)
    for (int y = -3; y <= 3; ++y) {
      std::feclearexcept(FE_ALL_EXCEPT);
      // Volatile keeps the compiler from working out the power itself, which would raise no flags
      // at run time.
      volatile long double vy = y;
      const long double want = std::pow(x, vy);
      // Inexact and underflow are left out: almost any rounded result raises inexact, and neither
      // counts as a fault here.
      const bool wantFault = std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID) != 0;
      bool fault = false;
      const Extended got = MultiplyingPower(FromLong(x), y, &fault);
      const ::testing::AssertionResult same = Same(got, want);
      if ((!same || fault != wantFault) && ++wrong <= 10)
        ADD_FAILURE() << static_cast<double>(x) << "^" << y << ": " << same.message() << ", fault "
                      << fault << " instead of " << wantFault;
    }
  // The last pow may have left flags raised, which must not leak into later tests.
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(wrong, 0);
}

// A number text read in both types (evalx's own reading is the long double
// one): value and error code.
void ExpectSameReading(const std::string &text, int &wrong) {
  const bool negative = text[0] == '-';
  // Reading starts after the sign, which is passed separately. Each type has its own position, and
  // the two are compared afterwards, so both readings must stop at the same character.
  int atLong = negative ? 1 : 0, atExtended = atLong;
  int16_t codeLong = 0, codeExtended = 0;
  const long double want = ReadNumber<long double>(text.c_str(), atLong, negative, &codeLong);
  const Extended got = ReadNumber<Extended>(text.c_str(), atExtended, negative, &codeExtended);
  const ::testing::AssertionResult same = Same(got, want);
  if ((!same || codeLong != codeExtended || atLong != atExtended) && ++wrong <= 10)
    ADD_FAILURE() << "\"" << text << "\": " << same.message();
}

// Several texts sit on limits of the format: 1.18E+4932 still fits and 1.19E+4932 does not;
// 3.6E-4951 and 3.7E-4951 lie on either side of the smallest subnormal; 18446744073709551615 is
// 2^64 - 1 and fills the significand, while 2^64 + 1 would need 65 bits.
TEST(ExtendedPowers, NumbersReadAsEvalx) {
  int wrong = 0;
  for (const char *text : {"0",
                           "1",
                           "0.1",
                           ".5",
                           "-.5",
                           "3.14159265358979323846264338327950288",
                           "1..5",
                           "1.",
                           "7.e+1",
                           "2E-2",
                           "1E3",
                           "1.5E+3",
                           "9E+999",
                           "4E+99999",
                           "1E-9999",
                           "1E+4932",
                           "1.18E+4932",
                           "1.19E+4932",
                           "3.6E-4951",
                           "3.7E-4951",
                           "1E-4945",
                           "123456789012345678901234567890",
                           "18446744073709551615",
                           "18446744073709551617",
                           "0.000000000000000000000000000001",
                           "2.5E-0",
                           "1E+8000",
                           "1E-8000",
                           "-6.02214076E+23",
                           "0.30000000000000000000000001"})
    ExpectSameReading(text, wrong);
  std::mt19937_64 random(1E9);
  const auto digits = [&](int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
      s += static_cast<char>('0' + random() % 10);
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string text = random() % 4 == 0 ? "-" : "";
    // Up to 21 digits here and 23 after the point give more digits than 64 bits can hold. A count
    // of zero is possible, so texts such as ".5", "5." and a lone "." occur as well.
    text += digits(static_cast<int>(random() % 22));
    if (random() % 3 != 0) {
      text += '.';
      text += digits(static_cast<int>(random() % 24));
    }
    // Without this an exponent could follow nothing at all, and the text would begin with E.
    if (text.empty() || text == "-")
      text += "0";
    if (random() % 2 == 0) {
      // One exponent in four may reach 9999, far into overflow and underflow; the others stay
      // within 60, where the rounding of the digits matters.
      const int range = random() % 4 == 0 ? 9999 : 60;
      text += random() % 2 ? "E+" : "E-";
      text += std::to_string(random() % (range + 1));
    }
    ExpectSameReading(text, wrong);
  }
  EXPECT_EQ(wrong, 0);
}

// What one evaluation by evalx leaves behind, with the value already converted for comparing bits.
struct Outcome {
  Extended value;
  int16_t code;
  bool fault;
};

// evalx reports its code in the global errorflag and its faults in the processor's flags, so the
// flags are cleared first and both are read before anything else runs. The last fp_clear keeps a
// fault of the reference out of the next measurement.
Outcome Desktop(const std::string &text, double x, double c) {
  fp_clear();
  const long double value = evalx(text.c_str(), x, c);
  const Outcome outcome{FromLong(value), errorflag, fp_raised()};
  fp_clear();
  return outcome;
}

void ExpectSame(const std::string &text, const ExactFormula &exact, double x, double c,
                int &wrong) {
  const Outcome want = Desktop(text, x, c);
  // Run takes the variables by position, x first and then c.
  const double values[2] = {x, c};
  // Starting at -1 makes it show if Run leaves the code unwritten.
  int16_t code = -1;
  bool fault = false;
  const Extended got = exact.Run(values, &code, &fault);
  // Any NaN matches any other, whatever its sign or payload. Everything else must agree in all
  // bits, so -0 and 0 count as different.
  const bool sameValue =
      (got.IsNaN() && want.value.IsNaN()) || (got.SignExponent() == want.value.SignExponent() &&
                                              got.Significand() == want.value.Significand());
  if ((!sameValue || code != want.code || fault != want.fault) && ++wrong <= 10)
    ADD_FAILURE() << "\"" << text << "\" at x = " << x << ", c = " << c << ": " << std::hex
                  << got.SignExponent() << ":" << got.Significand() << " instead of "
                  << want.value.SignExponent() << ":" << want.value.Significand() << std::dec
                  << ", code " << code << " instead of " << want.code << ", fault " << fault
                  << " instead of " << want.fault;
}

// The values of the variables: small and large, signed zeros, integers.
std::vector<double> Values(std::mt19937_64 &random, int count) {
  // These eleven values are always returned, even for a smaller count. 4e-320 is subnormal as a
  // double, and 1e300 squared overflows a double but not the extended type.
  std::vector<double> v = {0.0, -0.0, 1.0, -1.0, 0.5, 2.0, -2.0, 3.75, 1e300, -1e-300, 4e-320};
  std::uniform_real_distribution<double> unit(-1, 1);
  while (static_cast<int>(v.size()) < count)
    v.push_back(random() % 2 ? 4 * unit(random)
                             : std::ldexp(unit(random), static_cast<int>(random() % 2000) - 1000));
  return v;
}

TEST(ExactFormula, AgreesWithEvalxOnItsFormulas) {
  // Malformed texts such as "(X" and "Y+X" belong here too: they must translate and give evalx's
  // error code. In "X*1E+4000*1E+4000" both numbers are finite and the product overflows, while in
  // "1E+99999*X" the number itself does. "(X*1E+1500)^2" at x = 1 gives 1e3000, but one more
  // square would overflow.
  const char *const formulas[] = {"X*X+C",
                                  "C*X*(1-X)",
                                  "-C*X^3+(C+1)*X^2",
                                  "C*(1-ABS(2*X-1))",
                                  "FRAC(C*X)",
                                  "X^2+C",
                                  "X^-1",
                                  "X^-2*C",
                                  "X^-3",
                                  "X^3-C",
                                  "X^0",
                                  "X^1",
                                  "2^3^2",
                                  "-X^2",
                                  "(-X)^2",
                                  "SQR(ABS(X))+C",
                                  "SQR(X)",
                                  "SQR(X)+(",
                                  "SQR(X)+SQR(C)",
                                  "ENTIER(X*C)-FRAC(X)/2",
                                  "ABS(X)-ENTIER(C)",
                                  "X/C",
                                  "X/0",
                                  "1/-0",
                                  "-0*X",
                                  "X*1E+4000*1E+4000",
                                  "X*1E-4000*1E-4000",
                                  "1E+99999*X",
                                  "X*0.1+C*1.5E-3",
                                  "X*3.14159265358979323846+C",
                                  "X-X",
                                  "-X+C-2.5E+2",
                                  "(X*X*X*X*1E+300)^3",
                                  "(X*1E+1500)^2",
                                  "C*X*(1-X)*X^2/(C+X)",
                                  "X+C blank",
                                  "(X",
                                  "X)",
                                  "1..5*X",
                                  "2E*X",
                                  "Y+X",
                                  "FRAC(X*1E+20)",
                                  "ENTIER(-X)",
                                  "ABS(-0*X)"};
  std::mt19937_64 random(6);
  const std::vector<double> values = Values(random, 24);
  int wrong = 0;
  for (const char *text : formulas) {
    const FormulaProgram program(text);
    const auto exact = ExactFormula::Translate(program);
    // The result is dereferenced below, so the test has to stop here if there is no translation.
    ASSERT_TRUE(exact) << text;
    for (double x : values)
      for (double c : {0.0, -1.0, 2.5, 3.9, 1e-200})
        ExpectSame(text, *exact, x, c, wrong);
  }
  EXPECT_EQ(wrong, 0);
}

// Random formulas of the exact operations.
class ExactFormulas {
public:
  explicit ExactFormulas(uint64_t seed) : random_(seed) {}
  // Next, Term, Factor and Parenthesised call each other, one level deeper for each parenthesis.
  // Factor opens none beyond depth 3, so the recursion ends; the loop adds another term with an
  // even chance each time.
  std::string Next(int depth = 0) {
    std::string s = Term(depth);
    while (depth < 5 && Pick(2) == 0) {
      s += "+-*/"[Pick(4)];
      s += Term(depth + 1);
    }
    // The cut can split a number or leave parentheses open. Such a text still has to translate and
    // match evalx, error code included.
    return s.substr(0, 99);
  }

private:
  unsigned Pick(unsigned n) { return static_cast<unsigned>(random_() % n); }
  std::string Term(int depth) {
    // Only these powers may appear: X^4 and X^-4 are not translated, and one of them would fail
    // the test that uses this class.
    static const char *const kPowers[] = {"-3", "-2", "-1", "0", "1", "2", "3"};
    std::string s = Factor(depth);
    if (Pick(4) == 0) {
      s += '^';
      s += kPowers[Pick(7)];
    }
    return s;
  }
  std::string Parenthesised(const char *function, int depth) {
    std::string s = function;
    s += '(';
    s += Next(depth + 1);
    s += ')';
    return s;
  }
  std::string Factor(int depth) {
    static const char *const kNumbers[] = {"1", "2", "0.5", "3.7", "0.1", "1E-3", "2.5E+2", "10"};
    static const char *const kFunctions[] = {"SQR", "ABS", "ENTIER", "FRAC"};
    // Beyond depth 3 only the first three cases can be drawn: a number, a variable or a signed
    // variable.
    switch (depth > 3 ? Pick(3) : Pick(5)) {
    case 0:
      return kNumbers[Pick(8)];
    case 1:
      return Pick(2) ? "X" : "C";
    case 2:
      // The sign may come right after an operator, as in X*-C or X--C, so these forms are compared
      // with evalx as well.
      return std::string(Pick(2) ? "-" : "") + (Pick(2) ? "X" : "C");
    case 3:
      return Parenthesised("", depth);
    default:
      return Parenthesised(kFunctions[Pick(4)], depth);
    }
  }
  // Every choice draws from this one generator, so an added or removed draw changes all the
  // formulas after it.
  std::mt19937_64 random_;
};

TEST(ExactFormula, AgreesWithEvalxOnRandomFormulas) {
  ExactFormulas formulas(24);
  std::mt19937_64 random(7);
  int wrong = 0;
  // Stops after the first formula with a mismatch, so the messages are all about one text.
  for (int f = 0; f < 2000 && wrong == 0; ++f) {
    const std::string text = formulas.Next();
    const auto exact = ExactFormula::Translate(FormulaProgram(text.c_str()));
    ASSERT_TRUE(exact) << text;
    // The generator carries on between formulas, so the five values beyond the fixed eleven differ
    // each time.
    for (double x : Values(random, 16))
      ExpectSame(text, *exact, x, x * 0.75 - 1, wrong);
  }
  EXPECT_EQ(wrong, 0);
}

// What needs the library's approximations is not translated.
TEST(ExactFormula, TranscendentalFormulasStayInLongDouble) {
  // X^4 and X^-4 are just outside the translated powers. X^(1+1) is refused although its exponent
  // comes to 2, because it is computed and not written as a number. In X*X+SIN(C) a single such
  // function rules out the whole formula.
  for (const char *text : {"SIN(X)", "C*COS(X)", "TAN(X)+C", "ATN(X)", "EXP(X)*C", "LOG(X)", "X^C",
                           "X^0.5", "X^4", "X^-4", "X^(1+1)", "X^X", "2^C", "X*X+SIN(C)"})
    EXPECT_FALSE(ExactFormula::Translate(FormulaProgram(text))) << text;
}

} // namespace

#endif
