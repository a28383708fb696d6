// A user's formula translated once into a flat postfix program, for the
// drawings that evaluate it millions of times. Evaluating the program gives
// the value and the error code evalx gives for the same text and variables,
// bit for bit: the same grammar and quirks, the same long double operations
// in the same order (so the same floating-point exceptions), the same "last
// error wins". A program is immutable once built, and Run keeps its state on
// the caller's stack, so any number of threads may run one program at once.
#pragma once

#include <cstdint>
#include <vector>

class FormulaProgram {
public:
  // Translates formula (at most the 100 bytes of a formula field, up to the
  // first NUL) for the variables named in `names` (count of them, as evalx
  // takes them; at most six are used). Translating reads the numbers of the
  // text through evalx, so it is done on the drawing's own thread.
  FormulaProgram(const char *formula, int count, const char *names);

  // The usual variables: 'X', then 'C'.
  explicit FormulaProgram(const char *formula) : FormulaProgram(formula, 2, "XC") {}

  // The value for the variable values (one per name given); *error gets the
  // code evalx would leave in errorflag. The value has no meaning when that
  // is not 0.
  long double Run(const double *values, int16_t *error) const;

  // X and C.
  long double Run(double x, double c, int16_t *error) const {
    const double values[2] = {x, c};
    return Run(values, error);
  }

  // The number of operations of the program (a measure of its cost).
  int Length() const { return static_cast<int>(code_.size()); }

  enum class Op : uint8_t {
    Number,   // push a number of the text
    Variable, // push a variable's value
    Zero,     // push the 0 of a leading sign or of a missing operand
    Add,
    Sub,
    Mul,
    Div,
    Pow,
    Sin,
    Cos,
    Tan,
    Atn,
    Sqr,
    Exp,
    Log,
    Abs,
    Entier,
    Frac,
  };

  struct Instruction {
    Op op;
    // Sqr: a negative argument sets code 3 (no error found later in the
    // text overwrites it).
    bool reportsError = false;
    // Binary operations: where the right operand comes from.
    enum : uint8_t { kStack, kVariable, kConstant } right = kStack;
    // Variable, and a right operand that is one: its slot.
    uint8_t slot = 0;
    // Number: the floating-point exceptions reading it raised, raised again
    // at every run so that a fault shows up where evalx shows it.
    int raises = 0;
    // Number, and a right operand that is one.
    long double value = 0;
  };

  // The program itself, for other ways of running it (eval/formula_lanes.h).
  const std::vector<Instruction> &Code() const { return code_; }
  // The error code of the text itself, and the variable slots in use.
  int16_t StaticError() const { return staticError_; }
  int Variables() const { return variables_; }

private:
  std::vector<Instruction> code_;
  int16_t staticError_ = 0; // the last error of the text itself
  int variables_ = 0;       // variable slots in use
  int depth_ = 0;           // largest stack the program needs
};
