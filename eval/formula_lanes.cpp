#include "eval/formula_lanes.h"

#include <cstddef>
#include <limits>

#include "eval/formula_program.h"
#include "eval/fpfault.h"

namespace {

using Op = FormulaProgram::Op;
using Instruction = FormulaProgram::Instruction;
using Code = FormulaLanes::Code;
using Operation = FormulaLanes::Operation;

#if defined(__GNUC__) && defined(__x86_64__)
#define QUIRNEL_FORMULA_LANES 1
static_assert(std::numeric_limits<long double>::digits == 64, "x87 extended precision");
static_assert(sizeof(Operation) == 32 && offsetof(Operation, place) == 4 &&
                  offsetof(Operation, asDouble) == 8 && offsetof(Operation, value) == 16,
              "the layout Step reads");
#else
#define QUIRNEL_FORMULA_LANES 0
#endif

constexpr int kWidth = FormulaLanes::kWidth;
// A stack place holds the four columns' values.
constexpr int kPlaceBytes = kWidth * 16;
// Every value waiting on the stack waits for an operator already read: a
// field of 100 characters never needs more (as in Run).
constexpr int kStackPlaces = 128;

// The code of the same operation as `code` (one of from's kind) in to's kind.
Code Kind(Code code, Code from, Code to) {
  return static_cast<Code>(static_cast<int>(code) + static_cast<int>(to) - static_cast<int>(from));
}

// The code of an operation with a right operand, by where that comes from.
Code WithRight(Code x, const Instruction &ins) {
  const int base = static_cast<int>(x);
  if (ins.right == Instruction::kVariable)
    return static_cast<Code>(base + (ins.slot == 0 ? 0 : 1));
  return static_cast<Code>(base + (ins.right == Instruction::kConstant ? 2 : 3));
}

} // namespace

FormulaLanes::FormulaLanes(const FormulaProgram &program) {
  usable_ = QUIRNEL_FORMULA_LANES && kHardwareFpFlags && program.StaticError() == 0 &&
            program.Variables() <= 2;
  int depth = -1; // as in Run: the place of the value below the top
  for (const Instruction &ins : program.Code()) {
    if (!usable_)
      break;
    Operation o;
    switch (ins.op) {
    case Op::Number:
    case Op::Variable:
    case Op::Zero: {
      if (ins.op == Op::Number && ins.raises != 0)
        usable_ = false;
      // The first value has nothing below it to keep.
      const bool push = depth >= 0;
      if (!push && !code_.empty())
        usable_ = false; // only the first value begins the columns' values
      ++depth;
      o.place = depth * kPlaceBytes;
      if (depth + 1 > places_)
        places_ = depth + 1;
      if (ins.op == Op::Variable)
        o.code = push ? (ins.slot == 0 ? Code::PushX : Code::PushC)
                      : (ins.slot == 0 ? Code::BeginX : Code::BeginC);
      else
        o.code = push ? Code::PushNumber : Code::BeginNumber;
      o.value = ins.op == Op::Number ? ins.value : 0;
      break;
    }
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
      o.code = WithRight(ins.op == Op::Add   ? Code::AddX
                         : ins.op == Op::Sub ? Code::SubX
                         : ins.op == Op::Mul ? Code::MulX
                                             : Code::DivX,
                         ins);
      if (ins.right == Instruction::kVariable && ins.slot > 1)
        usable_ = false;
      if (ins.right == Instruction::kStack) {
        // The left operand comes up from below; never from below the
        // first value.
        if (depth < 1)
          usable_ = false;
        o.place = depth * kPlaceBytes;
        --depth;
      }
      if (ins.right == Instruction::kConstant) {
        o.value = ins.value;
        o.asDouble = static_cast<double>(ins.value);
        // A number that is a double is taken from memory by the columns'
        // values on top, with no register of its own.
        if (static_cast<long double>(o.asDouble) == ins.value)
          o.code = Kind(o.code, Code::AddNumber, Code::AddDouble);
      }
      break;
    case Op::Abs:
      o.code = Code::Abs;
      break;
    case Op::Sqr:
      o.code = ins.reportsError ? Code::SqrReport : Code::Sqr;
      break;
    case Op::Entier:
      o.code = Code::Entier;
      break;
    case Op::Frac:
      o.code = Code::Frac;
      break;
    default: // the functions of the library, and powers
      usable_ = false;
      break;
    }
    if (ins.op == Op::Variable && ins.slot > 1)
      usable_ = false;
    code_.push_back(o);
  }
  if (code_.empty() || places_ > kStackPlaces)
    usable_ = false;
  KeepFirstPlaceInRegisters();
  code_.push_back(Operation{}); // End
}

