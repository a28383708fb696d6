// The Mandelbrot set drawn into the headless screen, floating and fixed
// point: the default picture at N = 50, and N = 10000 on the default window
// and on -0.75 .. -0.73 x 0.1 .. 0.12. Each is drawn by the program's engine
// (rows on all cores, eight-lane fixed-point kernel, cycle detection) and by
// the plain single-threaded loop of the same arithmetic, pixel by pixel.
//
// BM_FloatRows times the floating-point row kernels on one thread (per-core
// speed): the extended loop with cycle detection (today's engine without the
// pool), the certified double kernel with its fallbacks, and the automatic
// choice, on the zoom, the default window and deep zooms.
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "draw/escape_kernels.h"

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

struct RowWindow {
  const char *name;
  Range range;
  int32_t iterations;
};
constexpr double kDeepX = -0.743643887037151, kDeepY = 0.131825904205330;
// A 4:3 window of this width around the deep point.
constexpr Range Deep(double width) {
  return {kDeepX - width / 2, kDeepX + width / 2, kDeepY - width * 3 / 8, kDeepY + width * 3 / 8};
}
constexpr RowWindow kRowWindows[] = {
    {"-0.75..-0.73 x 0.1..0.12, N 10000", {-0.75, -0.73, 0.1, 0.12}, 10000},
    {"default window, N 10000", {-2, 2, -1.4375, 1.4375}, 10000},
    {"default window, N 1000", {-2, 2, -1.4375, 1.4375}, 1000},
    {"default window, N 500", {-2, 2, -1.4375, 1.4375}, 500},
    {"default window, N 300", {-2, 2, -1.4375, 1.4375}, 300},
    {"default window, N 200", {-2, 2, -1.4375, 1.4375}, 200},
    {"default window, N 100", {-2, 2, -1.4375, 1.4375}, 100},
    {"default window, N 50", {-2, 2, -1.4375, 1.4375}, 50},
    {"width 1e-7 near -0.7436 + 0.1318i, N 3000", Deep(1e-7), 3000},
    {"width 1e-9, N 3000", Deep(1e-9), 3000},
    {"width 1e-10, N 3000", Deep(1e-10), 3000},
    {"width 1e-11, N 3000", Deep(1e-11), 3000},
    {"width 1e-12, N 3000", Deep(1e-12), 3000},
};
// Every eighth row of the 640 x 480 picture keeps the runs short.
constexpr int kRowStep = 8;

FloatSetup RowSetup(const RowWindow &rw) {
  FloatSetup s;
  s.setType = kSetMandelbrot;
  s.window = BuildCoordRecord(rw.range.xMin, rw.range.xMax, rw.range.yMin, rw.range.yMax, false,
                              false, 639, 479, 20);
  s.iterations = rw.iterations;
  s.boundary2 = 4;
  return s;
}

// Arguments: window, kernel (0 extended loop, 1 certified, 2 automatic).
void BM_FloatRows(benchmark::State &state) {
  const RowWindow &rw = kRowWindows[state.range(0)];
  const FloatSetup s = RowSetup(rw);
  const int width = s.window.PixRight + 2;
  std::vector<int32_t> row(static_cast<std::size_t>(width));
  // The iterations of the picture's rows and the certified kernel's
  // undecided pixels among them.
  double steps = 0, pixels = 0, undecided = 0;
  const bool certified = FloatCertifiedAvailable();
  for (int j = -1; j <= s.window.PixBottom; j += kRowStep) {
    SetFloatKernel(FloatKernel::Portable);
    FloatRowEscapes(s, j, -1, width, row.data());
    for (int32_t n : row)
      steps += n + 1;
    pixels += width;
    if (certified && FloatCertifiedRow(s, j, -1, width, row.data(), FloatBound::Certified))
      for (int32_t n : row)
        undecided += n == kFloatUndecided;
  }
  const FloatKernel kernels[] = {FloatKernel::Portable, FloatKernel::Certified, FloatKernel::Auto};
  SetFloatKernel(kernels[state.range(1)]);
  for (auto _ : state)
    for (int j = -1; j <= s.window.PixBottom; j += kRowStep) {
      FloatRowEscapes(s, j, -1, width, row.data());
      benchmark::DoNotOptimize(row.data());
    }
  SetFloatKernel(FloatKernel::Auto);
  state.counters["iterations/s"] =
      benchmark::Counter(steps, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["undecided%"] = certified ? 100 * undecided / pixels : -1;
  const char *names[] = {"extended loop", "certified", "automatic"};
  state.SetLabel(std::string(rw.name) + ", " + names[state.range(1)] + ", 1 thread");
}

void RowCases(benchmark::internal::Benchmark *b) {
  for (int w = 0; w < static_cast<int>(std::size(kRowWindows)); ++w)
    for (int kernel : {0, 1, 2})
      b->Args({w, kernel});
}
BENCHMARK(BM_FloatRows)->Apply(RowCases)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
