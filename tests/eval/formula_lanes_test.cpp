// Four columns of a translated formula in step (FormulaLanes) against Run,
// column by column: the same double (Run's value rounded as the orbit
// steps round it), the same error code, and the same floating-point
// exceptions; Run itself agrees with evalx (formula_program_test.cpp), and
// the table is checked against evalx here too.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "eval/formula_lanes.h"
#include "eval/formula_program.h"
#include "eval/fpfault.h"
#include "eval/parser.h"
#include "formula_texts.h"

namespace {

constexpr int kWidth = FormulaLanes::kWidth;
// The exceptions compared: the faults and the others the operations raise.
constexpr int kCompared = FE_ALL_EXCEPT;

struct Columns {
  double x[kWidth];
  uint32_t errors; // bit i: column i reports an error
  int flags;       // raised by all of them together
};

// Run for each column, rounded to a double as an orbit step rounds it.
Columns ByRun(const FormulaProgram &program, const double *x, const double *c) {
  Columns out{};
  std::feclearexcept(FE_ALL_EXCEPT);
  for (int i = 0; i < kWidth; ++i) {
    int16_t code = 0;
    out.x[i] = static_cast<double>(program.Run(x[i], c[i], &code));
    if (code != 0)
      out.errors |= uint32_t{1} << i;
  }
  out.flags = std::fetestexcept(kCompared);
  std::feclearexcept(FE_ALL_EXCEPT);
  return out;
}

Columns ByLanes(const FormulaLanes &lanes, const double *x, const double *c) {
  Columns out{};
  std::memcpy(out.x, x, sizeof out.x);
  std::feclearexcept(FE_ALL_EXCEPT);
  out.errors = lanes.Step(out.x, c);
  out.flags = std::fetestexcept(kCompared);
  std::feclearexcept(FE_ALL_EXCEPT);
  return out;
}

// What differs, or "" (a column with an error has no value to compare).
std::string Difference(const Columns &want, const Columns &got) {
  std::string what;
  if (want.errors != got.errors)
    what += " errors " + std::to_string(got.errors) + " instead of " + std::to_string(want.errors);
  if (want.flags != got.flags)
    what += " flags " + std::to_string(got.flags) + " instead of " + std::to_string(want.flags);
  for (int i = 0; i < kWidth; ++i)
    if (!(want.errors >> i & 1) && std::memcmp(&want.x[i], &got.x[i], sizeof(double)) != 0 &&
        !(std::isnan(want.x[i]) && std::isnan(got.x[i])))
      what += " column " + std::to_string(i) + ": " + std::to_string(got.x[i]) + " instead of " +
              std::to_string(want.x[i]);
  return what;
}

// The lanes exist on x86-64 with faults seen in the hardware flags.
bool LanesHere() {
  return FormulaLanes(FormulaProgram("X")).Usable();
}
// Formulas of every operation the lanes take, with each kind of operand.
const char *const kTable[] = {
    "X*X+C",
    "C*X*(1-X)",
    "X-C",
    "C-X",
    "X/C",
    "C/X",
    "X*C",
    "X+C",
    "X-2.5",
    "2.5-X",
    "X/3",
    "3/X",
    "X*0.1",
    "0.1+X",
    "(X+C)-(X-C)",
    "(X+1)/(C-1)",
    "(X*C)/(X+C)",
    "1-(1-(1-X))",
    "C*(X-(X*X))",
    "-X",
    "-X+C",
    "-C*X*X*X+(C+1)*X*X",
    "ABS(X)",
    "ABS(X-C)*C",
    "SQR(X)",
    "SQR(X-C)+C",
    "SQR(ABS(X))",
    "C-SQR(X)",
    "SQR(X)/SQR(C)",
    "1/0*X",
    "X/0",
    "0/0+X",
    "X/(C-C)",
    "X*1E+300*1E+300",
    "1E+308*X*X",
    "X*X*X*X*X*X",
    "1E-300*X*1E-300",
    "(((X+C)*(X-C))/((C+1)*(X+2)))-X",
    "X*X+C+X*X+C+X*X+C",
    "X*1E+999*1E+999*1E+999*1E+999*1E+999",
    "(-X)*(-C)",
    "ABS(-X)",
    "SQR(-ABS(X)-1)",
    "SQR(X)+SQR(C)",
    "X+SQR(-1)",
    "SQR(C)*0+X",
    "ENTIER(X)",
    "FRAC(X)",
    "FRAC(C*X)",
    "ENTIER(X*1E+3)/1E+3+C",
    "X-FRAC(X)*ENTIER(C)",
    "FRAC(ENTIER(X)-X)+ABS(C)",
};

std::vector<double> Values() {
  const double inf = std::numeric_limits<double>::infinity();
  return {0.0,
          -0.0,
          1.0,
          -1.0,
          0.5,
          -1.75,
          2.0,
          0.1,
          1.0 / 3,
          -2.2,
          std::numeric_limits<double>::max(),
          -std::numeric_limits<double>::max(),
          std::numeric_limits<double>::min(),
          std::numeric_limits<double>::denorm_min(),
          -std::numeric_limits<double>::denorm_min(),
          1e154,
          -1e-160,
          0x1.fffffffffffffp-1,
          inf,
          -inf,
          std::numeric_limits<double>::quiet_NaN()};
}

// Every column of every formula of the table, the four columns of a step
// taken from the values in turn; also each set of values in all four
// columns at once, so that the exceptions belong to one column.
TEST(FormulaLanes, AgreeWithRunOnTheTable) {
  if (!LanesHere())
    GTEST_SKIP() << "no formula lanes in this build";
  const std::vector<double> values = Values();
  const int n = static_cast<int>(values.size());
  for (const char *text : kTable) {
    const FormulaProgram program(text);
    const FormulaLanes lanes(program);
    ASSERT_TRUE(lanes.Usable()) << text;
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b) {
        double x[kWidth], c[kWidth];
        for (int i = 0; i < kWidth; ++i) {
          x[i] = values[(a + i * 5) % n];
          c[i] = values[(b + i * 3) % n];
        }
        EXPECT_EQ(Difference(ByRun(program, x, c), ByLanes(lanes, x, c)), "")
            << "\"" << text << "\" at x = " << x[0] << ", c = " << c[0];
        for (int i = 0; i < kWidth; ++i) {
          x[i] = values[a];
          c[i] = values[b];
        }
        EXPECT_EQ(Difference(ByRun(program, x, c), ByLanes(lanes, x, c)), "")
            << "\"" << text << "\" at x = " << x[0] << ", c = " << c[0] << " in every column";
      }
  }
}

