// The orbit diagram over c of x^2 + c (record 2: c from -2.5 to 0.5, start
// 0, 50 points skipped), drawn into the headless screen, against a plain loop
// that iterates the same orbits without the program's machinery.
#include <benchmark/benchmark.h>

#include <cmath>

#include "draw/coordrecord.h"
#include "draw/orbit.h"
#include "platform/pc.h"

#include "eval/iterfun.h"

namespace {

constexpr double kBoundary = 2.1583123951777;

CoordRecord window() {
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  return BuildCoordRecord(-2.5, 0.5, -2, 2, false, false, getmaxx(), getmaxy(), 20);
}

void BM_OrbitOverC(benchmark::State &state) {
  const CoordRecord w = window();
  const auto iterations = static_cast<int32_t>(state.range(0));
  const auto useFixed = static_cast<int16_t>(state.range(1));
  for (auto _ : state) {
    cleardevice();
    benchmark::DoNotOptimize(
        CXBaan(0, 0, w, iterations, 50, kBoundary, useFixed, ORBIT_OVER_C, 15, 4, 0, "", 1));
  }
  state.SetLabel(useFixed ? "fixed point" : "floating point");
}
BENCHMARK(BM_OrbitOverC)
    ->Args({250, 0})
    ->Args({250, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

// The same orbits, only iterated and escape-tested: the floor of what any
// drawing of the diagram costs.
void BM_PlainOrbitLoop(benchmark::State &state) {
  const CoordRecord w = window();
  const auto iterations = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    double sum = 0;
    for (int k = 0; k <= w.PixRight; ++k) {
      const double c = w.XLow + k * (w.XHigh - w.XLow) / (w.PixRight + 1);
      double x = 0;
      for (int32_t n = 0; n < iterations; ++n) {
        x = x * x + c;
        if (std::fabs(x) > kBoundary)
          break;
      }
      sum += x;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlainOrbitLoop)->Arg(250)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
