// One iteration step of the function catalogue: the built-in functions in
// floating and fixed point, the user's formula and its error cell.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "eval/iterfun.h"
#include "eval/parser.h"

namespace {

// Lies outside the codes 0 to 5 the evaluator gives, so a cell that still holds 77 was never
// written.
constexpr int16_t kUntouched = 77;

// n counts the applications of the function to x. The tests compare expected with ==, so each
// value must be exact as a double.
struct StepCase {
  int16_t function;
  int16_t n;
  double x;
  double c;
  double expected;
};

// The empty text suits only the built-in functions. As a formula it would be a syntax error.
double step(int16_t useFixed, const StepCase &t, int16_t *error) {
  return IterFun(useFixed, "", t.function, t.n, t.x, t.c, error);
}

// gtest puts the instance name in front, as Catalogue/FloatingStep, so the plain TESTs named
// FloatingStep form a suite of their own.
class FloatingStep : public testing::TestWithParam<StepCase> {};

TEST_P(FloatingStep, GivesTheIterateAndLeavesTheErrorCell) {
  const StepCase &t = GetParam();
  int16_t error = kUntouched;
  EXPECT_EQ(step(0, t, &error), t.expected);
  EXPECT_EQ(error, kUntouched);
}

// Where n is above 1, each result feeds the next application: the tent case with n = 3 runs 0.125,
// 0.5, 2, -4. The fraction is taken from the floor, so -0.25 gives 0.75 and -1.5 gives 0.5.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, FloatingStep,
    testing::Values(StepCase{kIterSquare, 1, 0.5, -1, -0.75},
                    StepCase{kIterSquare, 2, 0.5, -1, -0.4375},
                    StepCase{kIterFrac, 1, -0.25, 1, 0.75}, StepCase{kIterFrac, 1, 0.5, -3, 0.5},
                    StepCase{kIterFrac, 1, 0.75, 3, 0.25}, StepCase{kIterCos, 1, 0, 2, 2},
                    StepCase{kIterCos, 1, M_PI, 0.5, -0.5}, StepCase{kIterLogistic, 1, 0.5, 4, 1},
                    StepCase{kIterLogistic, 2, 0.5, 4, 0}, StepCase{kIterCubic, 1, 3, 0, 9},
                    StepCase{kIterCubic, 1, -1.5, 0, 2.25}, StepCase{kIterCubic, 1, 2, 1, 0},
                    StepCase{kIterTent, 1, 0.25, 2, 1}, StepCase{kIterTent, 1, 0.75, 2, 1},
                    StepCase{kIterTent, 1, 0.5, 2, 2}, StepCase{kIterTent, 1, 0, 2, 0},
                    StepCase{kIterTent, 3, 0.125, 2, -4}));

TEST(FloatingStep, WorksInExtendedPrecisionWithinOneApplication) {
  // x*x = 1 + 2^-29 + 2^-60: the last bit is lost in a double product.
  const double x = 1 + std::ldexp(1.0, -30);
  // Cancels the two leading terms of x*x, so only 2^-60 is left. A product rounded to double first
  // would give 0.
  const double c = -(1 + std::ldexp(1.0, -29));
  EXPECT_EQ(IterFun(0, "", kIterSquare, 1, x, c, nullptr), std::ldexp(1.0, -60));
  EXPECT_EQ(IterFun(0, "X*X+C", kIterFormula, 1, x, c, nullptr), std::ldexp(1.0, -60));
}

TEST(FloatingStep, RoundsEveryIterateToADouble) {
  // In the chaotic logistic map, a value carried in extended precision from
  // one application to the next would soon differ.
  struct Chaotic {
    int16_t function;
    double c;
  };
  for (const auto [function, c] :
       {Chaotic{kIterSquare, -1.9}, Chaotic{kIterFrac, 2.7}, Chaotic{kIterCos, 3.9},
        Chaotic{kIterLogistic, 3.9}, Chaotic{kIterCubic, 1.5}, Chaotic{kIterTent, 1.99},
        Chaotic{kIterFormula, 3.9}}) {
    // Sixty calls of one application each pass x through a double every time. The single call with
    // n = 60 must end on the same value.
    double x = 0.3;
    for (int i = 0; i < 60; ++i)
      x = IterFun(0, "C*X*(1-X)", function, 1, x, c, nullptr);
    EXPECT_EQ(IterFun(0, "C*X*(1-X)", function, 60, 0.3, c, nullptr), x) << function;
  }
}

class FixedStep : public testing::TestWithParam<StepCase> {};

TEST_P(FixedStep, GivesTheFixedPointIterate) {
  const StepCase &t = GetParam();
  int16_t error = kUntouched;
  EXPECT_EQ(step(1, t, &error), t.expected);
  EXPECT_EQ(error, kUntouched);
}

