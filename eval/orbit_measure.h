// What a teacher reads off an orbit besides its picture: the Lyapunov
// exponent (the average of ln|f'(x)| over the steps looked at) and the
// period the orbit settles on. Orbit diagrams overlay both, quirnel-render
// writes them as data.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

// f'(x) of a catalogue function (0 to 5) in closed form, of the formula
// (function 6) by a central difference; nullopt when the formula cannot be
// computed there.
std::optional<double> Derivative(int16_t function, const char *formula, double x, double c);

class FormulaProgram;

// The longest period looked for.
constexpr int kMaxPeriod = 64;

// Fed the orbit's values one at a time (the steps that count), it keeps the
// sum of ln|f'(x)| and the last values, from which the period is found.
class OrbitMeasure {
public:
  // tolerance: how far apart two values may lie and still count as the
  // same point of a cycle, relative to values beyond 1.
  // The formula's translation (program, optional) is used in place of its
  // text, with the same values.
  OrbitMeasure(int16_t function, const char *formula, double c, double tolerance = 1e-6,
               const FormulaProgram *program = nullptr)
      : function_(function), formula_(formula), c_(c), tolerance_(tolerance), program_(program) {}

  // One value of the orbit; false when the formula cannot be differentiated
  // there (the exponent is then unknown).
  bool Add(double x);

  long count() const { return count_; }
  // The average of ln|f'(x)| over the values added; nullopt before any or
  // after a failed derivative.
  std::optional<double> Lyapunov() const;
  // The smallest p (1 to kMaxPeriod) with x(n) = x(n - p) for the last
  // max(p, 16) values, to the tolerance; 0 when there is none.
  int Period() const;

private:
  static constexpr int kRing = 2 * kMaxPeriod;
  int16_t function_;
  const char *formula_;
  double c_;
  double tolerance_;
  const FormulaProgram *program_;
  long count_ = 0;
  double sum_ = 0;
  bool failed_ = false;
  std::array<double, kRing> last_{};
};

// The orbit of one start under f: `iterations` steps, the first `skipped`
// not counted, stopped by an escape beyond `boundary` as the orbit diagrams
// stop it. useFixed as IterFun takes it; a fixed-point orbit is compared to
// a few steps of 16.16, since it may end on a cycle of neighbouring values.
struct OrbitSummary {
  bool escaped = false;
  bool formulaError = false;
  bool fault = false; // an overflow, a division by zero or an invalid result
  int period = 0;
  std::optional<double> lyapunov;
};
OrbitSummary MeasureOrbit(int16_t useFixed, int16_t function, const char *formula, double x,
                          double c, int32_t iterations, int32_t skipped, double boundary);