// The table's errors and faults as evalx has them: a root of a negative
// number reports code 3, a division by zero and an overflow raise faults.
TEST(FormulaLanes, ErrorsAndFaultsAsEvalx) {
  if (!LanesHere())
    GTEST_SKIP() << "no formula lanes in this build";
  struct Case {
    const char *text;
    double x, c;
    bool error, fault;
  };
  const Case cases[] = {
      {"SQR(X)", -1, 0, true, false},
      {"SQR(X)", 4, 0, false, false},
      {"SQR(X)", -0.0, 0, false, false},
      {"X+SQR(-1)", 1, 0, true, false},
      {"X/0", 1, 0, false, true},
      {"X/C", 0, 0, false, true},
      {"X*1E+999*1E+999*1E+999*1E+999*1E+999", 1, 0, false, true},
      {"1E+999*1E+999*1E+999*1E+999*1E+999*X*X", 1e10, 0, false, true},
      {"X-C", std::nan(""), 0, false, false},
      {"SQR(X)", std::nan(""), 0, false, true},
  };
  for (const Case &t : cases) {
    fp_clear();
    evalx(t.text, t.x, t.c);
    const int16_t code = errorflag;
    const bool fault = fp_raised();
    EXPECT_EQ(code != 0, t.error) << t.text << " at " << t.x;
    EXPECT_EQ(fault, t.fault) << t.text << " at " << t.x;
    const FormulaProgram program(t.text);
    const FormulaLanes lanes(program);
    double x[kWidth] = {t.x, t.x, t.x, t.x};
    const double c[kWidth] = {t.c, t.c, t.c, t.c};
    fp_clear();
    const uint32_t errors = lanes.Step(x, c);
    EXPECT_EQ(errors, t.error ? 0xFu : 0u) << t.text << " at " << t.x;
    EXPECT_EQ(fp_raised(), t.fault) << t.text << " at " << t.x;
    fp_clear();
  }
}

