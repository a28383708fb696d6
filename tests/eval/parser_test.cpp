// The formula evaluator: values and error codes of typed formulas, the
// variable table, numbers with exponents and the bounds of the text.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "eval/fpfault.h"
#include "eval/parser.h"

namespace {

struct ValueCase {
  const char *formula;
  double x;
  double c;
  long double expected;
};

class FormulaValue : public testing::TestWithParam<ValueCase> {};

TEST_P(FormulaValue, GivesTheValueWithoutError) {
  const ValueCase &t = GetParam();
  const long double value = evalx(t.formula, t.x, t.c);
  EXPECT_EQ(errorflag, kFormulaOk) << t.formula;
  // Exact for the arithmetic; the math library may differ from the values
  // computed here in the last bit of the extended format.
  EXPECT_LE(std::fabs(value - t.expected), std::fabs(t.expected) * 1e-18L) << t.formula;
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, FormulaValue,
    testing::Values(
        // The initial formula of the form.
        ValueCase{"X*X+C", 0.5, -1, -0.75L},
        // A leading sign applies to 0, after the power is taken.
        ValueCase{"-X^2", 3, 0, -9}, ValueCase{"(-X)^2", 3, 0, 9}, ValueCase{"+X", 3, 0, 3},
        ValueCase{"-X-X", 3, 0, -6},
        // Left to right at every level; powers group from the left.
        ValueCase{"1-2-3", 0, 0, -4}, ValueCase{"8/2/2", 0, 0, 2}, ValueCase{"2^3^2", 0, 0, 64},
        ValueCase{"1+2*3^2", 0, 0, 19}, ValueCase{"(1+2)*3", 0, 0, 9},
        // The exponent may be a signed number; a signed number after an operator.
        ValueCase{"2^-1", 0, 0, 0.5L}, ValueCase{"2*+.5", 0, 0, 1}, ValueCase{"2*-.5", 0, 0, -1},
        ValueCase{"2*(-X)", 3, 0, -6},
        // Functions take one factor.
        ValueCase{"SQR(4)", 0, 0, 2}, ValueCase{"SQR4+1", 0, 0, 3},
        ValueCase{"FRAC(-0.25)", 0, 0, 0.75L}, ValueCase{"ENTIER(-0.25)", 0, 0, -1},
        ValueCase{"ENTIER(2.75)", 0, 0, 2}, ValueCase{"ABS(-X)", 2.5, 0, 2.5L},
        ValueCase{"SIN2", 0, 0, std::sin(2.0L)},
        ValueCase{"SIN(X)^2", 1, 0, std::pow(std::sin(1.0L), 2.0L)},
        ValueCase{"COS(X)", 1, 0, std::cos(1.0L)}, ValueCase{"TAN(X)", 1, 0, std::tan(1.0L)},
        ValueCase{"ATN(X)", 1, 0, std::atan(1.0L)}, ValueCase{"EXP(X)", 1, 0, std::exp(1.0L)},
        ValueCase{"LOG(X)", 2, 0, std::log(2.0L)},
        // A letter run that is no function name names a variable.
        ValueCase{"SINX", 0.25, 7, 0.25L}, ValueCase{"XC", 0.25, 7, 0.25L},
        ValueCase{"CX", 0.25, 7, 0.25L}, ValueCase{"ACE", 0.25, 7, 7}, ValueCase{"C", 0.25, 7, 7},
        // Leftover characters are ignored.
        ValueCase{"2X", 5, 0, 2}, ValueCase{"X)", 5, 0, 5}, ValueCase{"X X", 5, 0, 5},
        ValueCase{"1.", 0, 0, 1},
        // Numbers.
        ValueCase{"1.5E+3", 0, 0, 1500}, ValueCase{"25E-1", 0, 0, 2.5L},
        ValueCase{"2.5e+1", 0, 0, 25}, ValueCase{"7E+", 0, 0, 7}, ValueCase{"007", 0, 0, 7},
        // Intermediates keep the extended range.
        ValueCase{"1E+300*1E+300/1E+300", 0, 0, 1E+300L}));

struct ErrorCase {
  const char *formula;
  int16_t code;
};

class FormulaError : public testing::TestWithParam<ErrorCase> {};

TEST_P(FormulaError, SetsTheCode) {
  const ErrorCase &t = GetParam();
  evalx(t.formula, 3.0, 2.0);
  EXPECT_EQ(errorflag, t.code) << t.formula;
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, FormulaError,
    testing::Values(ErrorCase{"", kFormulaSyntax}, ErrorCase{"(X", kFormulaSyntax},
                    ErrorCase{"X*(X", kFormulaSyntax}, ErrorCase{"2*-X", kFormulaSyntax},
                    ErrorCase{".5", kFormulaSyntax}, ErrorCase{"+.5", kFormulaSyntax},
                    ErrorCase{"-.5", kFormulaSyntax}, ErrorCase{"X+", kFormulaSyntax},
                    ErrorCase{"SIN", kFormulaSyntax}, ErrorCase{" X", kFormulaSyntax},
                    ErrorCase{"2^X^", kFormulaSyntax}, ErrorCase{"-", kFormulaSyntax},
                    ErrorCase{"SQR(-1)", kFormulaBadChar}, ErrorCase{"PI", kFormulaBadChar},
                    ErrorCase{"Y", kFormulaBadChar}, ErrorCase{"ASN(X)", kFormulaBadChar},
                    ErrorCase{"x", kFormulaBadChar}, ErrorCase{"1..5", kFormulaNotANumber},
                    ErrorCase{"1.2.3", kFormulaNotANumber}, ErrorCase{"1E3", kFormulaNotANumber},
                    ErrorCase{"2EX", kFormulaNotANumber},
                    // The last error found wins.
                    ErrorCase{"SQR(-1)+1..5", kFormulaNotANumber},
                    ErrorCase{"1..5+Y", kFormulaBadChar}, ErrorCase{"(Y", kFormulaSyntax},
                    ErrorCase{"(1..5)+(X", kFormulaSyntax},
                    ErrorCase{"Y*SQR(-1)*1.2.3*(2", kFormulaSyntax}));

TEST(Evaluation, StartsWithoutAnError) {
  evalx("(Y", 0.0, 0.0);
  ASSERT_NE(errorflag, kFormulaOk);
  EXPECT_EQ(evalx("X+C", 1.0, 2.0), 3);
  EXPECT_EQ(errorflag, kFormulaOk);
}

TEST(Evaluation, TakesTheFirstGivenVariableFoundInTheRun) {
  const FormulaVar xThenC[2] = {{'X', 1}, {'C', 2}};
  const FormulaVar cThenX[2] = {{'C', 2}, {'X', 1}};
  EXPECT_EQ(evalx("CX", 2, xThenC), 1);
  EXPECT_EQ(evalx("CX", 2, cThenX), 2);
  EXPECT_EQ(errorflag, kFormulaOk);
  // Slots beyond the given ones never match.
  EXPECT_EQ((evalx("X", 1, cThenX), errorflag), kFormulaBadChar);
}

TEST(Evaluation, FiveVariablesOrMoreAreTooManyButTheScanRuns) {
  const FormulaVar six[6] = {{'A', 1}, {'B', 2}, {'D', 3}, {'F', 4}, {'G', 5}, {'H', 6}};
  EXPECT_EQ(evalx("A+B", 4, six), 3);
  EXPECT_EQ(errorflag, kFormulaOk);
  EXPECT_EQ(evalx("A+H", 6, six), 7);
  EXPECT_EQ(errorflag, kFormulaTooManyVars);
  EXPECT_EQ(evalx("G", 5, six), 5);
  EXPECT_EQ(errorflag, kFormulaTooManyVars);
  // A later error overwrites the code.
  evalx("H", 5, six);
  EXPECT_EQ(errorflag, kFormulaBadChar);
}

TEST(Numbers, HugeExponentsGiveTheRealValue) {
  struct Case {
    const char *formula;
    long double expected;
  };
  // A 16-bit exponent would wrap here (65536 is 0, 65537 is 1).
  for (const Case &t :
       {Case{"1E-65536", 0}, Case{"1E-65537", 0}, Case{"2E-99999999999", 0}, Case{"0E+99999", 0},
        Case{"0.001E+4934/1E+4930", 10}, Case{"1E+4000*1E-4005", 1E-5L}}) {
    fp_clear();
    const long double value = evalx(t.formula, 0.0, 0.0);
    EXPECT_EQ(errorflag, kFormulaOk) << t.formula;
    EXPECT_NEAR(static_cast<double>(value), static_cast<double>(t.expected),
                1e-12 * std::fabs(static_cast<double>(t.expected)))
        << t.formula;
    EXPECT_FALSE(fp_raised()) << t.formula;
  }
}

TEST(Numbers, AnExponentBeyondTheRangeIsAnOverflowFault) {
  for (const char *formula : {"1E+65536", "1E+65537", "1E+99999999999", "0.5E+5000"}) {
    fp_clear();
    const long double value = evalx(formula, 0.0, 0.0);
    EXPECT_EQ(errorflag, kFormulaOk) << formula;
    EXPECT_TRUE(std::isinf(value)) << formula;
    EXPECT_THROW(fp_check(), FloatFault) << formula;
  }
}

TEST(Text, IsReadOnlyUpToTheEndOfTheFormulaField) {
  // 99 characters "1+1+...+1" and a '9' in the hundredth byte, no NUL; what
  // follows the field must not count (under the address sanitizer, reading
  // it at all is an error).
  std::string text;
  for (int i = 0; i < 49; ++i)
    text += "1+";
  text += "19";
  ASSERT_EQ(text.size(), 100u);
  const std::unique_ptr<char[]> field(new char[100]);
  std::memcpy(field.get(), text.data(), 100);
  EXPECT_EQ(evalx(field.get(), 0.0, 0.0), 49 + 19);
  EXPECT_EQ(errorflag, kFormulaOk);

  // The same field followed by more digits and by a NUL.
  const std::string longer = text + "99999";
  EXPECT_EQ(evalx(longer.c_str(), 0.0, 0.0), 49 + 19);
}

TEST(Text, RmspaceDropsBlanksAndTabs) {
  char out[32];
  EXPECT_STREQ(rmspace(out, " x * x\t+ c "), "x*x+c");
  EXPECT_STREQ(rmspace(out, ""), "");
  char inPlace[] = "\t1 +  2\t";
  EXPECT_EQ(rmspace(inPlace, inPlace), inPlace);
  EXPECT_STREQ(inPlace, "1+2");
}

} // namespace
