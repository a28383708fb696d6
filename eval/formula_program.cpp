#include "eval/formula_program.h"

#include <cfenv>
#include <cmath>
#include <cstring>
#include <string>

#include "eval/formula_exact.h"
#include "eval/fpfault.h"
#include "eval/parser.h"

namespace {

constexpr int kFieldSize = 100;
constexpr int kVarSlots = 6;
// Every value waiting on the stack waits for an operator already read, so a
// text of 100 characters never needs more than 101 places.
constexpr int kStackSize = 128;

using Op = FormulaProgram::Op;
using Instruction = FormulaProgram::Instruction;

bool is_letter(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}
bool is_digit(char ch) {
  return ch >= '0' && ch <= '9';
}

struct NamedFunction {
  const char *name;
  Op op;
};
// In the order evalx compares them.
const NamedFunction kFunctions[] = {
    {"SIN", Op::Sin},       {"COS", Op::Cos},   {"TAN", Op::Tan}, {"ATN", Op::Atn},
    {"SQR", Op::Sqr},       {"EXP", Op::Exp},   {"LOG", Op::Log}, {"ABS", Op::Abs},
    {"ENTIER", Op::Entier}, {"FRAC", Op::Frac},
};

// The value evalx reads for a number text, and the faults reading it
// raised. The number is read by evalx itself, so that both agree to the
// bit; errorflag and the floating-point state are left as they were.
long double read_number(const std::string &text, int *raises) {
  const int16_t savedError = errorflag;
  const bool faultBefore = fp_raised();
  std::fexcept_t savedFlags;
  std::fegetexceptflag(&savedFlags, FE_ALL_EXCEPT);
  fp_clear();
  const long double value = evalx(text.c_str(), 0, nullptr);
  *raises = fp_fault_flags();
  std::fesetexceptflag(&savedFlags, FE_ALL_EXCEPT);
  if (!kHardwareFpFlags) {
    fp_clear();
    if (faultBefore)
      fp_note_fault();
  }
  errorflag = savedError;
  return value;
}

// Recursive descent over the text as evalx reads it, writing the postfix
// program instead of computing.
class Compiler {
public:
  Compiler(const char *formula, int count, const char *names, std::vector<Instruction> &code,
           std::vector<std::string> &numberTexts)
      : code_(code), numberTexts_(numberTexts) {
    int length = 0;
    if (formula)
      for (; length < kFieldSize && formula[length]; ++length)
        work_[length] = formula[length];
    work_[length] = '\0';
    if (count >= 5)
      error(kFormulaTooManyVars);
    variables_ = (count < 0 || names == nullptr) ? 0 : (count > kVarSlots ? kVarSlots : count);
    for (int v = 0; v < variables_; ++v)
      names_[v] = names[v];
  }

  void Compile() {
    addsub();
    // A root of a negative number reports code 3 unless an error of the
    // text comes after it.
    for (const auto &[index, errorsBefore] : roots_)
      code_[index].reportsError = errorsBefore == errors_;
  }

  int16_t LastError() const { return lastError_; }
  int Variables() const { return variables_; }
  int Depth() const { return maxDepth_; }

private:
  char current() const { return work_[position_]; }

  void error(int16_t code) {
    lastError_ = code;
    ++errors_;
  }

  void emit(Instruction ins) {
    switch (ins.op) {
    case Op::Number:
    case Op::Variable:
    case Op::Zero:
      if (++depth_ > maxDepth_)
        maxDepth_ = depth_;
      break;
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
    case Op::Pow:
      --depth_;
      // A right operand that is one variable or one plain number is taken
      // by the operation itself.
      if (!code_.empty()) {
        const Instruction &last = code_.back();
        if (last.op == Op::Variable) {
          ins.right = Instruction::kVariable;
          ins.slot = last.slot;
          code_.pop_back();
        } else if (last.op == Op::Number && last.raises == 0 && std::isfinite(last.value)) {
          ins.right = Instruction::kConstant;
          ins.value = last.value;
          code_.pop_back();
        }
      }
      break;
    default:
      break;
    }
    code_.push_back(ins);
  }
  void emit(Op op) { emit(Instruction{op}); }

  void addsub() {
    if (current() != '+' && current() != '-')
      muldiv();
    else
      emit(Op::Zero);
    while (current() == '+' || current() == '-') {
      const char op = current();
      ++position_;
      muldiv();
      emit(op == '+' ? Op::Add : Op::Sub);
    }
  }

  void muldiv() {
    power();
    while (current() == '*' || current() == '/') {
      const char op = current();
      ++position_;
      power();
      emit(op == '*' ? Op::Mul : Op::Div);
    }
  }

  void power() {
    factor();
    while (current() == '^') {
      ++position_;
      factor();
      emit(Op::Pow);
    }
  }

  void factor() {
    const char ch = current();
    if (ch == '(') {
      ++position_;
      addsub();
      if (current() == ')')
        ++position_;
      else
        error(kFormulaSyntax);
      return;
    }
    if (is_letter(ch)) {
      func();
      return;
    }
    if (ch == '+' || ch == '-' || is_digit(ch)) {
      getnum();
      return;
    }
    error(kFormulaSyntax);
    emit(Op::Zero);
  }