// Random formulas: the ones the lanes take agree with Run.
TEST(FormulaLanes, AgreeWithRunOnRandomFormulas) {
  if (!LanesHere())
    GTEST_SKIP() << "no formula lanes in this build";
  Formulas formulas(20261223);
  std::mt19937_64 random(7);
  // Arithmetic formulas put together from pieces, and the grammar's own.
  const char *const pieces[] = {"X", "C", "2", "0.5", "1E-3", "7E+2", "0"};
  const char *const ops[] = {"+", "-", "*", "/"};
  int usable = 0;
  for (int f = 0; f < 3000 && !::testing::Test::HasFailure(); ++f) {
    std::string text;
    if (f % 2 == 0) {
      text = formulas.next();
    } else {
      const int terms = 1 + static_cast<int>(random() % 6);
      for (int t = 0; t < terms; ++t) {
        if (t > 0)
          text += ops[random() % 4];
        std::string piece = pieces[random() % 7];
        switch (random() % 6) {
        case 0:
          piece = "(" + piece + ops[random() % 4] + pieces[random() % 7] + ")";
          break;
        case 1:
          piece = "SQR(" + piece + ")";
          break;
        case 2:
          piece = "ABS(" + piece + ops[random() % 4] + "C)";
          break;
        case 3:
          piece = (random() % 2 ? "FRAC(" : "ENTIER(") + piece + ops[random() % 4] + "X)";
          break;
        default:
          break;
        }
        text += piece;
      }
    }
    const FormulaProgram program(text.c_str());
    const FormulaLanes lanes(program);
    if (!lanes.Usable())
      continue;
    ++usable;
    for (int v = 0; v < 8; ++v) {
      double x[kWidth], c[kWidth];
      for (int i = 0; i < kWidth; ++i) {
        x[i] = formulas.value();
        c[i] = formulas.value();
      }
      EXPECT_EQ(Difference(ByRun(program, x, c), ByLanes(lanes, x, c)), "")
          << "\"" << text << "\" at x = " << x[0] << ", c = " << c[0];
    }
  }
  EXPECT_GT(usable, 1500);
}

// Two groups of four columns in one step: each column as Run has it, the
// error bits in their places.
TEST(FormulaLanes, SeveralGroupsInOneStep) {
  if (!LanesHere())
    GTEST_SKIP() << "no formula lanes in this build";
  const std::vector<double> values = Values();
  for (const char *text :
       {"X*X+C", "SQR(X)-C", "(X-C)/(C+X*(2-X))", "C-SQR(ABS(X))", "FRAC(X*3)-ENTIER(C)"}) {
    const FormulaProgram program(text);
    const FormulaLanes lanes(program);
    for (std::size_t a = 0; a < values.size(); ++a) {
      double x[2 * kWidth], c[2 * kWidth], want[2 * kWidth];
      uint32_t wantErrors = 0;
      for (int i = 0; i < 2 * kWidth; ++i) {
        x[i] = values[(a + i) % values.size()];
        c[i] = values[(a * 7 + i * 3) % values.size()];
        int16_t code = 0;
        want[i] = static_cast<double>(program.Run(x[i], c[i], &code));
        if (code != 0)
          wantErrors |= uint32_t{1} << i;
      }
      const uint32_t errors = lanes.Step(x, c, 2);
      EXPECT_EQ(errors, wantErrors) << text << " from value " << a;
      for (int i = 0; i < 2 * kWidth; ++i) {
        const bool same = std::memcmp(&x[i], &want[i], sizeof(double)) == 0 ||
                          (std::isnan(x[i]) && std::isnan(want[i]));
        EXPECT_TRUE(same || (wantErrors >> i & 1))
            << text << " column " << i << ": " << x[i] << " instead of " << want[i];
      }
    }
  }
  std::feclearexcept(FE_ALL_EXCEPT);
}

// The programs the lanes leave to Run.
TEST(FormulaLanes, LeaveTheOthersToRun) {
  for (const char *text : {"SIN(X)", "X^2", "EXP(X)+C", "LOG(X)", "(", "X+Y", "1E+99999*X",
                           "ATN(C)", "COS(X)*C", "TAN(X)"}) {
    const FormulaProgram program(text);
    EXPECT_FALSE(FormulaLanes(program).Usable()) << text;
  }
}

// The comparison sees one wrong bit in one column, and one wrong flag.
TEST(FormulaLanes, TheComparisonSeesOneWrongBit) {
  const FormulaProgram program("X*X+C");
  const double x[kWidth] = {0.5, 1, 1.5, 2}, c[kWidth] = {-1, -1, -1, -1};
  const Columns want = ByRun(program, x, c);
  Columns wrong = want;
  uint64_t bits;
  std::memcpy(&bits, &wrong.x[2], sizeof bits);
  bits ^= 1;
  std::memcpy(&wrong.x[2], &bits, sizeof bits);
  EXPECT_NE(Difference(want, wrong), "");
  wrong = want;
  wrong.flags ^= FE_OVERFLOW;
  EXPECT_NE(Difference(want, wrong), "");
  EXPECT_EQ(Difference(want, want), "");
}

} // namespace
