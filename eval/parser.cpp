/*
 * Computes a formula while reading it, with no tree built in between. evalx copies the text and
 * the variables into file-wide state, sets position to 0 and calls addsub, which descends through
 * muldiv, power and factor to func or getnum; an opening bracket leads back to addsub. The levels
 * share position, and each leaves it after what it has read. An error does not stop the scan but
 * only sets errorflag, so the caller has to look at that before using the value. Since the state
 * is shared, two evaluations must not overlap.
 */
#include "eval/parser.h"

#include <cmath>
#include <cstring>

#include "eval/fpfault.h"
#include "eval/number_reading.h"

int16_t errorflag = 0;

namespace {

// A formula is read from a field of 100 bytes (99 characters and the NUL):
// at most that many bytes are read from the text, even when no NUL ends it
// within the field, and the copy always ends in a NUL, so the scan never
// reads past it.
constexpr int kFieldSize = 100;
// One byte more than the field, so that the NUL still fits when all 100 bytes are filled.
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

// SQR is the square root. A negative argument is caught before std::sqrt could make a NaN of it,
// and is reported through errorflag.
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
// Rounding down keeps the result from going negative: frac(-0.25) = -0.25 - (-1) = 0.75.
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
  // With a leading sign value stays 0 and the loop takes the sign as an operator, so -2^2 is 0 - 4
  // = -4 and -X works too.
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

// Groups from the left: 2^3^2 is 8^2 = 64, not 2^9.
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
  // A sign is met here only after another operator or a function name, as in 2*-3, and belongs to
  // the number alone.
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
  // Starts from the present code, so that a number without errors leaves an earlier error
  // standing.
  int16_t error = errorflag;
  const long double value = ReadNumber<long double>(work, position, negative, &error);
  errorflag = error;
  return noted(value);
}

long double evalx(const char *formula, int count, const FormulaVar *vars) {
  errorflag = kFormulaOk;
  // The evaluation still runs, and a later error in the text replaces this code.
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
