// The escape boundary proposed for the current record.
#include "core/model/boundary.h"

#include <algorithm>
#include <cmath>

#include "core/model/records.h"

namespace {

// The bound the function itself needs, for parameters from cLo to cHi.
double BaseValue(const ParamBlock &b, const ParamRecord &r, double cLo, double cHi) {
  const double c = r.C;
  if (b.ComplexMode == kComplexMode) {
    // z^2 + c: an orbit beyond max(2, |c|) never comes back.
    const double modulus = std::sqrt(r.Start1 * r.Start1 + r.Start2 * r.Start2);
    return modulus >= 2 ? modulus : 2;
  }
  switch (b.RealFunction) {
  case kFunSquare:
    // The larger fixed point of x^2 + cLo; above c = 1/4 there is none.
    return cLo > 0.25 ? 0.5 : (1 + std::sqrt(1 - 4 * cLo)) / 2;
  case kFunCos:
    return b.RealDiagram == kOrbitOverC ? std::max(std::fabs(cLo), std::fabs(cHi)) : std::fabs(c);
  case kFunLogistic:
    if (cLo >= 0)
      return 1;
    if (cHi < 0)
      return (1 + std::sqrt(1 - 4 / cHi)) / 2;
    return 1e15;
  case kFunCubic:
    if (c > 0)
      return 1 + 2 / c;
    if (c < 0 && c > -1)
      return -1 / c;
    return 1; // c <= -1, and c = 0 where the function is x^2
  case kFunFormula:
    return 0;
  default: // frac(cx), the tent map
    return 1;
  }
}

} // namespace

double CalcBoundary() {
  return CalcBoundaryFor(Par, Par.CurRecord);
}

double CalcBoundaryFor(const ParamBlock &b, int rec) {
  const ParamRecord &r = b.Rec[rec >= 0 && rec < kRecordCount ? rec : 0];
  const bool real = b.ComplexMode != kComplexMode;
  if (b.ManualBoundary == 1 && !(real && b.RealFunction == kFunFormula))
    return r.Boundary;

  double cLo = r.C, cHi = r.C;
  if (real && b.RealDiagram == kOrbitOverC) {
    cLo = std::min(r.XMin, r.XMax);
    cHi = std::max(r.XMin, r.XMax);
  }
  const double base = BaseValue(b, r, cLo, cHi);

  double factor;
  if (real)
    factor = base == 0 ? 2 : 1;
  else if (b.ComplexDiagram == kJuliaSet || b.ComplexDiagram == kMandelbrotSet)
    factor = 0;
  else
    factor = base == 0 ? 10 : 2;

  const double window = std::max(std::fabs(factor * r.YMin), std::fabs(factor * r.YMax));
  return window > base ? window : base;
}