// Expected values are whole multiples of 1/65536. In the last case 256 is 2^24 raw; its square
// shifted back is 2^32, which leaves 0 in 32 bits, so only c remains.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, FixedStep,
    testing::Values(StepCase{kIterLogistic, 1, 0.5, 3.5, 0.875},
                    StepCase{kIterFrac, 1, 0.5, -3, 0.5},
                    // 0.1 is 6553 raw, its square 655 raw.
                    StepCase{kIterSquare, 1, 0.1, 0, 655 / 65536.0},
                    // An iterate count above 1 applies the step that many times.
                    StepCase{kIterSquare, 2, 0.5, -1, -0.4375},
                    StepCase{kIterSquare, 3, 0.5, -1, -0.80859375},
                    StepCase{kIterCubic, 1, 2, 1, 0}, StepCase{kIterTent, 1, 0.25, 2, 1},
                    // 256 squared wraps to 0.
                    StepCase{kIterSquare, 1, 256, 0.25, 0.25}));

TEST(FixedStep, FunctionsTwoAndSixStayInFloatingPoint) {
  EXPECT_EQ(IterFun(1, "", kIterCos, 1, 0.1, 1, nullptr),
            IterFun(0, "", kIterCos, 1, 0.1, 1, nullptr));
  // Doubles just below 1 are about 1.1e-16 apart, so this tolerance accepts only the same double.
  // A 16.16 result could be no finer than 1/65536.
  EXPECT_NEAR(IterFun(1, "", kIterCos, 1, 0.1, 1, nullptr), std::cos(0.1), 1e-16);
  int16_t error = kUntouched;
  // The formula sets its error cell to 0 here even with the fixed-point flag, where the built-in
  // functions leave it alone.
  EXPECT_EQ(IterFun(1, "X*X+C", kIterFormula, 1, 0.1, 0, &error), 0.1 * 0.1);
  EXPECT_EQ(error, 0);
  // Any other flag value than 1 is the floating path.
  EXPECT_EQ(IterFun(2, "", kIterSquare, 1, 0.1, 0, nullptr), 0.1 * 0.1);
}

// Raw 16.16 values, in which 65536 stands for 1.
struct RawCase {
  int32_t function;
  Fixed x, c, result;
};

TEST(FixedStep, IIterFunInRawValues) {
  // The logistic case at -1 fixes the order of the products too: c*x is -1/65536, rounded down to
  // -1, and times 1 - x = 65537 it becomes -2. Multiplying x by 1 - x first would end at -1.
  for (const RawCase &t : {
           RawCase{kIterSquare, 32768, -65536, -49152},
           RawCase{kIterFrac, 32768, -196608, 32768},    // -1.5 keeps .5
           RawCase{kIterFrac, -1, 65536, 65535},         // rounding down, then the fraction
           RawCase{kIterLogistic, 32768, 229376, 57344}, // 0.875
           RawCase{kIterLogistic, -1, 1, -2},            // both products round down
           RawCase{kIterCubic, 131072, 65536, 0},
           RawCase{kIterCubic, 196608, 0, 589824}, // c = 0: x^2
           RawCase{kIterTent, 16384, 131072, 65536},
           RawCase{kIterTent, 49152, 131072, 65536},
           RawCase{kIterTent, 32768, 131072, 131072},
       }) {
    EXPECT_EQ(IIterFun(t.x, t.c, t.function), t.result) << t.function << " at " << t.x;
  }
}

TEST(FormulaStep, WritesTheErrorCodeAndStopsAtOnce) {
  int16_t error = kUntouched;
  // X*(X with X = 3 gives 9 and code 1; a second application would give 81.
  EXPECT_EQ(IterFun(0, "X*(X", kIterFormula, 5, 3, 0, &error), 9);
  EXPECT_EQ(error, kFormulaSyntax);
  // Set again before each call, so that a code left by the call before cannot pass for a new one.
  error = kUntouched;
  IterFun(0, "SQR(X)", kIterFormula, 3, -4, 0, &error);
  EXPECT_EQ(error, kFormulaBadChar);
  error = kUntouched;
  // All three applications run: 8, 5, 3.5, 2.75.
  EXPECT_EQ(IterFun(0, "X/2+C", kIterFormula, 3, 8, 1, &error), 2.75);
  EXPECT_EQ(error, 0);
}

// The fixed seed repeats the same cases on each run. Counts up to 4 also compare the rounding
// between applications.
TEST(FormulaStep, XSquaredPlusCEqualsFunctionZeroBitForBit) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> near(-2.5, 2.5);
  std::uniform_int_distribution<int> exponent(-300, 60);
  std::uniform_int_distribution<int> count(1, 4);
  for (int i = 0; i < 20000; ++i) {
    double x = near(random), c = near(random);
    // An x below 2.5 * 2^60 squared four times reaches about 2^981, still under the double limit
    // of 2^1024. A larger exponent or count could overflow.
    if (i % 4 == 3) { // values of every size
      x = std::ldexp(near(random), exponent(random));
      c = std::ldexp(near(random), exponent(random));
    }
    const auto n = static_cast<int16_t>(count(random));
    int16_t error = kUntouched;
    const double byFormula = IterFun(0, "X*X+C", kIterFormula, n, x, c, &error);
    const double builtIn = IterFun(0, "", kIterSquare, n, x, c, nullptr);
    // Comparing bits also tells -0.0 from 0.0, which == would not.
    ASSERT_EQ(std::bit_cast<uint64_t>(byFormula), std::bit_cast<uint64_t>(builtIn))
        << "x " << x << " c " << c << " n " << n;
    ASSERT_EQ(error, 0);
  }
}

} // namespace