namespace {

// The operations that need no register of their own, which may run while
// the first stack place is in registers.
bool NeedsNoRegister(Code code) {
  switch (code) {
  case Code::AddX:
  case Code::AddC:
  case Code::SubX:
  case Code::SubC:
  case Code::MulX:
  case Code::MulC:
  case Code::DivX:
  case Code::DivC:
  case Code::AddDouble:
  case Code::SubDouble:
  case Code::MulDouble:
  case Code::DivDouble:
  case Code::Abs:
  case Code::Entier:
    return true;
  default:
    return false;
  }
}

} // namespace

void FormulaLanes::KeepFirstPlaceInRegisters() {
  // When a value is pushed over the first one, the first stays in registers
  // instead of going to memory: it moves to st(4) .. st(7) under the four
  // new values, pushed as at the beginning. That takes every register, so
  // everything up to the operation that takes it back must need none.
  for (std::size_t i = 0; i < code_.size(); ++i) {
    Operation &push = code_[i];
    const bool pushes =
        push.code == Code::PushX || push.code == Code::PushC || push.code == Code::PushNumber;
    if (!pushes || push.place != kPlaceBytes)
      continue;
    std::size_t j = i + 1;
    while (j < code_.size() && NeedsNoRegister(code_[j].code))
      ++j;
    if (j == code_.size())
      continue;
    Operation &pop = code_[j];
    const bool takesIt = pop.code == Code::AddStack || pop.code == Code::SubStack ||
                         pop.code == Code::MulStack || pop.code == Code::DivStack;
    if (!takesIt || pop.place != kPlaceBytes)
      continue;
    push.code = push.code == Code::PushX   ? Code::BeginX
                : push.code == Code::PushC ? Code::BeginC
                                           : Code::BeginNumber;
    pop.code = Kind(pop.code, Code::AddStack, Code::AddRegisters);
  }
}

#if QUIRNEL_FORMULA_LANES

// clang-format off
// The four columns' values live in st(0) .. st(3) between operations; an
// operation pushes its operand on top (they move to st(1) .. st(4)), combines
// it with each and pops it. QFL_LANES spells out each column i:
// M(offset of its double, offset of its stack value, i, i + 1, i + 2).
#define QFL_LANES(M) M(0, 0, 0, 1, 2) M(8, 16, 1, 2, 3) M(16, 32, 2, 3, 4) M(24, 48, 3, 4, 5)
// The same from the last column to the first.
#define QFL_LANES_BACK(M) M(24, 48, 3, 4, 5) M(16, 32, 2, 3, 4) M(8, 16, 1, 2, 3) M(0, 0, 0, 1, 2)
// To the next operation.
#define QFL_NEXT                                                                  \
  "add $32, %[op]\n\t"                                                            \
  "movzbl (%[op]), %%eax\n\t"                                                     \
  "movslq (%%rdx,%%rax,4), %%rax\n\t"                                             \
  "add %%rdx, %%rax\n\t"                                                          \
  "jmp *%%rax\n\t"
// The stack place of the operation, in rcx.
#define QFL_PLACE "movslq 4(%[op]), %%rcx\n\t"

#define QFL_BEGIN_X(xo, so, r0, r1, r2) "fldl " #xo "(%[x])\n\t"
#define QFL_BEGIN_C(xo, so, r0, r1, r2) "fldl " #xo "(%[c])\n\t"
#define QFL_BEGIN_K(xo, so, r0, r1, r2) "fldt 16(%[op])\n\t"
#define QFL_LOAD_X(xo, so, r0, r1, r2) "fldl " #xo "(%[x])\n\tfstp %%st(" #r1 ")\n\t"
#define QFL_LOAD_C(xo, so, r0, r1, r2) "fldl " #xo "(%[c])\n\tfstp %%st(" #r1 ")\n\t"
#define QFL_LOAD_TOP(xo, so, r0, r1, r2) "fld %%st(0)\n\tfstp %%st(" #r2 ")\n\t"
#define QFL_KEEP(xo, so, r0, r1, r2) "fld %%st(" #r0 ")\n\tfstpt " #so "(%[stack],%%rcx)\n\t"
#define QFL_STORE(xo, so, r0, r1, r2) "fstpl " #xo "(%[x])\n\t"

// value (op) right, the right operand from X, C, the operation's number, or
// the value on top with the left operand from the stack. In AT&T order
// "fsubrp %st, %st(i)" is st(i) = st(i) - st and "fsubp %st, %st(i)" is
// st(i) = st - st(i); the same for fdiv.
// A variable operand is taken from memory by the column's value brought to
// the top (fxch), so that no register is needed for it.
#define QFL_VAR(reg, xo, insn, r0)                                                                  \
  "fxch %%st(" #r0 ")\n\t" #insn " " #xo "(%[" #reg "])\n\tfxch %%st(" #r0 ")\n\t"
