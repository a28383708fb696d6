// The orbit diagram over c of x^2 + c (record 2: c from -2.5 to 0.5, start
// 0, 50 points skipped), drawn into the headless screen by each engine:
// on the thread pool, column by column with the fast steps, in lanes on
// the drawing thread (the browser page without threads), and step by step
// through IterFun as the reference; and a plain loop that iterates the
// same orbits without the program's machinery. The *AgainstReference
// benchmarks time the engines in the same run and report their ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include "draw/coordrecord.h"
#include "draw/orbit.h"
#include "draw/rowpool.h"
#include "platform/pc.h"

namespace {

constexpr double kBoundary = 2.1583123951777;

CoordRecord window() {
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  return BuildCoordRecord(-2.5, 0.5, -2, 2, false, false, getmaxx(), getmaxy(), 20);
}

const char *EngineName(OrbitEngine e) {
  switch (e) {
  case OrbitEngine::Parallel:
    return "parallel";
  case OrbitEngine::MainThread:
    return "main thread";
  case OrbitEngine::Lanes:
    return "lanes in the main thread";
  default:
    return "reference";
  }
}

double Draw(const CoordRecord &w, OrbitEngine engine, int32_t iterations, int16_t useFixed,
            int16_t function = 0, const char *formula = "") {
  SetOrbitEngine(engine);
  cleardevice();
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(CXBaan(0, 0, w, iterations, 50, kBoundary, useFixed, ORBIT_OVER_C, 15, 4,
                                  function, formula, 1));
  const auto end = std::chrono::steady_clock::now();
  SetOrbitEngine(OrbitEngine::Parallel);
  return std::chrono::duration<double>(end - start).count();
}

// Arguments: N, fixed point, engine.
void BM_OrbitOverC(benchmark::State &state) {
  const CoordRecord w = window();
  const auto iterations = static_cast<int32_t>(state.range(0));
  const auto useFixed = static_cast<int16_t>(state.range(1));
  const auto engine = static_cast<OrbitEngine>(state.range(2));
  RowPoolThreads();
  for (auto _ : state)
    Draw(w, engine, iterations, useFixed);
  state.SetLabel(std::string(useFixed ? "fixed point, " : "floating point, ") + EngineName(engine));
}
void OrbitPictures(benchmark::internal::Benchmark *b) {
  for (int n : {250, 100000})
    for (int fixed : {0, 1})
      for (OrbitEngine e : {OrbitEngine::Parallel, OrbitEngine::MainThread, OrbitEngine::Reference,
                            OrbitEngine::Lanes})
        b->Args({n, fixed, static_cast<int>(e)});
}
BENCHMARK(BM_OrbitOverC)->Apply(OrbitPictures)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same orbits, only iterated and escape-tested: the floor of what any
// drawing of the diagram costs on one core.
double PlainLoop(const CoordRecord &w, int32_t iterations) {
  const auto start = std::chrono::steady_clock::now();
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
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PlainOrbitLoop(benchmark::State &state) {
  const CoordRecord w = window();
  const auto iterations = static_cast<int32_t>(state.range(0));
  for (auto _ : state)
    PlainLoop(w, iterations);
}
BENCHMARK(BM_PlainOrbitLoop)->Arg(250)->Arg(100000)->Unit(benchmark::kMillisecond);

// In every iteration the reference, the parallel engine and the plain loop,
// one after the other. Counters: "speed-up" = reference / parallel (the
// goal: at least 0.75 x the cores), "per core / plain" = parallel x cores /
// plain loop (the goal: at most 2).
void BM_ParallelAgainstReference(benchmark::State &state) {
  const CoordRecord w = window();
  const auto iterations = static_cast<int32_t>(state.range(0));
  const auto useFixed = static_cast<int16_t>(state.range(1));
  const int cores = RowPoolThreads();
  double reference = 0, parallel = 0, plain = 0;
  for (auto _ : state) {
    reference += Draw(w, OrbitEngine::Reference, iterations, useFixed);
    parallel += Draw(w, OrbitEngine::Parallel, iterations, useFixed);
    plain += PlainLoop(w, iterations);
  }
  state.counters["speed-up"] = reference / parallel;
  state.counters["per core / plain"] = parallel * cores / plain;
  state.counters["cores"] = cores;
  state.SetLabel(useFixed ? "fixed point" : "floating point");
}
BENCHMARK(BM_ParallelAgainstReference)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The formula "X*X+C" against the built-in function 0 in the same drawing,
// column by column on the drawing thread. Counter: "formula/built-in".
void BM_FormulaAgainstBuiltIn(benchmark::State &state) {
  const CoordRecord w = window();
  const auto iterations = static_cast<int32_t>(state.range(0));
  double builtIn = 0, formula = 0;
  for (auto _ : state) {
    builtIn += Draw(w, OrbitEngine::MainThread, iterations, 0, 0);
    formula += Draw(w, OrbitEngine::MainThread, iterations, 0, 6, "X*X+C");
  }
  state.counters["formula/built-in"] = formula / builtIn;
}
BENCHMARK(BM_FormulaAgainstBuiltIn)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same as the user gets them: the formula and the built-in function on
// the pool, eight columns in step (run it under taskset on one core for the
// per-core ratio). Counter: "formula/built-in".
void BM_FormulaLanesAgainstBuiltIn(benchmark::State &state) {
  const CoordRecord w = window();
  const auto iterations = static_cast<int32_t>(state.range(0));
  RowPoolThreads();
  double builtIn = 0, formula = 0;
  for (auto _ : state) {
    builtIn += Draw(w, OrbitEngine::Parallel, iterations, 0, 0);
    formula += Draw(w, OrbitEngine::Parallel, iterations, 0, 6, "X*X+C");
  }
  state.counters["formula/built-in"] = formula / builtIn;
  state.counters["threads"] = RowPoolThreads();
}
BENCHMARK(BM_FormulaLanesAgainstBuiltIn)
    ->Arg(20000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
