// The Mandelbrot set drawn into the headless screen, floating and fixed
// point: the default picture at N = 50, and N = 10000 on the default window
// and on -0.75 .. -0.73 x 0.1 .. 0.12. Each is drawn by the program's engine
// (rows on all cores, eight-lane fixed-point kernel, cycle detection) and by
// the plain single-threaded loop of the same arithmetic, pixel by pixel.
#include <benchmark/benchmark.h>

#include <thread>

#include "draw/coordrecord.h"
#include "draw/fractal.h"
#include "draw/rowpool.h"
#include "platform/pc.h"

namespace {

struct Range {
  double xMin, xMax, yMin, yMax;
};
constexpr Range kRanges[] = {{-2, 2, -1.4375, 1.4375}, {-0.75, -0.73, 0.1, 0.12}};

void BM_Mandelbrot(benchmark::State &state) {
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  const Range &r = kRanges[state.range(0)];
  const CoordRecord w =
      BuildCoordRecord(r.xMin, r.xMax, r.yMin, r.yMax, false, false, getmaxx(), getmaxy(), 20);
  const auto iterations = static_cast<int32_t>(state.range(1));
  const bool fixedPoint = state.range(2) != 0;
  const bool plain = state.range(3) != 0;
  SetFractalEngine(plain ? FractalEngine::Plain : FractalEngine::Parallel);
  RowPoolThreads(); // the pool is started before the first picture is timed
  for (auto _ : state) {
    cleardevice();
    benchmark::DoNotOptimize((fixedPoint ? IJuliBrot : FJuliBrot)(0, 0, w, iterations, 0, 4.0, 0,
                                                                  kSetMandelbrot, 15, 14));
  }
  SetFractalEngine(FractalEngine::Parallel);
  state.SetLabel(std::string(fixedPoint ? "fixed" : "float") + (plain ? " plain loop" : " engine") +
                 (state.range(0) ? " -0.75..-0.73 x 0.1..0.12" : " default window") + ", " +
                 std::to_string(RowPoolThreads()) + " threads");
}

// Arguments: window, N, fixed point, plain loop.
void Pictures(benchmark::internal::Benchmark *b) {
  for (int fixedPoint : {0, 1})
    for (int plain : {0, 1}) {
      b->Args({0, 50, fixedPoint, plain});
      b->Args({0, 10000, fixedPoint, plain});
      b->Args({1, 10000, fixedPoint, plain});
    }
}
BENCHMARK(BM_Mandelbrot)->Apply(Pictures)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
