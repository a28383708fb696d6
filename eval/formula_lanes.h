// A translated formula (eval/formula_program.h) run for four columns in
// step: one dispatch per operation for all four, each column's value kept
// in its own register of the x87 unit from the first operation to the last
// (the value below it too, where what comes until it is taken back needs no
// register; deeper values wait in memory). Every column gets the bits of
// FormulaProgram::Run rounded to a double and the same floating-point
// exceptions (the operations are Run's, in Run's order); a root of a
// negative number that Run reports as an error is reported for its column.
//
// Only on x86-64 with faults seen in the hardware flags, and for programs of
// X and C made of + - * /, numbers, ABS, SQR, ENTIER and FRAC, without an
// error of their own text and without numbers that raise exceptions when
// read (Usable says which); the others keep Run.
#pragma once

#include <cstdint>
#include <vector>

class FormulaProgram;

class FormulaLanes {
public:
  // Columns of one Step.
  static constexpr int kWidth = 4;

  explicit FormulaLanes(const FormulaProgram &program);

  // Whether Step computes the program (see above).
  bool Usable() const { return usable_; }

  // x[i] = Run(x[i], c[i]) rounded to a double, for the groups * kWidth
  // columns i (groups from 1 to 8); returns the columns whose Run would report an
  // error (bit i; their x[i] then has no meaning). Only when Usable.
  uint32_t Step(double *x, const double *c, int groups = 1) const;

  // The operations of a step; the order is that of the table in Step.
  enum class Code : uint8_t {
    End,
    BeginX, // a value on top of the four in registers (the first, or one over them)
    BeginC,
    BeginNumber,
    PushX, // the value on top goes to the stack first
    PushC,
    PushNumber,
    AddX,
    AddC,
    AddNumber,
    AddStack,     // the left operand comes up from the stack
    AddRegisters, // the same, from st(4) .. st(7)
    AddDouble,    // a number that is a double, taken from memory
    SubX,
    SubC,
    SubNumber,
    SubStack,
    SubRegisters,
    SubDouble,
    MulX,
    MulC,
    MulNumber,
    MulStack,
    MulRegisters,
    MulDouble,
    DivX,
    DivC,
    DivNumber,
    DivStack,
    DivRegisters,
    DivDouble,
    Abs,
    Sqr,       // the root of a negative number is the number itself
    SqrReport, // and Run reports it
    Entier,
    Frac,
  };
  struct Operation {
    Code code = Code::End;
    // Push and Stack: the byte offset of the stack place in the stack.
    int32_t place = 0;
    // Number: as a double too where it is one exactly (Double).
    double asDouble = 0;
    long double value = 0;
  };

private:
  void KeepFirstPlaceInRegisters();

  std::vector<Operation> code_;
  int places_ = 0; // stack places needed
  bool usable_ = false;
};
