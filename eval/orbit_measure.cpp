#include "eval/orbit_measure.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "eval/formula_program.h"
#include "eval/fpfault.h"
#include "eval/iterfun.h"

namespace {

// One step of the formula, as IterFun takes it: by its translation where
// there is one, else from its text.
double FormulaStep(const FormulaProgram *program, const char *formula, double x, double c,
                   int16_t *error) {
  if (!program)
    return IterFun(0, formula, 6, 1, x, c, error);
  const auto y = static_cast<double>(program->Run(x, c, error));
  fp_note(y);
  return y;
}

std::optional<double> Slope(int16_t function, const char *formula, const FormulaProgram *program,
                            double x, double c) {
  switch (function) {
  case 0: // x*x + c
    return 2 * x;
  case 1: // frac(cx): slope c between the jumps
    return c;
  case 2: // c cos(x)
    return -c * std::sin(x);
  case 3: // cx(1 - x)
    return c * (1 - 2 * x);
  case 4: // -cx^3 + (c + 1)x^2
    return -3 * c * x * x + 2 * (c + 1) * x;
  case 5: // c(1 - |2x - 1|): slope 2c left of the top, -2c right of it
    return x < 0.5 ? 2 * c : -2 * c;
  default: {
    const double h = 1e-6 * std::max(1.0, std::fabs(x));
    int16_t error = 0;
    const double up = FormulaStep(program, formula, x + h, c, &error);
    if (error != 0)
      return std::nullopt;
    const double down = FormulaStep(program, formula, x - h, c, &error);
    if (error != 0)
      return std::nullopt;
    const double slope = (up - down) / (2 * h);
    if (!std::isfinite(slope))
      return std::nullopt;
    return slope;
  }
  }
}

} // namespace

std::optional<double> Derivative(int16_t function, const char *formula, double x, double c) {
  return Slope(function, formula, nullptr, x, c);
}

bool OrbitMeasure::Add(double x) {
  last_[static_cast<std::size_t>(count_ % kRing)] = x;
  ++count_;
  if (failed_)
    return false;
  const std::optional<double> slope = Slope(function_, formula_, program_, x, c_);
  // A formula's difference quotient may fault where the function itself
  // does not (a pole beside x): the exponent is unknown then, nothing more.
  if (!slope || !std::isfinite(*slope) || fp_raised()) {
    fp_clear();
    failed_ = true;
    return false;
  }
  // A superstable point (slope 0) would make the sum minus infinity; the
  // smallest double's logarithm keeps it a number that still reads as very
  // negative.
  sum_ += std::log(std::max(std::fabs(*slope), 1e-300));
  return true;
}

std::optional<double> OrbitMeasure::Lyapunov() const {
  if (count_ == 0 || failed_)
    return std::nullopt;
  return sum_ / static_cast<double>(count_);
}

int OrbitMeasure::Period() const {
  auto at = [this](long back) { // back 0: the last value
    return last_[static_cast<std::size_t>((count_ - 1 - back) % kRing)];
  };
  for (int p = 1; p <= kMaxPeriod; ++p) {
    const long compared = std::max(p, 16);
    if (count_ < compared + p)
      break;
    bool repeats = true;
    for (long i = 0; i < compared && repeats; ++i) {
      const double a = at(i), b = at(i + p);
      repeats = std::fabs(a - b) <= tolerance_ * std::max(1.0, std::fabs(a));
    }
    if (repeats)
      return p;
  }
  return 0;
}

OrbitSummary MeasureOrbit(int16_t useFixed, int16_t function, const char *formula, double x,
                          double c, int32_t iterations, int32_t skipped, double boundary) {
  OrbitSummary summary;
  const bool fixedPath = useFixed == 1 && function != 2 && function != 6;
  // A formula is translated once for all the steps of the orbit.
  const std::optional<FormulaProgram> program =
      function == 6 ? std::optional<FormulaProgram>(formula) : std::nullopt;
  const FormulaProgram *translated = program ? &*program : nullptr;
  OrbitMeasure measure(function, formula, c, fixedPath ? 4.0 / 65536 : 1e-6, translated);
  fp_clear();
  for (int32_t n = 0; n < iterations; ++n) {
    if (n >= skipped)
      measure.Add(x);
    int16_t error = 0;
    x = translated ? FormulaStep(translated, formula, x, c, &error)
                   : IterFun(useFixed, formula, function, 1, x, c, &error);
    if (error != 0) {
      summary.formulaError = true;
      return summary;
    }
    // The picture's orbit ends here with the fault message.
    if (fp_raised() || !std::isfinite(x)) {
      fp_clear();
      summary.fault = true;
      return summary;
    }
    if (std::fabs(x) > boundary) {
      summary.escaped = true;
      return summary;
    }
  }
  summary.period = measure.Period();
  summary.lyapunov = measure.Lyapunov();
  return summary;
}
