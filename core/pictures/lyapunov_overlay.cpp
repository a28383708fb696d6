#include "core/pictures/lyapunov_overlay.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "core/model/records.h"
#include "draw/escwatch.h"
#include "eval/fpfault.h"
#include "eval/orbit_measure.h"
#include "platform/pc.h"
#include "ui/message.h"

namespace {

const OverlayTexts &Texts() {
  return kOverlayDutch;
}

// The orbit of column k as the orbit diagram computes it.
OrbitSummary MeasureColumn(const CoordRecord &w, int k) {
  const ParamRecord &r = Cur();
  const double v = w.XLow + k * (w.XHigh - w.XLow) / (w.PixRight + 1);
  const bool overX = Par.RealDiagram == kOrbitOverX;
  std::string formula = Par.Formula;
  for (char &ch : formula)
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return MeasureOrbit(Sets.UseInteger, Par.RealFunction, formula.c_str(), overX ? v : r.Start1,
                      overX ? r.C : v, r.Iterations, r.Skipped, r.Boundary);
}

// The curve in the colour of a web diagram's first orbit (its second where
// that is the points' colour), the zero line in the diagonal's.
int CurveColor() {
  return Sets.Start1Color != Sets.GraphColor ? Sets.Start1Color : Sets.Start2Color;
}

} // namespace

bool DrawLyapunovOverlay(const CoordRecord &w) {
  std::vector<std::optional<double>> lambda(static_cast<std::size_t>(w.PixRight + 1));
  EscapeWatch watch;
  for (int k = 0; k <= w.PixRight; ++k) {
    const OrbitSummary s = MeasureColumn(w, k);
    // As the picture itself would: the fault message and a fresh main menu.
    if (s.fault)
      raise_float_fault();
    if (s.formulaError)
      return false;
    lambda[static_cast<std::size_t>(k)] = s.lyapunov;
    if (watch.pressed(static_cast<uint32_t>(std::max<int32_t>(Cur().Iterations, 1))))
      return false;
  }
  // The scale takes in 0 and the values seen, from -4 at the lowest (a
  // superstable orbit's λ runs off to minus infinity).
  double low = 0, high = 0;
  for (const auto &l : lambda)
    if (l) {
      low = std::min(low, std::max(*l, -4.0));
      high = std::max(high, *l);
    }
  low = std::floor(low * 2 - 0.001) / 2;
  high = std::ceil(high * 2 + 0.001) / 2;
  const int bottom = w.PixBottom;
  const auto row = [&](double l) {
    const double t = (high - std::clamp(l, low, high)) / (high - low);
    return static_cast<int>(t * bottom);
  };
  setcolor(Sets.DiagonalColor);
  line(0, row(0), w.PixRight, row(0));
  setcolor(CurveColor());
  std::optional<int> previous;
  for (int k = 0; k <= w.PixRight; ++k) {
    const auto &l = lambda[static_cast<std::size_t>(k)];
    if (!l) {
      previous.reset();
      continue;
    }
    const int r = row(*l);
    line(previous ? k - 1 : k, previous.value_or(r), k, r);
    previous = r;
  }
  char text[40];
  std::snprintf(text, sizeof text, Texts().scale, low, high);
  print_message(0, getmaxy() - 21, text, Sets.MaxColor, 28);
  return true;
}

std::string ColumnMeasureText(const CoordRecord &w, int mouseX) {
  const int k = std::clamp(mouseX, 0, static_cast<int>(w.PixRight));
  const OrbitSummary s = MeasureColumn(w, k);
  if (s.fault)
    raise_float_fault();
  if (!s.lyapunov)
    return Texts().escaped;
  char text[40];
  if (s.period > 0)
    std::snprintf(text, sizeof text, Texts().period, s.period, std::max(*s.lyapunov, -99.0));
  else
    std::snprintf(text, sizeof text, Texts().noPeriod, std::max(*s.lyapunov, -99.0));
  return text;
}
