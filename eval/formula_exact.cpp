/*
 * Runs a translated formula in software extended arithmetic. Translate turns a FormulaProgram into
 * a list of instructions once, reading the constants again from their texts, and gives null for a
 * program it cannot reproduce exactly. Run then walks that list with a small stack for each
 * evaluation, gathering the error code and the fault as it goes. RunInLongDouble and Step wrap
 * Run: they convert its result and pass a fault on through fp_note_fault.
 */
#include "eval/formula_exact.h"

#include <cfloat>
#include <cstring>

#include "eval/extended_powers.h"
#include "eval/fpfault.h"
#include "eval/number_reading.h"

namespace {

constexpr int kStackSize = 128; // as FormulaProgram's

using Source = FormulaProgram::Instruction;

// A number text of the program (with its sign) read as evalx reads it.
Extended ReadExtended(const std::string &text) {
  // Reading starts after a minus sign; the sign itself goes to ReadNumber as a separate argument.
  int position = text[0] == '-' ? 1 : 0;
  int16_t error = 0;
  return ReadNumber<Extended>(text.c_str(), position, position == 1, &error);
}

// The value as a long double: the same bits where that is the x87's format;
// in the 128-bit format (WebAssembly) the same exponent field (both biased by
// 16383, subnormals included) and the significand below its integer bit.
long double ToLongDouble(Extended v) {
  long double out = 0;
#if LDBL_MANT_DIG == 64
  const uint64_t significand = v.Significand();
  const uint16_t signExponent = v.SignExponent();
  std::memcpy(&out, &significand, 8);
  std::memcpy(reinterpret_cast<char *>(&out) + 8, &signExponent, 2);
#elif LDBL_MANT_DIG == 113
  // The 128-bit format implies the leading 1, so bit 63 is dropped. The 63 bits left move up 112 -
  // 63 = 49 places, to end just below the exponent: for 1.5, bit 62 lands on bit 111.
  const auto fraction = static_cast<unsigned __int128>(v.Significand() & ~(uint64_t{1} << 63));
  const unsigned __int128 bits =
      static_cast<unsigned __int128>(v.SignExponent()) << 112 | fraction << 49;
  static_assert(sizeof bits == sizeof out);
  std::memcpy(&out, &bits, sizeof out);
#else
#error "long double is neither the x87's format nor the 128-bit one"
#endif
  return out;
}

// Pow passes here; Translate judges it later by its exponent.
bool HasExactCounterpart(FormulaProgram::Op op) {
  using Op = FormulaProgram::Op;
  switch (op) {
  case Op::Sin:
  case Op::Cos:
  case Op::Tan:
  case Op::Atn:
  case Op::Exp:
  case Op::Log:
    return false;
  default:
    return true;
  }
}

} // namespace

std::shared_ptr<const ExactFormula> ExactFormula::Translate(const FormulaProgram &program) {
  auto exact = std::make_shared<ExactFormula>();
  exact->textError_ = program.StaticError();
  const std::vector<std::string> &numbers = program.NumberTexts();
  std::size_t nextNumber = 0;
  for (const Source &source : program.Code()) {
    if (!HasExactCounterpart(source.op))
      return nullptr;
    Instruction ins{source.op, source.reportsError, source.right, source.slot, 0, Extended()};
    const bool binary = source.op == Op::Add || source.op == Op::Sub || source.op == Op::Mul ||
                        source.op == Op::Div || source.op == Op::Pow;
    // Texts are matched to constants by order alone, so each instruction holding a constant, a Pow
    // included, must take exactly one.
    if (source.op == Op::Number || (binary && source.right == Source::kConstant)) {
      if (nextNumber == numbers.size())
        return nullptr; // cannot happen: one text per number
      ins.value = ReadExtended(numbers[nextNumber++]);
    }
    if (source.op == Op::Pow) {
      if (source.right != Source::kConstant || !IsMultiplyingPower(ins.value))
        return nullptr;
      // Finds the exponent as a small integer by comparison; the test above ensures that one k
      // matches.
      for (int k = -3; k <= 3; ++k)
        if (ins.value == Extended(k))
          ins.power = static_cast<int8_t>(k);
    }
    exact->code_.push_back(ins);
  }
  return exact;
}

Extended ExactFormula::Run(const double *values, int16_t *error, bool *fault) const {
  // As FormulaProgram::Run: the value on top of the stack in acc. The
  // places below are plain bits, left uninitialised until pushed to.
  struct Slot {
    uint64_t significand;
    uint16_t signExponent;
  };
  Slot below[kStackSize];
  int depth = -1;
  Extended acc;
  bool rootError = false;
  bool seen = false;
  // Gives the right operand. For a stack operand it also moves the left one from below into acc,
  // so callers must finish this call before they read acc. For X - (C + 1), acc holds C + 1 and
  // the place below X; afterwards acc is X and C + 1 is returned.
  const auto right = [&](const Instruction &ins) {
    switch (ins.right) {
    case Source::kVariable:
      return Extended(values[ins.slot]);
    case Source::kConstant:
      return ins.value;
    default: {
      const Extended top = acc;
      const Slot &slot = below[depth--];
      acc = Extended(slot.signExponent, slot.significand);
      return top;
    }
    }
  };
  for (const Instruction &ins : code_) {
    switch (ins.op) {
    case Op::Number:
      // The first push saves the initial acc, a filler that no operator should take back.
      below[++depth] = {acc.Significand(), acc.SignExponent()};
      acc = ins.value;
      break;
    case Op::Variable:
      below[++depth] = {acc.Significand(), acc.SignExponent()};
      acc = Extended(values[ins.slot]);
      // Skips the finiteness check: loading a variable is no fault in itself.
      continue;
    case Op::Zero:
      below[++depth] = {acc.Significand(), acc.SignExponent()};
      acc = Extended();
      continue;
    case Op::Add: {
      const Extended b = right(ins);
      acc = acc + b;
      break;
    }
    case Op::Sub: {
      const Extended b = right(ins);
      acc = acc - b;
      break;
    }
    case Op::Mul: {
      const Extended b = right(ins);
      acc = acc * b;
      break;
    }
    case Op::Div: {
      const Extended b = right(ins);
      acc = acc / b;
      break;
    }
    case Op::Pow:
      // MultiplyingPower can set seen although its result is finite: squaring 1e2000 gives 1e4000,
      // but the spare squaring after it overflows.
      acc = MultiplyingPower(acc, ins.power, &seen);
      break;
    case Op::Sqr:
      // As evalx: the root of a negative number is the number itself.
      if (acc < Extended())
        rootError |= ins.reportsError;
      else
        acc = Sqrt(acc);
      break;
    case Op::Abs:
      acc = acc.Abs();
      break;
    case Op::Entier:
      acc = Floor(acc);
      break;
    case Op::Frac:
      acc = acc - Floor(acc);
      break;
    default:
      break; // not translated
    }
    seen |= !acc.IsFinite();
  }
  *error = rootError ? static_cast<int16_t>(kFormulaBadChar) : textError_;
  // Set but never cleared, so the caller must start it at false.
  if (seen)
    *fault = true;
  return acc;
}

long double ExactFormula::RunInLongDouble(const double *values, int16_t *error) const {
  bool fault = false;
  const long double value = ToLongDouble(Run(values, error, &fault));
  if (fault)
    fp_note_fault();
  return value;
}

double ExactFormula::Step(double x, double c, int16_t *error) const {
  // Slot 0 is x and slot 1 is c.
  const double values[2] = {x, c};
  bool fault = false;
  const double y = Run(values, error, &fault).ToDouble();
  if (fault)
    fp_note_fault();
  return y;
}
