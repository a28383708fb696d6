// Lyapunov exponents and periods against values known from the theory of
// the logistic map, the tent map and x^2 + c.
#include <gtest/gtest.h>

#include <cmath>

#include "eval/formula_program.h"
#include "eval/fpfault.h"
#include "eval/orbit_measure.h"

namespace {

enum : int16_t { kSquare = 0, kFrac = 1, kLogistic = 3, kCubic = 4, kTent = 5, kFormula = 6 };

struct Known {
  const char *what;
  int16_t function;
  double c, start;
  int32_t iterations, skipped;
  int period;      // -1: do not check
  double lyapunov; // NAN: only the sign below
  int sign;        // -1, 0 (do not check), +1
};

// ln|f'(p1) f'(p2)| / 2 for the 2-cycle of cx(1 - x): f'(p1) f'(p2) = -c^2 + 2c + 4.
const double kLogistic32 = std::log(std::fabs(-3.2 * 3.2 + 2 * 3.2 + 4)) / 2;

const Known kKnown[] = {
    {"logistic c = 4 is chaos with ln 2", kLogistic, 4, 0.3, 101000, 1000, 0, std::log(2.0), 1},
    {"logistic c = 3.2 has a 2-cycle", kLogistic, 3.2, 0.3, 2000, 1000, 2, kLogistic32, -1},
    {"logistic c = 3.5 has a 4-cycle", kLogistic, 3.5, 0.3, 2000, 1000, 4, NAN, -1},
    {"logistic c = 3.83 has a 3-cycle", kLogistic, 3.83, 0.3, 2000, 1000, 3, NAN, -1},
    {"logistic c = 3.9 is chaotic", kLogistic, 3.9, 0.3, 5000, 1000, 0, NAN, 1},
    {"logistic c = 2.8 has a fixed point", kLogistic, 2.8, 0.3, 2000, 1000, 1,
     std::log(std::fabs(2 - 2.8)), -1},
    {"tent with slope 2 everywhere", kTent, 1, 0.3, 2000, 100, -1, std::log(2.0), 1},
    {"the doubling map frac(2x)", kFrac, 2, 0.3, 2000, 100, -1, std::log(2.0), 1},
    {"x^2 + c at c = -1.1 has a 2-cycle", kSquare, -1.1, 0, 2000, 1000, 2, NAN, -1},
    {"x^2 + c at c = -1.3 has a 4-cycle", kSquare, -1.3, 0, 4000, 2000, 4, NAN, -1},
    {"the cubic map at c = 2.5 settles on a fixed point", kCubic, 2.5, 0.9, 2000, 1000, 1, NAN, -1},
};

TEST(OrbitMeasure, KnownExponentsAndPeriods) {
  for (const Known &k : kKnown) {
    SCOPED_TRACE(k.what);
    const OrbitSummary s =
        MeasureOrbit(0, k.function, "", k.start, k.c, k.iterations, k.skipped, 1e6);
    ASSERT_FALSE(s.escaped);
    ASSERT_TRUE(s.lyapunov.has_value());
    if (k.period >= 0) {
      EXPECT_EQ(s.period, k.period);
    }
    if (!std::isnan(k.lyapunov)) {
      EXPECT_NEAR(*s.lyapunov, k.lyapunov, 0.01);
    }
    if (k.sign != 0) {
      EXPECT_EQ(*s.lyapunov > 0 ? 1 : -1, k.sign) << *s.lyapunov;
    }
  }
}

TEST(OrbitMeasure, AFormulaIsDifferentiatedLikeItsCatalogueFunction) {
  for (const double x : {-1.5, -0.3, 0.0, 0.7, 2.5}) {
    const std::optional<double> slope = Derivative(kFormula, "X*X+C", x, -1);
    ASSERT_TRUE(slope.has_value());
    EXPECT_NEAR(*slope, *Derivative(kSquare, "", x, -1), 1e-6 * (1 + std::fabs(x)));
  }
  const OrbitSummary byFormula = MeasureOrbit(0, kFormula, "C*X*(1-X)", 0.3, 3.2, 2000, 1000, 1e6);
  EXPECT_EQ(byFormula.period, 2);
  EXPECT_NEAR(*byFormula.lyapunov, kLogistic32, 0.01);
}

TEST(OrbitMeasure, AFormulaThatCannotBeComputedGivesNoExponent) {
  EXPECT_FALSE(Derivative(kFormula, "X*(X", 0.5, 1).has_value());
  const OrbitSummary s = MeasureOrbit(0, kFormula, "X*(X", 0.5, 1, 100, 0, 1e6);
  EXPECT_TRUE(s.formulaError);
  EXPECT_FALSE(s.lyapunov.has_value());
}

// A formula's orbit ends at its error or its fault as the picture's does,
// and is measured as its text gives it.
TEST(OrbitMeasure, AFormulaEndsAtItsErrorOrFault) {
  EXPECT_TRUE(MeasureOrbit(0, kFormula, "SQR(X-1)", 0.5, 0, 100, 0, 1e6).formulaError);
  EXPECT_TRUE(MeasureOrbit(0, kFormula, "C/X", 0, 1, 100, 0, 1e6).fault);
  const OrbitSummary s = MeasureOrbit(0, kFormula, "SQR(X)+C", 0.5, 0.25, 2000, 1000, 1e6);
  EXPECT_FALSE(s.formulaError || s.fault || s.escaped);
  EXPECT_EQ(s.period, 1); // the fixed point ((1 + sqrt 2) / 2)^2
  EXPECT_LT(*s.lyapunov, 0);
  // The translation differentiates as the text does, to the bit.
  const FormulaProgram program("SQR(X)+C");
  OrbitMeasure byText(kFormula, "SQR(X)+C", 0.25);
  OrbitMeasure byProgram(kFormula, "SQR(X)+C", 0.25, 1e-6, &program);
  for (double x : {0.7, 1.3, 2.0, 1e-3, 123.0}) {
    byText.Add(x);
    byProgram.Add(x);
  }
  EXPECT_EQ(*byText.Lyapunov(), *byProgram.Lyapunov());
}

TEST(OrbitMeasure, AnEscapedOrbitHasNeitherPeriodNorExponent) {
  const OrbitSummary s = MeasureOrbit(0, kSquare, "", 0, 1, 250, 50, 2);
  EXPECT_TRUE(s.escaped);
  EXPECT_EQ(s.period, 0);
  EXPECT_FALSE(s.lyapunov.has_value());
}

TEST(OrbitMeasure, APeriodNeedsEnoughValuesAndAtMostSixtyFour) {
  OrbitMeasure few(kLogistic, "", 3.2);
  for (int i = 0; i < 10; ++i)
    few.Add(i % 2 ? 0.5 : 0.8);
  EXPECT_EQ(few.Period(), 0) << "ten values do not show a cycle";
  OrbitMeasure long_cycle(kLogistic, "", 3.2);
  for (int i = 0; i < 400; ++i)
    long_cycle.Add(0.01 * (i % 65));
  EXPECT_EQ(long_cycle.Period(), 0) << "65 is longer than is looked for";
  OrbitMeasure cycle64(kLogistic, "", 3.2);
  for (int i = 0; i < 400; ++i)
    cycle64.Add(0.01 * (i % 64));
  EXPECT_EQ(cycle64.Period(), 64);
}

TEST(OrbitMeasure, ASuperstableCycleStaysANumber) {
  // c = 2: the fixed point 1/2 has slope 0.
  const OrbitSummary s = MeasureOrbit(0, kLogistic, "", 0.5, 2, 200, 0, 1e6);
  ASSERT_TRUE(s.lyapunov.has_value());
  EXPECT_TRUE(std::isfinite(*s.lyapunov));
  EXPECT_LT(*s.lyapunov, -100);
  EXPECT_EQ(s.period, 1);
}

} // namespace

namespace {

// 16.16 steps end on cycles of neighbouring values; the period is still the
// one of the real orbit.
TEST(OrbitMeasure, FixedPointOrbitsKeepTheirPeriods) {
  for (const auto &[c, period] : {std::pair{2.8, 1}, {3.2, 2}, {3.5, 4}, {3.83, 3}}) {
    SCOPED_TRACE(c);
    const OrbitSummary s = MeasureOrbit(1, kLogistic, "", 0.5, c, 250, 100, 1e6);
    EXPECT_EQ(s.period, period);
  }
}

} // namespace

namespace {

// An orbit that divides by zero ends as the picture's orbit does, with a
// fault; the flags are cleared for what comes after.
TEST(OrbitMeasure, AFaultEndsTheOrbit) {
  const OrbitSummary s = MeasureOrbit(0, kFormula, "X/0", 0.5, 1, 100, 0, 1e6);
  EXPECT_TRUE(s.fault);
  EXPECT_FALSE(s.lyapunov.has_value());
  EXPECT_FALSE(fp_raised());
}

} // namespace
