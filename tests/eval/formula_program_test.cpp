// The translated formula against evalx, the reference: on random formulas
// (well-formed ones built from the grammar and random character soup) and
// random values, both give the same long double to the bit, the same error
// code and the same floating-point faults. Also from several threads at
// once, which evalx itself cannot do.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "eval/formula_program.h"
#include "eval/fpfault.h"
#include "eval/parser.h"
#include "formula_texts.h"

namespace {

struct Outcome {
  long double value;
  int16_t code;
  bool fault;
};

bool SameBits(long double a, long double b) {
  // The 80 bits of the value; the padding bytes say nothing.
  return std::memcmp(&a, &b, 10) == 0;
}

Outcome Reference(const std::string &text, double x, double c) {
  fp_clear();
  const long double value = evalx(text.c_str(), x, c);
  const Outcome outcome{value, errorflag, fp_raised()};
  fp_clear();
  return outcome;
}

Outcome Translated(const FormulaProgram &program, double x, double c) {
  fp_clear();
  int16_t code = -1;
  const long double value = program.Run(x, c, &code);
  const Outcome outcome{value, code, fp_raised()};
  fp_clear();
  return outcome;
}

void ExpectSame(const std::string &text, const FormulaProgram &program, double x, double c) {
  const Outcome ref = Reference(text, x, c);
  const Outcome got = Translated(program, x, c);
  EXPECT_TRUE(SameBits(got.value, ref.value) || (std::isnan(got.value) && std::isnan(ref.value)))
      << "\"" << text << "\" at x = " << x << ", c = " << c << ": "
      << static_cast<double>(got.value) << " instead of " << static_cast<double>(ref.value);
  EXPECT_EQ(got.code, ref.code) << "\"" << text << "\" at x = " << x << ", c = " << c;
  EXPECT_EQ(got.fault, ref.fault) << "\"" << text << "\" at x = " << x << ", c = " << c;
}

TEST(FormulaProgram, AgreesWithEvalxOnRandomFormulas) {
  Formulas formulas(20261222);
  int failures = 0;
  for (int f = 0; f < 4000 && failures == 0; ++f) {
    const std::string text = formulas.next();
    const FormulaProgram program(text.c_str());
    for (int v = 0; v < 8; ++v) {
      ExpectSame(text, program, formulas.value(), formulas.value());
      if (::testing::Test::HasFailure())
        ++failures;
    }
  }
}

// The quirks the grammar is known for, and texts at the edges of the field.
TEST(FormulaProgram, AgreesWithEvalxOnTheQuirks) {
  const std::string cases[] = {"",
                               "X*X+C",
                               "-X^2",
                               "(-X)^2",
                               "2^3^2",
                               "2*-X",
                               "2*(-X)",
                               "SQR(X)",
                               "SQR(X)+(",
                               "SQR(X)+SQR(C)",
                               "(SQR(X)",
                               "FRAC(X)-ENTIER(C)",
                               "SIN2",
                               "SINX",
                               "PI",
                               "(X",
                               "X)",
                               "1..5",
                               "1.",
                               "1E3",
                               ".5",
                               "-.5",
                               "2*-.5",
                               "1E+99999*X",
                               "-0*X",
                               "1/-0",
                               "LOG(X)",
                               "X/0",
                               "X blank",
                               std::string(100, '9'),
                               std::string(120, '1'),
                               "-" + std::string(99, '9'),
                               std::string(99, '(') + "X"};
  for (const std::string &text : cases) {
    const FormulaProgram program(text.c_str());
    for (double x : {0.0, -0.0, 0.5, -1.5, 4.0, 1e300})
      for (double c : {0.0, -1.0, 2.5})
        ExpectSame(text, program, x, c);
  }
}

// evalx with five or more variables reports code 5 and still evaluates.
TEST(FormulaProgram, ManyVariablesAsEvalx) {
  const FormulaVar vars[5] = {{'A', 1}, {'B', 2}, {'X', 3}, {'C', 4}, {'D', 5}};
  const double values[5] = {1, 2, 3, 4, 5};
  for (const char *text : {"A+B*D", "X-C", "SQR(-A)", "Y"}) {
    for (int count : {3, 5}) {
      const long double want = evalx(text, count, vars);
      const int16_t wantCode = errorflag;
      const FormulaProgram program(text, count, "ABXCD");
      int16_t code = -1;
      EXPECT_TRUE(SameBits(program.Run(values, &code), want)) << text;
      EXPECT_EQ(code, wantCode) << text << " with " << count;
    }
  }
}

// Translating leaves the evaluator's error code and the fault flags alone.
TEST(FormulaProgram, TranslatingLeavesNoTrace) {
  evalx("(", 0.0, 0.0);
  ASSERT_EQ(errorflag, kFormulaSyntax);
  fp_clear();
  const FormulaProgram program("1E+99999+X");
  EXPECT_EQ(errorflag, kFormulaSyntax);
  EXPECT_FALSE(fp_raised());
  int16_t code = -1;
  program.Run(1.0, 0.0, &code);
  EXPECT_TRUE(fp_raised()); // the overflow of the number, at every run
  fp_clear();
}

// One program, many threads, each with its own values and error codes.
TEST(FormulaProgram, RunsOnSeveralThreadsAtOnce) {
  const FormulaProgram program("SQR(X)*C+SIN(X)");
  std::vector<long double> want(800);
  std::vector<int16_t> wantCode(800);
  for (int i = 0; i < 800; ++i) {
    want[i] = evalx("SQR(X)*C+SIN(X)", i - 400.0, i * 0.5);
    wantCode[i] = errorflag;
  }
  std::vector<std::thread> threads;
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round)
        for (int i = t; i < 800; i += 8) {
          int16_t code = -1;
          const long double v = program.Run(i - 400.0, i * 0.5, &code);
          if (!SameBits(v, want[i]) || code != wantCode[i])
            ++wrong[t];
        }
    });
  for (std::thread &thread : threads)
    thread.join();
  for (int t = 0; t < 8; ++t)
    EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

} // namespace