  void func() {
    const int start = position_;
    while (is_letter(current()))
      ++position_;
    const int length = position_ - start;
    for (const NamedFunction &f : kFunctions) {
      if (static_cast<int>(std::strlen(f.name)) == length &&
          std::strncmp(work_ + start, f.name, length) == 0) {
        factor();
        if (f.op == Op::Sqr)
          roots_.push_back({static_cast<int>(code_.size()), errors_});
        emit(f.op);
        return;
      }
    }
    for (int v = 0; v < variables_; ++v) {
      if (std::memchr(work_ + start, names_[v], length) != nullptr) {
        Instruction ins{Op::Variable};
        ins.slot = static_cast<uint8_t>(v);
        emit(ins);
        return;
      }
    }
    error(kFormulaBadChar);
    emit(Op::Zero);
  }

  void getnum() {
    bool negative = false;
    if (current() == '+' || current() == '-') {
      negative = current() == '-';
      ++position_;
    }
    const int digits = position_;
    if (!is_digit(current()) && current() != '.')
      error(kFormulaSyntax);
    bool inFraction = false;
    while (is_digit(current()) || current() == '.') {
      if (current() == '.') {
        if (inFraction)
          error(kFormulaNotANumber);
        inFraction = true;
      }
      ++position_;
    }
    if (current() == 'E' || current() == 'e') {
      ++position_;
      if (current() != '+' && current() != '-') {
        error(kFormulaNotANumber);
      } else {
        ++position_;
        while (is_digit(current()))
          ++position_;
      }
    }
    // The unsigned number as evalx reads it; a leading 0 where no digit
    // comes first changes nothing of its value. Its sign is applied after:
    // the scaling by ten rounds the same for both signs.
    std::string text(work_ + digits, work_ + position_);
    if (!is_digit(work_[digits]))
      text.insert(text.begin(), '0');
    Instruction ins{Op::Number};
    ins.value = read_number(text, &ins.raises);
    if (negative)
      ins.value = -ins.value;
    numberTexts_.push_back(negative ? "-" + text : text);
    emit(ins);
  }

  std::vector<Instruction> &code_;
  std::vector<std::string> &numberTexts_;
  char work_[kFieldSize + 1];
  int position_ = 0;
  char names_[kVarSlots] = {};
  int variables_ = 0;
  int16_t lastError_ = 0;
  int errors_ = 0;
  int depth_ = 0, maxDepth_ = 0;
  // The roots: instruction index, and the errors of the text found before it.
  std::vector<std::pair<int, int>> roots_;
};

// The right operand of a binary operation. One from the stack is the value
// on top (acc); the left operand then comes up from below it.
inline long double RightOperand(const Instruction &ins, const double *values,
                                const long double *below, int &depth, long double &acc) {
  switch (ins.right) {
  case Instruction::kVariable:
    return values[ins.slot];
  case Instruction::kConstant:
    return ins.value;
  default: {
    const long double right = acc;
    acc = below[depth--];
    return right;
  }
  }
}

} // namespace

FormulaProgram::FormulaProgram(const char *formula, int count, const char *names) {
  Compiler compiler(formula, count, names, code_, numberTexts_);
  compiler.Compile();
  staticError_ = compiler.LastError();
  variables_ = compiler.Variables();
  depth_ = compiler.Depth();
  if constexpr (kSoftwareExtendedFormulas)
    exact_ = ExactFormula::Translate(*this);
}

long double FormulaProgram::Run(const double *values, int16_t *error) const {
  if constexpr (kSoftwareExtendedFormulas) {
    if (exact_)
      return exact_->RunInLongDouble(values, error);
  }
  // The value on top of the stack is kept in acc, the others below it.
  long double below[kStackSize];
  int depth = -1;
  long double acc = 0;
  bool rootError = false;
  for (const Instruction &ins : code_) {
    switch (ins.op) {
    case Op::Number:
      if constexpr (kHardwareFpFlags) {
        if (ins.raises != 0)
          std::feraiseexcept(ins.raises);
      }
      below[++depth] = acc;
      acc = ins.value;
      fp_note(acc);
      continue;
    case Op::Variable:
      below[++depth] = acc;
      acc = values[ins.slot];
      continue;
    case Op::Zero:
      below[++depth] = acc;
      acc = 0;
      continue;
    case Op::Add: {
      const long double b = RightOperand(ins, values, below, depth, acc);
      acc = acc + b;
      break;
    }
    case Op::Sub: {
      const long double b = RightOperand(ins, values, below, depth, acc);
      acc = acc - b;
      break;
    }
    case Op::Mul: {
      const long double b = RightOperand(ins, values, below, depth, acc);
      acc = acc * b;
      break;
    }
    case Op::Div: {
      const long double b = RightOperand(ins, values, below, depth, acc);
      acc = acc / b;
      break;
    }
    case Op::Pow: {
      const long double b = RightOperand(ins, values, below, depth, acc);
      acc = std::pow(acc, b);
      break;
    }
    case Op::Sin:
      acc = std::sin(acc);
      break;
    case Op::Cos:
      acc = std::cos(acc);
      break;
    case Op::Tan:
      acc = std::tan(acc);
      break;
    case Op::Atn:
      acc = std::atan(acc);
      break;
    case Op::Sqr:
      // As evalx: the root of a negative number is the number itself.
      if (acc < 0)
        rootError |= ins.reportsError;
      else
        acc = std::sqrt(acc);
      break;
    case Op::Exp:
      acc = std::exp(acc);
      break;
    case Op::Log:
      acc = std::log(acc);
      break;
    case Op::Abs:
      acc = std::fabs(acc);
      break;
    case Op::Entier:
      acc = std::floor(acc);
      break;
    case Op::Frac:
      acc = acc - std::floor(acc);
      break;
    }
    fp_note(acc);
  }
  *error = rootError ? static_cast<int16_t>(kFormulaBadChar) : staticError_;
  return acc;
}
