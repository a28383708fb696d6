#include "eval/parser.h"

#include <cmath>
#include <cstring>

#include "eval/fpfault.h"

int16_t errorflag = 0;

namespace {

// A formula is read from a field of 100 bytes (99 characters and the NUL):
// at most that many bytes are read from the text, even when no NUL ends it
// within the field, and the copy always ends in a NUL, so the scan never
// reads past it.
constexpr int kFieldSize = 100;
constexpr int kWorkSize = kFieldSize + 1;
constexpr int kVarSlots = 6;

char work[kWorkSize];
int position = 0;
FormulaVar table[kVarSlots];
int tableCount = 0;

char current() {
  return work[position];
}

bool is_letter(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}
bool is_digit(char ch) {
  return ch >= '0' && ch <= '9';
}

long double power_of_ten(long long exponent) {
  return std::pow(10.0L, static_cast<long double>(exponent));
}

// value * 10^exponent as the number really is: the power is applied in steps
// that stay inside the extended range, so only a result beyond it overflows
// (a fault) or comes out as 0.
long double scale_by_ten(long double value, long long exponent) {
  constexpr long long kStep = 4000;
  while (exponent != 0 && value != 0 && std::isfinite(value)) {
    const long long step = exponent > kStep ? kStep : (exponent < -kStep ? -kStep : exponent);
    value *= power_of_ten(step);
    exponent -= step;
  }
  return value;
}

// Every value the evaluator computes goes through here, so that a fault is
// seen where the processor has no exception flags.
long double noted(long double v) {
  fp_note(v);
  return v;
}

struct NamedFunction {
  const char *name;
  long double (*apply)(long double);
};

long double sqr_checked(long double v) {
  if (v < 0) {
    errorflag = kFormulaBadChar;
    return v;
  }
  return std::sqrt(v);
}
long double entier(long double v) {
  return std::floor(v);
}
long double frac(long double v) {
  return v - std::floor(v);
}

const NamedFunction kFunctions[] = {
    {"SIN", [](long double v) { return std::sin(v); }},
    {"COS", [](long double v) { return std::cos(v); }},
    {"TAN", [](long double v) { return std::tan(v); }},
    {"ATN", [](long double v) { return std::atan(v); }},
    {"SQR", sqr_checked},
    {"EXP", [](long double v) { return std::exp(v); }},
    {"LOG", [](long double v) { return std::log(v); }},
    {"ABS", [](long double v) { return std::fabs(v); }},
    {"ENTIER", entier},
    {"FRAC", frac},
};

} // namespace

long double addsub() {
  long double value = 0;
  if (current() != '+' && current() != '-')
    value = muldiv();
  while (current() == '+' || current() == '-') {
    const char op = current();
    ++position;
    const long double term = muldiv();
    value = noted(op == '+' ? value + term : value - term);
  }
  return value;
}

long double muldiv() {
  long double value = power();
  while (current() == '*' || current() == '/') {
    const char op = current();
    ++position;
    const long double operand = power();
    value = noted(op == '*' ? value * operand : value / operand);
  }
  return value;
}

long double power() {
  long double value = factor();
  while (current() == '^') {
    ++position;
    value = noted(std::pow(value, factor()));
  }
  return value;
}

long double factor() {
  const char ch = current();
  if (ch == '(') {
    ++position;
    const long double value = addsub();
    if (current() == ')')
      ++position;
    else
      errorflag = kFormulaSyntax;
    return value;
  }
  if (is_letter(ch))
    return func();
  if (ch == '+' || ch == '-' || is_digit(ch))
    return getnum();
  errorflag = kFormulaSyntax;
  return 0;
}

long double func() {
  const int start = position;
  while (is_letter(current()))
    ++position;
  const int length = position - start;
  for (const NamedFunction &f : kFunctions) {
    if (static_cast<int>(std::strlen(f.name)) == length &&
        std::strncmp(work + start, f.name, length) == 0)
      return noted(f.apply(factor()));
  }
  for (int v = 0; v < tableCount; ++v) {
    if (std::memchr(work + start, table[v].name, length) != nullptr)
      return table[v].value;
  }
  errorflag = kFormulaBadChar;
  return 0;
}

long double getnum() {
  bool negative = false;
  if (current() == '+' || current() == '-') {
    negative = current() == '-';
    ++position;
  }
  if (!is_digit(current()) && current() != '.')
    errorflag = kFormulaSyntax;
  long double integerPart = 0;
  long double fractionDigits = 0;
  long long fractionCount = 0;
  bool inFraction = false;
  while (is_digit(current()) || current() == '.') {
    if (current() == '.') {
      if (inFraction)
        errorflag = kFormulaNotANumber;
      inFraction = true;
    } else {
      const int digit = current() - '0';
      if (inFraction) {
        fractionDigits = fractionDigits * 10 + digit;
        ++fractionCount;
      } else {
        integerPart = integerPart * 10 + digit;
      }
    }
    ++position;
  }
  long double value = integerPart;
  if (fractionCount > 0)
    value += fractionDigits / power_of_ten(fractionCount);
  if (negative)
    value = -value;
  if (current() == 'E' || current() == 'e') {
    ++position;
    if (current() != '+' && current() != '-') {
      errorflag = kFormulaNotANumber;
      return value;
    }
    const bool negativeExponent = current() == '-';
    ++position;
    // Accumulated without wrapping; capped far beyond any finite value.
    long long exponent = 0;
    while (is_digit(current())) {
      if (exponent < 100000)
        exponent = exponent * 10 + (current() - '0');
      ++position;
    }
    value = scale_by_ten(value, negativeExponent ? -exponent : exponent);
  }
  return noted(value);
}

long double evalx(const char *formula, int count, const FormulaVar *vars) {
  errorflag = kFormulaOk;
  if (count >= 5)
    errorflag = kFormulaTooManyVars;
  tableCount = (count < 0 || vars == nullptr) ? 0 : (count > kVarSlots ? kVarSlots : count);
  for (int v = 0; v < tableCount; ++v)
    table[v] = vars[v];
  position = 0;
  int length = 0;
  if (formula)
    for (; length < kFieldSize && formula[length]; ++length)
      work[length] = formula[length];
  work[length] = '\0';
  return addsub();
}

long double evalx(const char *formula, double x, double c) {
  const FormulaVar vars[2] = {{'X', x}, {'C', c}};
  return evalx(formula, 2, vars);
}

char *rmspace(char *dest, const char *src) {
  char *out = dest;
  for (; *src; ++src)
    if (*src != ' ' && *src != '\t')
      *out++ = *src;
  *out = '\0';
  return dest;
}
