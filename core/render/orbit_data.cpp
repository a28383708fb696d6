/*
 * Writes the numbers behind a real diagram as CSV rows. WriteOrbitData refuses the kinds that have
 * no orbit, brings the boundary up to date and hands one of two writers to WriteFileSafely. A
 * writer returns false on failure and sets formulaError when the formula was the cause, which
 * decides the message afterwards.
 */
#include "core/render/orbit_data.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "core/model/boundary.h"
#include "core/model/records.h"
#include "core/model/safefile.h"
#include "draw/coordrecord.h"
#include "eval/iterfun.h"
#include "eval/orbit_measure.h"
#include "ui/screen.h"

namespace {

// kNoData is returned before the output path is touched, kFailed after an attempt to write.
enum { kWritten = 0, kFailed = 1, kNoData = 2 };

// Every number with 17 significant digits: read back, it is the same double.
std::string Number(double v) {
  // The longest result, such as -1.2345678901234567e-308, has 24 characters, so 40 bytes hold it
  // with its terminator.
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

std::string UpperFormula() {
  std::string formula = Par.Formula;
  // toupper is undefined for negative values, so the character goes through unsigned char first.
  for (char &ch : formula)
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return formula;
}

// One orbit of a stepwise diagram: x(0) is the start, x(n + 1) = f(x(n))
// with f the record's iterate of the function; it stops at the first value
// beyond the boundary, as the picture's orbit stands still there.
struct Orbit {
  std::vector<double> x;
  bool error = false;
};
Orbit StepwiseOrbit(const ParamRecord &r, const std::string &formula, double start, long steps) {
  Orbit orbit;
  double x = start;
  orbit.x.push_back(x);
  // The boundary is tested before a step, so the first value beyond it is still stored: with
  // boundary 10 an orbit 3, 12 keeps both. Without an escape, 5 steps give 6 values, the start
  // included.
  for (long n = 0; n < steps && std::fabs(x) <= r.Boundary; ++n) {
    int16_t error = 0;
    x = IterFun(0, formula.c_str(), Par.RealFunction, r.NthIterate, x, r.C, &error);
    // NaN or infinity would also end the loop by its condition, but would then pass for an escape;
    // here it counts as an error and is not stored.
    if (error != 0 || !std::isfinite(x)) {
      orbit.error = true;
      break;
    }
    orbit.x.push_back(x);
  }
  return orbit;
}

bool WriteStepwise(std::FILE *out, const ParamRecord &r, const std::string &formula,
                   bool &formulaError) {
  const bool two = r.Start1 != r.Start2;
  const long steps = r.Iterations > 0 ? r.Iterations : 0;
  const Orbit first = StepwiseOrbit(r, formula, r.Start1, steps);
  const Orbit second = two ? StepwiseOrbit(r, formula, r.Start2, steps) : Orbit{};
  formulaError = first.error || second.error;
  // Both orbits are complete before the header is written, so a formula error leaves out without
  // any text.
  if (formulaError)
    return false;
  std::fputs(two ? "n,x,x2\n" : "n,x\n", out);
  // Orbits that escape at different steps differ in length, and the shorter one leaves its field
  // empty: with 3 and 5 values, row 4 reads "4,,0.5".
  const std::size_t rows = std::max(first.x.size(), second.x.size());
  // Skipped rows keep their numbers: with 10 skipped the first row is n = 10. If it reaches the
  // number of rows, the header stands alone.
  const std::size_t from = r.Skipped > 0 ? static_cast<std::size_t>(r.Skipped) : 0;
  for (std::size_t n = from; n < rows; ++n) {
    std::string line = std::to_string(n) + ",";
    if (n < first.x.size())
      line += Number(first.x[n]);
    if (two) {
      line += ",";
      if (n < second.x.size())
        line += Number(second.x[n]);
    }
    line += "\n";
    std::fputs(line.c_str(), out);
  }
  // The stream's error flag stays set, so one test covers all the writes above.
  return std::ferror(out) == 0;
}

bool WriteOrbitColumns(std::FILE *out, const ParamRecord &r, const std::string &formula, int width,
                       int height, bool &formulaError) {
  const CoordRecord w = BuildCoordRecord(r.XMin, r.XMax, r.YMin, r.YMax, false, false, width - 1,
                                         height - 1, Sets.DataBar ? DataBarHeight() : 0);
  // Fixed point as the picture would use it: not for windows too narrow.
  const bool narrow = r.XMax - r.XMin < 0.003 || r.YMax - r.YMin < 0.003;
  const int16_t useFixed = Sets.UseInteger && !narrow ? Sets.UseInteger : int16_t(0);
  const bool overX = Par.RealDiagram == kOrbitOverX;
  std::fputs("value,period,lyapunov\n", out);
  for (int k = 0; k <= w.PixRight; ++k) {
    // Dividing by the number of columns leaves the last one a step short of XHigh: for 0 to 4 and
    // PixRight 639 the step is 0.00625 and the last value 3.99375.
    const double v = w.XLow + k * (w.XHigh - w.XLow) / (w.PixRight + 1);
    // The column's value takes the place of the start value over x and of c over c; the record
    // supplies the other.
    const OrbitSummary s =
        MeasureOrbit(useFixed, Par.RealFunction, formula.c_str(), overX ? v : r.Start1,
                     overX ? r.C : v, r.Iterations, r.Skipped, r.Boundary);
    if (s.formulaError || s.fault) {
      formulaError = true;
      return false;
    }
    std::string line = Number(v) + ",";
    // A period of 0 and an absent exponent become empty fields, so each row still has two commas.
    if (s.period > 0)
      line += std::to_string(s.period);
    line += ",";
    if (s.lyapunov)
      line += Number(*s.lyapunov);
    line += "\n";
    std::fputs(line.c_str(), out);
  }
  return std::ferror(out) == 0;
}

} // namespace

int WriteOrbitData(const std::string &path, int width, int height, std::string &message) {
  if (Par.ComplexMode == kComplexMode) {
    message = "--data writes the orbits of real functions; Julia and Mandelbrot sets and the "
              "stepwise complex iteration have none";
    return kNoData;
  }
  const int kind = Par.RealDiagram;
  if (kind < kWebDiagram || kind > kOrbitOverC) {
    message = "--data knows no diagram of kind " + std::to_string(kind);
    return kNoData;
  }
  ParamRecord &r = Cur();
  // Both writers read this field as the limit of an orbit, so it is set before they run.
  r.Boundary = CalcBoundary();
  const std::string formula = UpperFormula();
  bool formulaError = false;
  const bool orbitDiagram = kind == kOrbitOverX || kind == kOrbitOverC;
  const bool written = WriteFileSafely(
      path.c_str(),
      [&](std::FILE *out) {
        return orbitDiagram ? WriteOrbitColumns(out, r, formula, width, height, formulaError)
                            : WriteStepwise(out, r, formula, formulaError);
      },
      true);
  if (written)
    return kWritten;
  message = formulaError ? "the orbit cannot be computed (a formula error, an overflow or a "
                           "division by zero)"
                         : "cannot write " + path;
  return kFailed;
}
