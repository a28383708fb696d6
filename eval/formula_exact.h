// A translated formula (eval/formula_program.h) run in the software
// extended type (eval/extended.h), for targets whose long double is not the
// x87's format (WebAssembly): the desktop's value, error code and faults,
// bit for bit. Only formulas built from operations the type has exactly
// can be run so: numbers, variables, + - * /, a power by a constant integer
// from -3 to 3 (the library computes those by multiplying), SQR, ABS,
// ENTIER and FRAC. SIN, COS, TAN, ATN, EXP, LOG and other powers go through
// the library's approximations and stay in long double.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "eval/extended.h"
#include "eval/formula_program.h"

// Whether the drawings run formulas here where they can: long double is not
// the x87's 64-bit-significand format.
constexpr bool kSoftwareExtendedFormulas = std::numeric_limits<long double>::digits != 64;

class ExactFormula {
public:
  // The program in the software type; null when one of its operations has
  // no exact counterpart.
  static std::shared_ptr<const ExactFormula> Translate(const FormulaProgram &program);

  // The value for the variable values, *error as FormulaProgram::Run gives
  // it; *fault is set when a value on the way is not finite, which for
  // finite variable values is when the x87 raises a fault flag (overflow,
  // division by zero, invalid operation), also in the library's powers.
  Extended Run(const double *values, int16_t *error, bool *fault) const;

  // Run's value exactly as a long double (whatever its format, it holds
  // every value of the extended one); a fault on the way is noted for the
  // software fault check (eval/fpfault.h).
  long double RunInLongDouble(const double *values, int16_t *error) const;

  // f(x, c) rounded to a double; a fault on the way is noted as above.
  double Step(double x, double c, int16_t *error) const;

private:
  using Op = FormulaProgram::Op;
  struct Instruction {
    Op op;
    bool reportsError;
    uint8_t right; // FormulaProgram::Instruction's kStack, kVariable, kConstant
    uint8_t slot;
    int8_t power; // Pow: the exponent
    Extended value;
  };

  std::vector<Instruction> code_;
  int16_t textError_ = 0;
};
