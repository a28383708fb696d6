// The formula evaluator: a user's formula text is scanned afresh by
// recursive descent for every value.
#pragma once

#include <cstdint>

// Error codes of the evaluator (the messages are in iterfun.cpp).
enum : int16_t {
  kFormulaOk = 0,
  kFormulaSyntax = 1,      // "Syntaxis"
  kFormulaBadChar = 3,     // "Ongeldig teken  "
  kFormulaNotANumber = 4,  // "Geen getal"
  kFormulaTooManyVars = 5, // "Teveel variabelen"
};

// The code of the last error found by the last evaluation (0: none).
extern int16_t errorflag;

// One named variable handed to an evaluation.
struct FormulaVar {
  char name;
  double value;
};

// Evaluates formula with the given variables (at most six are stored; five
// or more set code 5). At most the 100 bytes of a formula field are read,
// up to the first NUL. The value has no meaning when errorflag is not 0.
long double evalx(const char *formula, int count, const FormulaVar *vars);

// The usual call: two variables, 'X' and 'C'.
long double evalx(const char *formula, double x, double c);

// Copies src to dest without blanks and tabs; returns dest.
char *rmspace(char *dest, const char *src);

// The grammar levels, reading at the current position of the evaluation in
// progress (exposed for tests).
long double addsub();
long double muldiv();
long double power();
long double factor();
long double func();
long double getnum();
