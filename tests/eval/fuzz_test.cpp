// Random formula texts: the evaluator never crashes, reads only the text
// (this runs under the address sanitizer too) and always ends with an error
// code of its own. A floating-point fault is allowed and caught.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "eval/fpfault.h"
#include "eval/iterfun.h"
#include "eval/parser.h"

namespace {

constexpr char kAlphabet[] = "0123456789.+-*/^()EeXCSINOTAQRPLGBF(X)+-*/^.E 9";

class RandomFormula {
public:
  explicit RandomFormula(uint64_t seed) : random_(seed) {}

  // Up to maxLength characters: mostly the formula alphabet, some bytes of
  // any value but NUL.
  std::string text(int maxLength) {
    const int length = std::uniform_int_distribution<int>(0, maxLength)(random_);
    const bool wild = std::uniform_int_distribution<int>(0, 3)(random_) == 0;
    std::string s;
    for (int i = 0; i < length; ++i)
      s += next(wild);
    return s;
  }

  char next(bool wild) {
    if (wild && std::uniform_int_distribution<int>(0, 4)(random_) == 0)
      return static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random_));
    return kAlphabet[std::uniform_int_distribution<size_t>(0, sizeof kAlphabet - 2)(random_)];
  }

  double value() { return std::uniform_real_distribution<double>(-3, 3)(random_); }

private:
  std::mt19937_64 random_;
};

struct Outcome {
  uint64_t valueBits;
  int16_t code;
  bool fault;
};

Outcome evaluate(const char *text, double x, double c) {
  fp_clear();
  const double value = static_cast<double>(evalx(text, x, c));
  Outcome outcome{std::bit_cast<uint64_t>(value), errorflag, false};
  try {
    fp_check();
  } catch (const FloatFault &) {
    outcome.fault = true;
  }
  return outcome;
}

void expect_own_code(int16_t code, const std::string &text) {
  EXPECT_GE(code, 0) << text;
  EXPECT_LE(code, 5) << text;
}

TEST(RandomFormulas, TerminatedTextsInBuffersOfTheirOwnSize) {
  RandomFormula random(1);
  for (int i = 0; i < 20000; ++i) {
    const std::string s = random.text(99);
    const std::unique_ptr<char[]> exact(new char[s.size() + 1]);
    std::memcpy(exact.get(), s.c_str(), s.size() + 1);
    const Outcome outcome = evaluate(exact.get(), random.value(), random.value());
    expect_own_code(outcome.code, s);

    // Through the iteration step, which stops at the first error.
    int16_t error = -1;
    fp_clear();
    try {
      IterFun(0, exact.get(), kIterFormula, 3, random.value(), random.value(), &error);
      fp_check();
    } catch (const FloatFault &) {
    }
    expect_own_code(error, s);
  }
}

TEST(RandomFormulas, UnterminatedFieldsNextToAGuard) {
  RandomFormula random(2);
  for (int i = 0; i < 5000; ++i) {
    // 100 bytes without a NUL, exactly allocated: a read beyond is caught by
    // the sanitizer.
    std::string field;
    while (field.size() < 100)
      field += random.next(i % 3 == 0);
    const std::unique_ptr<char[]> exact(new char[100]);
    std::memcpy(exact.get(), field.data(), 100);
    const double x = random.value(), c = random.value();
    const Outcome alone = evaluate(exact.get(), x, c);
    expect_own_code(alone.code, field);

    // The same field followed by guard bytes that would change the value or
    // the code if they were read.
    for (const char *guard : {"9", "+1", "..", "(", "\x01"}) {
      std::string guarded = field + guard;
      guarded.push_back('\0');
      const Outcome withGuard = evaluate(guarded.data(), x, c);
      EXPECT_EQ(withGuard.valueBits, alone.valueBits) << field << " then " << guard;
      EXPECT_EQ(withGuard.code, alone.code) << field << " then " << guard;
      EXPECT_EQ(withGuard.fault, alone.fault) << field << " then " << guard;
    }
  }
}

TEST(RandomFormulas, DeepNestingAndLongRuns) {
  for (const char fill : {'(', '-', '+', 'X', 'S', '9', '.', '^', 'E'}) {
    const std::string s(99, fill);
    const Outcome outcome = evaluate(s.c_str(), 1.5, 0.5);
    expect_own_code(outcome.code, s);
  }
  std::string sines;
  while (sines.size() < 96)
    sines += "SIN(";
  expect_own_code(evaluate(sines.c_str(), 1, 1).code, sines);
}

} // namespace