#define QFL_TOP(insn, r1) #insn " %%st, %%st(" #r1 ")\n\t"
#define QFL_STACK(so, insn, r1) "fldt " #so "(%[stack],%%rcx)\n\t" #insn " %%st, %%st(" #r1 ")\n\t"
#define QFL_BINARY(name, byVar, byTop, byStack, byRegisters)                                        \
  ".Lqfl_" #name "_x%=:\n\t"                                                                        \
  QFL_VAR(x, 0, byVar, 0) QFL_VAR(x, 8, byVar, 1) QFL_VAR(x, 16, byVar, 2) QFL_VAR(x, 24, byVar, 3) \
  QFL_NEXT                                                                                          \
  ".Lqfl_" #name "_c%=:\n\t"                                                                        \
  QFL_VAR(c, 0, byVar, 0) QFL_VAR(c, 8, byVar, 1) QFL_VAR(c, 16, byVar, 2) QFL_VAR(c, 24, byVar, 3) \
  QFL_NEXT                                                                                          \
  /* The left operands in st(4) .. st(7), each column's under the value: */                         \
  /* the same instruction four times, each popping one column's value. */                           \
  ".Lqfl_" #name "_r%=:\n\t"                                                                        \
  #byRegisters " %%st, %%st(4)\n\t" #byRegisters " %%st, %%st(4)\n\t"                                  \
  #byRegisters " %%st, %%st(4)\n\t" #byRegisters " %%st, %%st(4)\n\t"                                  \
  QFL_NEXT                                                                                          \
  ".Lqfl_" #name "_d%=:\n\t"                                                                        \
  QFL_VAR(op, 8, byVar, 0) QFL_VAR(op, 8, byVar, 1) QFL_VAR(op, 8, byVar, 2)                        \
  QFL_VAR(op, 8, byVar, 3)                                                                          \
  QFL_NEXT                                                                                          \
  ".Lqfl_" #name "_k%=:\n\t"                                                                        \
  "fldt 16(%[op])\n\t"                                                                              \
  QFL_TOP(byTop, 1) QFL_TOP(byTop, 2) QFL_TOP(byTop, 3) QFL_TOP(byTop, 4)                           \
  "fstp %%st(0)\n\t"                                                                                \
  QFL_NEXT                                                                                          \
  ".Lqfl_" #name "_s%=:\n\t"                                                                        \
  QFL_PLACE                                                                                         \
  QFL_STACK(0, byStack, 1) QFL_STACK(16, byStack, 2) QFL_STACK(32, byStack, 3)                      \
  QFL_STACK(48, byStack, 4)                                                                         \
  QFL_NEXT

#define QFL_ABS(xo, so, r0, r1, r2) "fxch %%st(" #r0 ")\n\tfabs\n\tfxch %%st(" #r0 ")\n\t"
// As Run: a value below 0 (an ordered comparison: a NaN raises "invalid")
// keeps itself, the others get their root; SQR_REPORT also sets the
// column's bit (the group's first bit shifted by i).
#define QFL_SQR(xo, so, r0, r1, r2)                                                                 \
  "fxch %%st(" #r0 ")\n\tfldz\n\tfcomip %%st(1), %%st\n\tja 1f\n\tfsqrt\n1:\n\t"                    \
  "fxch %%st(" #r0 ")\n\t"
#define QFL_SQR_REPORT(xo, so, r0, r1, r2)                                                          \
  "fxch %%st(" #r0 ")\n\tfldz\n\tfcomip %%st(1), %%st\n\tjbe 1f\n\t"                                \
  "mov %[bit], %%eax\n\tshl $" #r0 ", %%eax\n\tor %%eax, %[errors]\n\tjmp 2f\n"                     \
  "1:\n\tfsqrt\n2:\n\tfxch %%st(" #r0 ")\n\t"

// ENTIER rounds down, as floor does: the rounding control set to "down"
// around the frndint of each column (control words in %[cw]). FRAC is the
// value minus that, subtracted with the rounding back to nearest: the four
// floors are made first (st(0) .. st(3), the values below them).
#define QFL_ROUND_DOWN                                                                              \
  "fnstcw (%[cw])\n\tmovzwl (%[cw]), %%eax\n\tand $0xf3, %%ah\n\tor $0x4, %%ah\n\t"              \
  "mov %%ax, 2(%[cw])\n\tfldcw 2(%[cw])\n\t"
#define QFL_ROUND_BACK "fldcw (%[cw])\n\t"
#define QFL_ENTIER(xo, so, r0, r1, r2) "fxch %%st(" #r0 ")\n\tfrndint\n\tfxch %%st(" #r0 ")\n\t"
#define QFL_FRAC                                                                                    \
  QFL_ROUND_DOWN                                                                                    \
  "fld %%st(0)\n\tfrndint\n\tfld %%st(2)\n\tfrndint\n\tfld %%st(4)\n\tfrndint\n\t"                 \
  "fld %%st(6)\n\tfrndint\n\t"                                                                     \
  QFL_ROUND_BACK                                                                                    \
  "fsubrp %%st, %%st(7)\n\tfsubrp %%st, %%st(5)\n\tfsubrp %%st, %%st(3)\n\tfsubrp %%st, %%st(1)\n\t"

