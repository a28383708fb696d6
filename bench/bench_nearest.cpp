// The browser's floating-point kernel (draw/escape_float_wasm.cpp: the
// certified double kernel, the double-double pass, the software extended
// loop for the rest) run on the desktop, one thread, against a plain scalar
// double loop of z^2 + c (what the page computed before it was exact), on
// the page measurement's deep zoom: width 1e-9 on the edge of the period-3
// bulb at N = 1000, and on the default window at N = 1000. The phases are
// counted: the pixels each pass leaves to the next.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "draw/coordrecord.h"
#include "draw/escape_float_wasm.h"
#include "draw/fractal.h"

namespace {

struct Window {
  const char *name;
  double xMin, xMax, yMin, yMax;
  int32_t iterations;
};
constexpr double kEdgeX = -0.195014322009738, kEdgeY = 0.808209198022682;
constexpr Window kWindows[] = {
    {"width 1e-9 on the period-3 bulb's edge, N 1000", kEdgeX - 0.5e-9, kEdgeX + 0.5e-9,
     kEdgeY - 0.359375e-9, kEdgeY + 0.359375e-9, 1000},
    {"default window, N 1000", -2, 2, -1.4375, 1.4375, 1000},
};
// Every fourth row of the 640 x 480 picture keeps the runs short.
constexpr int kRowStep = 4;

FloatSetup SetupOf(const Window &w) {
  FloatSetup s;
  s.setType = kSetMandelbrot;
  s.start1 = 0;
  s.start2 = 0;
  s.window = BuildCoordRecord(w.xMin, w.xMax, w.yMin, w.yMax, false, false, 639, 479, 20);
  s.iterations = w.iterations;
  s.boundary2 = 4;
  return s;
}

// The plain loop: the pixel point and the orbit in double, no bound.
double PlainDoubleRow(const FloatSetup &s, int j) {
  const CoordRecord &w = s.window;
  const double cy = w.YHigh - j * (w.YHigh - w.YLow) / w.PixBottom;
  double steps = 0;
  for (int i = -1; i <= w.PixRight; ++i) {
    const double cx = w.XLow + i * (w.XHigh - w.XLow) / w.PixRight;
    double x = 0, y = 0;
    int32_t k = 0;
    for (; k < s.iterations; ++k) {
      const double xx = x * x, yy = y * y;
      if (xx + yy > s.boundary2)
        break;
      y = (x + x) * y + cy;
      x = xx - yy + cx;
    }
    steps += k;
  }
  return steps;
}

// The page's kernel on a row: the certified passes, then the software loop
// for what they leave undecided.
void PageRow(const FloatSetup &s, int j, std::vector<int32_t> &row, double *software) {
  const int width = static_cast<int>(row.size());
  FloatNearestRow(s, j, -1, width, row.data(), FloatBound::Certified);
  for (int c = 0; c < width; ++c)
    if (row[c] == kFloatUndecided) {
      row[c] = FloatEscapeSoftware(s, c - 1, j, true);
      if (software)
        ++*software;
    }
}

// Arguments: window, kernel (0 the page's, 1 the plain double loop).
void BM_PageKernel(benchmark::State &state) {
  const Window &w = kWindows[state.range(0)];
  const FloatSetup s = SetupOf(w);
  std::vector<int32_t> row(static_cast<std::size_t>(s.window.PixRight + 2));
  const bool page = state.range(1) == 0;
  double pixels = 0, software = 0;
  for (int j = -1; j <= s.window.PixBottom; j += kRowStep) {
    PageRow(s, j, row, &software);
    pixels += static_cast<double>(row.size());
  }
  for (auto _ : state)
    for (int j = -1; j <= s.window.PixBottom; j += kRowStep) {
      if (page) {
        PageRow(s, j, row, nullptr);
        benchmark::DoNotOptimize(row.data());
      } else {
        benchmark::DoNotOptimize(PlainDoubleRow(s, j));
      }
    }
  if (page)
    state.counters["software%"] = 100 * software / pixels;
  state.SetLabel(std::string(w.name) + (page ? ", the page's kernel" : ", plain double loop"));
}
BENCHMARK(BM_PageKernel)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
