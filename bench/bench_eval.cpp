// An orbit diagram's worth of function values (640 columns of 250 steps,
// c from -2 to 0.25, where every orbit stays bounded) of x^2 + c: through
// the user's formula "X*X+C" (function 6, scanned afresh for every value)
// and through the built-in function 0, in the same run; and the formula
// translated once (as the orbit diagrams run it) against the built-in
// function's own step; and the translated formula's lanes (eight columns
// in step) against running it column by column.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "eval/fast_step.h"
#include "eval/formula_lanes.h"
#include "eval/formula_program.h"
#include "eval/iterfun.h"

namespace {

constexpr int kColumns = 640;
constexpr int kSteps = 250;
constexpr char kFormula[] = "X*X+C";

// All values of the diagram; returns their sum so that nothing is left out.
double orbit_diagram(int16_t function) {
  double sum = 0;
  for (int column = 0; column < kColumns; ++column) {
    const double c = -2.0 + column * 2.25 / kColumns;
    double x = 0;
    int16_t error = 0;
    for (int step = 0; step < kSteps; ++step)
      x = IterFun(0, kFormula, function, 1, x, c, &error);
    sum += x + error;
  }
  return sum;
}

void set_values_per_second(benchmark::State &state) {
  state.counters["values"] = benchmark::Counter(static_cast<double>(kColumns) * kSteps,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void BM_BuiltInSquare(benchmark::State &state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(orbit_diagram(kIterSquare));
  set_values_per_second(state);
}
BENCHMARK(BM_BuiltInSquare)->Unit(benchmark::kMillisecond);

void BM_FormulaSquare(benchmark::State &state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(orbit_diagram(kIterFormula));
  set_values_per_second(state);
}
BENCHMARK(BM_FormulaSquare)->Unit(benchmark::kMillisecond);

// Both diagrams in every iteration; the counter "formula/built-in" is the
// time of the formula's diagram over that of the built-in function's.
template <class BuiltIn, class Formula>
void TimeFormulaAgainstBuiltIn(benchmark::State &state, BuiltIn builtInDiagram,
                               Formula formulaDiagram) {
  using Clock = std::chrono::steady_clock;
  Clock::duration builtIn{}, formula{};
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(builtInDiagram());
    const auto middle = Clock::now();
    benchmark::DoNotOptimize(formulaDiagram());
    const auto end = Clock::now();
    builtIn += middle - start;
    formula += end - middle;
  }
  state.counters["formula/built-in"] = std::chrono::duration<double>(formula).count() /
                                       std::chrono::duration<double>(builtIn).count();
}

void BM_FormulaAgainstBuiltIn(benchmark::State &state) {
  TimeFormulaAgainstBuiltIn(
      state, [] { return orbit_diagram(kIterSquare); }, [] { return orbit_diagram(kIterFormula); });
}
BENCHMARK(BM_FormulaAgainstBuiltIn)->Unit(benchmark::kMillisecond);

// The translated formula and the built-in step, without IterFun around them.
double translated_diagram(const FormulaProgram *program) {
  double sum = 0;
  for (int column = 0; column < kColumns; ++column) {
    const double c = -2.0 + column * 2.25 / kColumns;
    double x = 0;
    int16_t error = 0;
    for (int step = 0; step < kSteps; ++step)
      x = program ? static_cast<double>(program->Run(x, c, &error))
                  : BuiltinStep<kIterSquare>(x, c);
    sum += x + error;
  }
  return sum;
}

// Counter "formula/built-in": the goal is at most 2.
void BM_TranslatedFormulaAgainstBuiltIn(benchmark::State &state) {
  const FormulaProgram program(kFormula);
  TimeFormulaAgainstBuiltIn(
      state, [] { return translated_diagram(nullptr); },
      [&] { return translated_diagram(&program); });
}
BENCHMARK(BM_TranslatedFormulaAgainstBuiltIn)->Unit(benchmark::kMillisecond);

// Formulas the lanes take, with orbits that stay bounded from x = 0.3.
const char *const kLaneFormulas[] = {"X*X+C", "C*X*(1-X)", "FRAC(C*X)+X*0.5", "SQR(ABS(X))-C*2"};

// The diagram's values of a formula, eight columns at a time: with the
// lanes, or by Run for each column in turn.
double eight_columns_diagram(const FormulaProgram &program, const FormulaLanes *lanes) {
  double sum = 0;
  for (int column = 0; column < kColumns; column += 8) {
    double x[8], c[8];
    for (int i = 0; i < 8; ++i) {
      x[i] = 0.3;
      c[i] = -2.0 + (column + i) * 2.25 / kColumns;
    }
    int16_t error = 0;
    for (int step = 0; step < kSteps; ++step) {
      if (lanes) {
        error = static_cast<int16_t>(error | lanes->Step(x, c, 2));
      } else {
        for (int i = 0; i < 8; ++i)
          x[i] = static_cast<double>(program.Run(x[i], c[i], &error));
      }
    }
    for (int i = 0; i < 8; ++i)
      sum += x[i] + error;
  }
  return sum;
}

// Counter "lanes/Run": the lanes' time over Run's, in the same run.
void BM_FormulaLanesAgainstRun(benchmark::State &state) {
  const char *text = kLaneFormulas[state.range(0)];
  const FormulaProgram program(text);
  const FormulaLanes lanes(program);
  if (!lanes.Usable()) {
    state.SkipWithError("the lanes do not take this formula here");
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration run{}, inLanes{};
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(eight_columns_diagram(program, nullptr));
    const auto middle = Clock::now();
    benchmark::DoNotOptimize(eight_columns_diagram(program, &lanes));
    const auto end = Clock::now();
    run += middle - start;
    inLanes += end - middle;
  }
  state.counters["lanes/Run"] =
      std::chrono::duration<double>(inLanes).count() / std::chrono::duration<double>(run).count();
  state.SetLabel(text);
}
BENCHMARK(BM_FormulaLanesAgainstRun)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
