// Random formula texts for the tests that compare ways of evaluating a
// formula: half of them built from the grammar, the others character soup
// that is mostly not a formula at all; and random values for them,
// including zeros, small integers and extremes.
#pragma once

#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>

class Formulas {
public:
  explicit Formulas(uint64_t seed) : random_(seed) {}

  // Half of them from the grammar, the others character soup that is
  // mostly not a formula at all.
  std::string next() { return pick(2) == 0 ? expression(0) : soup(); }

  double value() {
    switch (pick(8)) {
    case 0:
      return 0;
    case 1:
      return -0.0;
    case 2:
      return static_cast<double>(static_cast<int>(pick(9)) - 4);
    case 3:
      return std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random_),
                        static_cast<int>(pick(2000)) - 1000);
    default:
      return std::uniform_real_distribution<double>(-4, 4)(random_);
    }
  }

private:
  unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(random_); }

  std::string number() {
    static const char *const kNumbers[] = {"0",       "1",
                                           "2",       "3.5",
                                           "0.25",    "10",
                                           "1.5E+3",  "2E-2",
                                           "1E3",     "1..5",
                                           "1.",      "7.e+1",
                                           "9E+999",  "4E+99999",
                                           "1E-9999", "123456789012345678901",
                                           "0.1",     "3.14159265358979323846"};
    return kNumbers[pick(std::size(kNumbers))];
  }

  std::string factor(int depth) {
    static const char *const kNames[] = {"SIN", "COS", "TAN",    "ATN",  "SQR",  "EXP",
                                         "LOG", "ABS", "ENTIER", "FRAC", "SINX", "ASN"};
    static const char *const kVariables[] = {"X", "C", "XC", "CX", "PI", "Y", "CC"};
    switch (depth > 4 ? pick(3) : pick(6)) {
    case 0:
      return number();
    case 1:
      return kVariables[pick(std::size(kVariables))];
    case 2:
      return std::string(pick(2) ? "-" : "+").append(number());
    case 3:
      return std::string("(").append(expression(depth + 1)).append(pick(8) ? ")" : "");
    default:
      return std::string(kNames[pick(std::size(kNames))]).append(factor(depth + 1));
    }
  }

  std::string term(int depth) {
    std::string s = factor(depth);
    while (pick(3) == 0) {
      s += '^';
      s += factor(depth + 1);
    }
    return s;
  }

  std::string expression(int depth) {
    std::string s = pick(5) == 0 ? (pick(2) ? "-" : "+") : "";
    s += term(depth);
    while (depth < 6 && pick(2) == 0) {
      static const char kOps[] = "+-*/";
      s += kOps[pick(4)];
      s += term(depth + 1);
    }
    return s.substr(0, 99);
  }

  std::string soup() {
    static const char kAlphabet[] = "0123456789.+-*/^()EeXCSINOTAQRPLGBF(X)+-*/^.E 9x";
    const unsigned length = pick(40);
    std::string s;
    for (unsigned i = 0; i < length; ++i)
      s += kAlphabet[pick(sizeof kAlphabet - 1)];
    return s;
  }

  std::mt19937_64 random_;
};