uint32_t FormulaLanes::Step(double *x, const double *c, int groups) const {
  alignas(16) long double stack[kStackPlaces * kWidth];
  uint16_t cw[2];
  uint32_t errors = 0, bit = 1;
  const Operation *op;
  const Operation *const first = code_.data();
  asm volatile(
      // The jump table, in the order of Code.
      ".pushsection .rodata\n\t"
      ".balign 4\n"
      ".Lqfl_table%=:\n\t"
      ".long .Lqfl_end%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_begin_x%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_begin_c%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_begin_k%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_push_x%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_push_c%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_push_k%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_add_x%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_add_c%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_add_k%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_add_s%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_add_r%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_add_d%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_sub_x%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_sub_c%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_sub_k%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_sub_s%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_sub_r%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_sub_d%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_mul_x%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_mul_c%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_mul_k%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_mul_s%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_mul_r%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_mul_d%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_div_x%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_div_c%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_div_k%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_div_s%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_div_r%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_div_d%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_abs%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_sqr%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_sqr_report%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_entier%= - .Lqfl_table%=\n\t"
      ".long .Lqfl_frac%= - .Lqfl_table%=\n\t"
      ".popsection\n\t"
      "lea .Lqfl_table%=(%%rip), %%rdx\n\t"
      // Each group of four columns: the program from its first operation.
      ".Lqfl_group%=:\n\t"
      "mov %[first], %[op]\n\t"
      "sub $32, %[op]\n\t"
      QFL_NEXT
      // The first value of each column (column 0 on top).
      ".Lqfl_begin_x%=:\n\t" QFL_LANES_BACK(QFL_BEGIN_X) QFL_NEXT
      ".Lqfl_begin_c%=:\n\t" QFL_LANES_BACK(QFL_BEGIN_C) QFL_NEXT
      ".Lqfl_begin_k%=:\n\t" QFL_LANES_BACK(QFL_BEGIN_K) QFL_NEXT
      // A value over each column's value, which goes to the stack.
      ".Lqfl_push_x%=:\n\t" QFL_PLACE QFL_LANES(QFL_KEEP) QFL_LANES(QFL_LOAD_X) QFL_NEXT
      ".Lqfl_push_c%=:\n\t" QFL_PLACE QFL_LANES(QFL_KEEP) QFL_LANES(QFL_LOAD_C) QFL_NEXT
      ".Lqfl_push_k%=:\n\t" QFL_PLACE QFL_LANES(QFL_KEEP)
      "fldt 16(%[op])\n\t" QFL_LANES(QFL_LOAD_TOP) "fstp %%st(0)\n\t" QFL_NEXT
      QFL_BINARY(add, faddl, fadd, faddp, faddp)
      QFL_BINARY(sub, fsubl, fsubr, fsubp, fsubrp)
      QFL_BINARY(mul, fmull, fmul, fmulp, fmulp)
      QFL_BINARY(div, fdivl, fdivr, fdivp, fdivrp)
      ".Lqfl_abs%=:\n\t" QFL_LANES(QFL_ABS) QFL_NEXT
      ".Lqfl_sqr%=:\n\t" QFL_LANES(QFL_SQR) QFL_NEXT
      ".Lqfl_sqr_report%=:\n\t" QFL_LANES(QFL_SQR_REPORT) QFL_NEXT
      ".Lqfl_entier%=:\n\t" QFL_ROUND_DOWN QFL_LANES(QFL_ENTIER) QFL_ROUND_BACK QFL_NEXT
      ".Lqfl_frac%=:\n\t" QFL_FRAC QFL_NEXT
      // The values, rounded to doubles; then the next group.
      ".Lqfl_end%=:\n\t" QFL_LANES(QFL_STORE)
      "add $32, %[x]\n\t"
      "add $32, %[c]\n\t"
      "shl $4, %[bit]\n\t"
      "dec %[groups]\n\t"
      "jnz .Lqfl_group%=\n\t"
      // Written before the inputs are all read: no register shared with them.
      : [op] "=&r"(op), [errors] "+&r"(errors), [bit] "+&r"(bit), [x] "+&r"(x), [c] "+&r"(c),
        [groups] "+&r"(groups)
      : [first] "r"(first), [stack] "r"(stack), [cw] "r"(cw)
      : "rax", "rcx", "rdx", "cc", "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)",
        "st(6)", "st(7)");
  return errors;
}
// clang-format on

#else

uint32_t FormulaLanes::Step(double *, const double *, int) const {
  return 0; // never used: not Usable
}

#endif
