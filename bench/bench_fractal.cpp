// The Mandelbrot set drawn into the headless screen, floating and fixed
// point: the default picture at N = 50, N = 10000 on the default window and
// on -0.75 .. -0.73 x 0.1 .. 0.12, and (floating point) a deep zoom of width
// 1e-13 at N = 3000. Each is drawn by the program's engine (rows on all
// cores, the fixed-point lanes, the row chooser) and by the plain
// single-threaded loop of the same arithmetic, pixel by pixel.
//
// BM_FloatRows times the floating-point row kernels on one thread (per-core
// speed): the extended loop with cycle detection, the certified double
// kernel with its fallbacks, and the static choice, on the zoom, the default
// window and deep zooms. BM_ExtendedRows compares the one-orbit x87 loop,
// the interleaved x87 orbits and the double-double pass on the pixels double
// cannot follow. BM_FixedRows does the same for the fixed-point
// kernels against a plain AVX2 loop of the bench's own. BM_FloatChoice checks
// the row chooser against the faster of the two kernels, window by window.
#include <benchmark/benchmark.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "draw/escape_float_dd.h"
#include "draw/escape_kernels.h"
#include "draw/escape_x87_lanes.h"

#include "draw/coordrecord.h"
#include "draw/fractal.h"
#include "draw/rowpool.h"
#include "eval/fixed.h"
#include "platform/pc.h"

namespace {

struct Range {
  double xMin, xMax, yMin, yMax;
};
constexpr double kDeepX = -0.743643887037151, kDeepY = 0.131825904205330;
// A 4:3 window of this width around the deep point.
constexpr Range Deep(double width) {
  return {kDeepX - width / 2, kDeepX + width / 2, kDeepY - width * 3 / 8, kDeepY + width * 3 / 8};
}
constexpr Range kRanges[] = {{-2, 2, -1.4375, 1.4375}, {-0.75, -0.73, 0.1, 0.12}, Deep(1e-13)};
const char *const kRangeNames[] = {" default window", " -0.75..-0.73 x 0.1..0.12",
                                   " width 1e-13 near -0.7436 + 0.1318i"};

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
                 kRangeNames[state.range(0)] + ", " + std::to_string(RowPoolThreads()) +
                 " threads");
}

// Arguments: window, N, fixed point, plain loop.
void Pictures(benchmark::internal::Benchmark *b) {
  for (int fixedPoint : {0, 1})
    for (int plain : {0, 1}) {
      b->Args({0, 50, fixedPoint, plain});
      b->Args({0, 10000, fixedPoint, plain});
      b->Args({1, 10000, fixedPoint, plain});
    }
  b->Args({2, 3000, 0, 0}); // floating point only: beyond 16.16's reach
}
BENCHMARK(BM_Mandelbrot)->Apply(Pictures)->Unit(benchmark::kMillisecond)->UseRealTime();

struct RowWindow {
  const char *name;
  Range range;
  int32_t iterations;
  int16_t setType = kSetMandelbrot;
  double c1 = 0, c2 = 0; // Julia: c
  double g = 4;          // the boundary, squared
};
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
    // Every orbit passes the gate near z = 1/2: long escapes, no interior, so
    // the escape counts are the work.
    {"Julia c = 0.2501, no interior, N 10000", {-0.6, 0.6, -0.45, 0.45}, 10000, kSetJulia, 0.2501},
    // The same with a boundary beyond float's range: the certified kernel's
    // radii in double.
    {"Julia c = 0.2501, no interior, N 10000, g 1e40",
     {-0.6, 0.6, -0.45, 0.45},
     10000,
     kSetJulia,
     0.2501,
     0,
     1e40},
};
// Every eighth row of the 640 x 480 picture keeps the runs short.
constexpr int kRowStep = 8;

FloatSetup RowSetup(const RowWindow &rw) {
  FloatSetup s;
  s.setType = rw.setType;
  s.start1 = rw.c1;
  s.start2 = rw.c2;
  s.window = BuildCoordRecord(rw.range.xMin, rw.range.xMax, rw.range.yMin, rw.range.yMax, false,
                              false, 639, 479, 20);
  s.iterations = rw.iterations;
  s.boundary2 = rw.g;
  return s;
}

#if defined(__x86_64__)
// The plain AVX2 loop of z^2 + c in double the certified kernel is measured
// against: eight orbits in step in two vectors (to hide the latency of the
// step), each lane counting until it escapes, until all have or N is
// reached; no bound, no refill.
__attribute__((target("avx2,fma"))) double PlainAvx2DoubleRow(const FloatSetup &s, int j) {
  constexpr int kVectors = 2;
  const CoordRecord &w = s.window;
  const double dx = (w.XHigh - w.XLow) / w.PixRight;
  const double y = w.YHigh - j * (w.YHigh - w.YLow) / w.PixBottom;
  const bool julia = s.setType != kSetMandelbrot;
  const __m256d g = _mm256_set1_pd(s.boundary2), one = _mm256_set1_pd(1);
  double steps = 0;
  for (int first = -1; first + 4 * kVectors <= w.PixRight + 1; first += 4 * kVectors) {
    __m256d p[kVectors], q[kVectors], cx[kVectors], cy[kVectors], count[kVectors], live[kVectors];
    for (int v = 0; v < kVectors; ++v) {
      const int c = first + 4 * v;
      const __m256d xs = _mm256_setr_pd(w.XLow + c * dx, w.XLow + (c + 1) * dx,
                                        w.XLow + (c + 2) * dx, w.XLow + (c + 3) * dx);
      p[v] = julia ? xs : _mm256_set1_pd(s.start1);
      q[v] = _mm256_set1_pd(julia ? y : s.start2);
      cx[v] = julia ? _mm256_set1_pd(s.start1) : xs;
      cy[v] = _mm256_set1_pd(julia ? s.start2 : y);
      count[v] = _mm256_setzero_pd();
      live[v] = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    }
    for (int32_t k = 0; k < s.iterations; ++k) {
      int any = 0;
      for (int v = 0; v < kVectors; ++v) {
        const __m256d pp = _mm256_mul_pd(p[v], p[v]), qq = _mm256_mul_pd(q[v], q[v]);
        live[v] = _mm256_and_pd(live[v], _mm256_cmp_pd(_mm256_add_pd(pp, qq), g, _CMP_LE_OQ));
        any |= _mm256_movemask_pd(live[v]);
        count[v] = _mm256_add_pd(count[v], _mm256_and_pd(live[v], one));
        q[v] = _mm256_fmadd_pd(_mm256_add_pd(p[v], p[v]), q[v], cy[v]);
        p[v] = _mm256_add_pd(_mm256_sub_pd(pp, qq), cx[v]);
      }
      if (any == 0)
        break;
    }
    for (int v = 0; v < kVectors; ++v) {
      alignas(32) double counts[4];
      _mm256_store_pd(counts, count[v]);
      for (double n : counts)
        steps += n + 1;
    }
  }
  return steps;
}
#endif

// Arguments: window, kernel (0 extended loop, 1 certified, 2 the static
// choice, 3 the plain AVX2 double loop).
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
  const int kernel = static_cast<int>(state.range(1));
#if defined(__x86_64__)
  if (kernel == 3 && !certified) {
    state.SkipWithError("no AVX2 and FMA");
    return;
  }
#endif
  const FloatKernel kernels[] = {FloatKernel::Portable, FloatKernel::Certified, FloatKernel::Auto,
                                 FloatKernel::Auto};
  SetFloatKernel(kernels[kernel]);
  for (auto _ : state)
    for (int j = -1; j <= s.window.PixBottom; j += kRowStep) {
#if defined(__x86_64__)
      if (kernel == 3) {
        benchmark::DoNotOptimize(PlainAvx2DoubleRow(s, j));
        continue;
      }
#endif
      FloatRowEscapes(s, j, -1, width, row.data());
      benchmark::DoNotOptimize(row.data());
    }
  SetFloatKernel(FloatKernel::Auto);
  state.counters["iterations/s"] =
      benchmark::Counter(steps, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["undecided%"] = certified ? 100 * undecided / pixels : -1;
  const char *names[] = {"extended loop", "certified", "static choice", "plain AVX2 double loop"};
  state.SetLabel(std::string(rw.name) + ", " + names[state.range(1)] + ", 1 thread");
}

void RowCases(benchmark::internal::Benchmark *b) {
  for (int w = 0; w < static_cast<int>(std::size(kRowWindows)); ++w)
    for (int kernel : {0, 1, 2, 3})
      b->Args({w, kernel});
}
BENCHMARK(BM_FloatRows)->Apply(RowCases)->Unit(benchmark::kMillisecond)->UseRealTime();

// ------------------------------------------ the extended loop, per core --

constexpr RowWindow kExtendedWindows[] = {
    {"width 1e-13 near -0.7436 + 0.1318i, N 3000", Deep(1e-13), 3000},
    {"width 1e-11, N 3000", Deep(1e-11), 3000},
    {"-0.75..-0.73 x 0.1..0.12, N 10000", {-0.75, -0.73, 0.1, 0.12}, 10000},
    {"default window, N 300", {-2, 2, -1.4375, 1.4375}, 300},
    {"default window, N 50", {-2, 2, -1.4375, 1.4375}, 50},
    {"Julia c = -0.123 + 0.745i, N 1000", {-1.6, 1.6, -1.2, 1.2}, 1000, kSetJulia, -0.123, 0.745},
};

// Arguments: window, kernel (0 the one-orbit loop pixel by pixel, 1 the
// interleaved x87 orbits, 2 the double-double pass and the interleaved
// orbits on the pixels it leaves undecided, 3 the double-double pass
// alone), on every eighth row. iterations/s counts the plain loop's steps.
void BM_ExtendedRows(benchmark::State &state) {
  const RowWindow &rw = kExtendedWindows[state.range(0)];
  const FloatSetup s = RowSetup(rw);
  const int width = s.window.PixRight + 2;
  std::vector<int32_t> row(static_cast<std::size_t>(width));
  double steps = 0;
  for (int j = -1; j <= s.window.PixBottom; j += kRowStep)
    for (int c = 0; c < width; ++c)
      steps += FJB_Iterate(s.setType, s.start1, s.start2, static_cast<int16_t>(c - 1),
                           static_cast<int16_t>(j), s.window, s.iterations, s.boundary2) +
               1;
  const int kernel = static_cast<int>(state.range(1));
  double undecided = 0, pixels = 0;
  for (int j = -1; j <= s.window.PixBottom; j += kRowStep) {
    if (!FloatDdRow(s, j, -1, width, row.data(), false, FloatBound::Certified))
      break;
    for (int32_t n : row)
      undecided += n == kFloatUndecided;
    pixels += width;
  }
  if (kernel >= 2 && pixels == 0) {
    state.SkipWithError("no AVX2 and FMA");
    return;
  }
  for (auto _ : state)
    for (int j = -1; j <= s.window.PixBottom; j += kRowStep) {
      if (kernel >= 2)
        FloatDdRow(s, j, -1, width, row.data(), false, FloatBound::Certified);
      if (kernel == 1 || kernel == 2)
        FloatEscapeRowLanes(s, j, -1, width, row.data(), kernel == 2);
      else if (kernel == 0)
        for (int c = 0; c < width; ++c)
          row[c] = FloatEscape(s, c - 1, j, true);
      benchmark::DoNotOptimize(row.data());
    }
  state.counters["iterations/s"] =
      benchmark::Counter(steps, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["dd undecided%"] = pixels > 0 ? 100 * undecided / pixels : -1;
  const char *names[] = {", one orbit", ", three x87 orbits interleaved",
                         ", double-double pass, then the x87 orbits",
                         ", double-double pass alone (undecided pixels left)"};
  state.SetLabel(
      std::string(rw.name) +
      (kernel == 1 && !X87LanesAvailable() ? ", interleaving not available" : names[kernel]) +
      ", 1 thread");
}

void ExtendedRowCases(benchmark::internal::Benchmark *b) {
  for (int w = 0; w < static_cast<int>(std::size(kExtendedWindows)); ++w)
    for (int kernel : {0, 1, 2, 3})
      b->Args({w, kernel});
}
BENCHMARK(BM_ExtendedRows)->Apply(ExtendedRowCases)->Unit(benchmark::kMillisecond)->UseRealTime();

// ------------------------------------------------- fixed point, per core --

struct FixedWindow {
  const char *name;
  bool mandelbrot;
  double c1, c2; // Julia: c
  Range range;
  int32_t iterations;
};
constexpr FixedWindow kFixedWindows[] = {
    {"-0.75..-0.73 x 0.1..0.12, N 10000", true, 0, 0, {-0.75, -0.73, 0.1, 0.12}, 10000},
    {"default window, N 10000", true, 0, 0, {-2, 2, -1.4375, 1.4375}, 10000},
    {"default window, N 50", true, 0, 0, {-2, 2, -1.4375, 1.4375}, 50},
    // Every orbit passes the gate near z = 1/2: long escapes, no interior.
    {"Julia c = 0.2501, no interior, N 10000", false, 0.2501, 0, {-0.6, 0.6, -0.45, 0.45}, 10000},
};

// Every eighth row of a 640 x 480 picture, with its columns' plane points.
struct FixedRows {
  std::vector<Fixed> xs, ys;
  FixedRowSetup setup;
  double plainSteps = 0; // steps of the plain loop (do_iter) over all rows
};

FixedRows MakeFixedRows(const FixedWindow &fw) {
  FixedRows r;
  for (int i = 0; i < 640; ++i)
    r.xs.push_back(ToFixed(fw.range.xMin + (fw.range.xMax - fw.range.xMin) * i / 640));
  for (int j = 0; j < 480; j += kRowStep)
    r.ys.push_back(ToFixed(fw.range.yMax - (fw.range.yMax - fw.range.yMin) * j / 480));
  r.setup.xs = r.xs.data();
  r.setup.count = 640;
  r.setup.mandelbrot = fw.mandelbrot;
  r.setup.fixedRe = ToFixed(fw.c1);
  r.setup.fixedIm = ToFixed(fw.c2);
  r.setup.limit = 4 * 65536;
  r.setup.iterations = fw.iterations;
  for (Fixed y : r.ys)
    for (Fixed x : r.xs) {
      const Fixed zx = fw.mandelbrot ? 0 : x, zy = fw.mandelbrot ? 0 : y;
      const Fixed cx = fw.mandelbrot ? x : r.setup.fixedRe,
                  cy = fw.mandelbrot ? y : r.setup.fixedIm;
      r.plainSteps += fw.iterations -
                      static_cast<int32_t>(do_iter(zx, zy, cx, cy, r.setup.limit, fw.iterations)) +
                      1;
    }
  return r;
}

#if defined(__x86_64__)
// The plain AVX2 loop the kernels are measured against: sixteen orbits of a
// row in step in two vectors (to hide the latency of the step), each lane
// counting until it escapes, until all have or N is reached; no cycle
// detection, no refill. Its count of useful steps is the work the plain loop
// does on the same pixels.
__attribute__((target("avx2"))) double PlainAvx2FixedRow(const FixedRowSetup &row) {
  constexpr int kVectors = 2;
  const __m256i bias = _mm256_set1_epi32(INT32_MIN);
  const __m256i limit = _mm256_xor_si256(_mm256_set1_epi32(static_cast<int32_t>(row.limit)), bias);
  double steps = 0;
  for (int first = 0; first + 8 * kVectors <= row.count; first += 8 * kVectors) {
    __m256i x[kVectors], y[kVectors], cx[kVectors], cy[kVectors], count[kVectors], live[kVectors];
    for (int v = 0; v < kVectors; ++v) {
      const __m256i c =
          _mm256_loadu_si256(reinterpret_cast<const __m256i *>(row.xs + first + 8 * v));
      const __m256i rowY = _mm256_set1_epi32(row.y);
      x[v] = row.mandelbrot ? _mm256_set1_epi32(row.fixedRe) : c;
      y[v] = row.mandelbrot ? _mm256_set1_epi32(row.fixedIm) : rowY;
      cx[v] = row.mandelbrot ? c : _mm256_set1_epi32(row.fixedRe);
      cy[v] = row.mandelbrot ? rowY : _mm256_set1_epi32(row.fixedIm);
      count[v] = _mm256_setzero_si256();
      live[v] = _mm256_set1_epi32(-1);
    }
    for (int32_t k = 0; k < row.iterations; ++k) {
      __m256i any = _mm256_setzero_si256();
      for (int v = 0; v < kVectors; ++v) {
        const __m256i xo = _mm256_srli_epi64(x[v], 32), yo = _mm256_srli_epi64(y[v], 32);
        const __m256i xx =
            _mm256_blend_epi32(_mm256_srli_epi64(_mm256_mul_epi32(x[v], x[v]), 16),
                               _mm256_slli_epi64(_mm256_mul_epi32(xo, xo), 16), 0xAA);
        const __m256i yy =
            _mm256_blend_epi32(_mm256_srli_epi64(_mm256_mul_epi32(y[v], y[v]), 16),
                               _mm256_slli_epi64(_mm256_mul_epi32(yo, yo), 16), 0xAA);
        const __m256i xy2 =
            _mm256_blend_epi32(_mm256_srli_epi64(_mm256_mul_epi32(x[v], y[v]), 15),
                               _mm256_slli_epi64(_mm256_mul_epi32(xo, yo), 17), 0xAA);
        const __m256i escaped =
            _mm256_cmpgt_epi32(_mm256_xor_si256(_mm256_add_epi32(xx, yy), bias), limit);
        live[v] = _mm256_andnot_si256(escaped, live[v]);
        any = _mm256_or_si256(any, live[v]);
        count[v] = _mm256_sub_epi32(count[v], live[v]);
        x[v] = _mm256_add_epi32(_mm256_sub_epi32(xx, yy), cx[v]);
        y[v] = _mm256_add_epi32(xy2, cy[v]);
      }
      if (_mm256_testz_si256(any, any))
        break;
    }
    for (int v = 0; v < kVectors; ++v) {
      alignas(32) int32_t counts[8];
      _mm256_store_si256(reinterpret_cast<__m256i *>(counts), count[v]);
      for (int32_t n : counts)
        steps += n + 1;
    }
  }
  return steps;
}
#endif

// Arguments: window, kernel (0 portable, 1 the lanes, 2 the plain AVX2
// loop). iterations/s counts the plain loop's steps: the speed a user sees.
void BM_FixedRows(benchmark::State &state) {
  const FixedWindow &fw = kFixedWindows[state.range(0)];
  FixedRows r = MakeFixedRows(fw);
  std::vector<int32_t> out(640);
  const int kernel = static_cast<int>(state.range(1));
  if (kernel == 2 && !Avx2Available()) {
    state.SkipWithError("no AVX2");
    return;
  }
  SetFixedKernel(kernel == 0 ? FixedKernel::Portable : FixedKernel::Avx2);
  for (auto _ : state)
    for (Fixed y : r.ys) {
      r.setup.y = y;
#if defined(__x86_64__)
      if (kernel == 2) {
        benchmark::DoNotOptimize(PlainAvx2FixedRow(r.setup));
        continue;
      }
#endif
      FixedRowEscapes(r.setup, out.data());
      benchmark::DoNotOptimize(out.data());
    }
  SetFixedKernel(FixedKernel::Auto);
  state.counters["iterations/s"] =
      benchmark::Counter(r.plainSteps, benchmark::Counter::kIsIterationInvariantRate);
  const char *names[] = {"portable", "sixteen lanes", "plain AVX2 loop"};
  state.SetLabel(std::string(fw.name) + ", " + names[kernel] + ", 1 thread");
}

void FixedRowCases(benchmark::internal::Benchmark *b) {
  for (int w = 0; w < static_cast<int>(std::size(kFixedWindows)); ++w)
    for (int kernel : {0, 1, 2})
      b->Args({w, kernel});
}
BENCHMARK(BM_FixedRows)->Apply(FixedRowCases)->Unit(benchmark::kMillisecond)->UseRealTime();

// ------------------------------------------- the automatic choice, checked --

struct ChoiceWindow {
  const char *name;
  int16_t setType;
  double c1, c2; // Julia: c
  Range range;
  int32_t iterations;
};
constexpr ChoiceWindow kChoiceWindows[] = {
    {"default window, N 50", kSetMandelbrot, 0, 0, {-2, 2, -1.4375, 1.4375}, 50},
    {"default window, N 300", kSetMandelbrot, 0, 0, {-2, 2, -1.4375, 1.4375}, 300},
    {"default window, N 1000", kSetMandelbrot, 0, 0, {-2, 2, -1.4375, 1.4375}, 1000},
    {"default window, N 10000", kSetMandelbrot, 0, 0, {-2, 2, -1.4375, 1.4375}, 10000},
    {"-0.75..-0.73 x 0.1..0.12, N 10000", kSetMandelbrot, 0, 0, {-0.75, -0.73, 0.1, 0.12}, 10000},
    {"width 1e-7, N 3000", kSetMandelbrot, 0, 0, Deep(1e-7), 3000},
    {"width 1e-9, N 3000", kSetMandelbrot, 0, 0, Deep(1e-9), 3000},
    // The pixel step just above and just below 2^-40 of the coordinates.
    {"width 4.4e-10 (step above 2^-40), N 3000", kSetMandelbrot, 0, 0, Deep(4.4e-10), 3000},
    {"width 4.2e-10 (step below 2^-40), N 3000", kSetMandelbrot, 0, 0, Deep(4.2e-10), 3000},
    {"width 1e-10, N 3000", kSetMandelbrot, 0, 0, Deep(1e-10), 3000},
    {"width 1e-11, N 3000", kSetMandelbrot, 0, 0, Deep(1e-11), 3000},
    {"width 1e-12, N 3000", kSetMandelbrot, 0, 0, Deep(1e-12), 3000},
    {"Julia c = -0.8 + 0.156i, N 3000", kSetJulia, -0.8, 0.156, {-1.6, 1.6, -1.2, 1.2}, 3000},
    {"Julia c = -0.123 + 0.745i, N 1000", kSetJulia, -0.123, 0.745, {-1.6, 1.6, -1.2, 1.2}, 1000},
    {"Julia c = 0.2501, N 10000", kSetJulia, 0.2501, 0, {-0.6, 0.6, -0.45, 0.45}, 10000},
};
// Every fourth row of the picture: enough rows for the chooser's first look
// at the slower kernel to weigh as little as in a whole picture of a worker.
constexpr int kChoiceRowStep = 4;

// The extended loop, the certified kernel and the row chooser on the same
// rows in the same run. The three take turns row by row, so that the
// machine's other loads, which come and go over seconds, fall on all three
// alike; the six orders of a turn follow each other so that each kernel runs
// after each other one equally often and never after itself (which would
// find its code and branch history warm). A kernel's time is the sum of its
// rows, the best of three passes; "auto/best" is the chooser's time over the
// faster of the other two, checked against 1.05.
void BM_FloatChoice(benchmark::State &state) {
  const ChoiceWindow &cw = kChoiceWindows[state.range(0)];
  FloatSetup s;
  s.setType = cw.setType;
  s.start1 = cw.c1;
  s.start2 = cw.c2;
  s.window = BuildCoordRecord(cw.range.xMin, cw.range.xMax, cw.range.yMin, cw.range.yMax, false,
                              false, 639, 479, 20);
  s.iterations = cw.iterations;
  s.boundary2 = 4;
  const int width = s.window.PixRight + 2;
  std::vector<int32_t> row(static_cast<std::size_t>(width));
  long certifiedRows = 0, extendedRows = 0;
  // Kernels 0 extended loop, 1 certified, 2 the chooser.
  constexpr int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}};
  auto pass = [&](double seconds[3]) {
    FloatRowChooser chooser(s);
    int turn = 0;
    for (int j = -1; j <= s.window.PixBottom; j += kChoiceRowStep, ++turn)
      for (int t = 0; t < 3; ++t) {
        const int kernel = kOrders[turn % 6][t];
        SetFloatKernel(kernel == 0 ? FloatKernel::Portable : FloatKernel::Certified);
        const auto start = std::chrono::steady_clock::now();
        if (kernel == 2)
          chooser.Row(j, -1, width, row.data());
        else
          FloatRowEscapes(s, j, -1, width, row.data());
        benchmark::DoNotOptimize(row.data());
        seconds[kernel] +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
    SetFloatKernel(FloatKernel::Auto);
    certifiedRows = chooser.CertifiedRows();
    extendedRows = chooser.ExtendedRows();
  };
  double best[3] = {1e300, 1e300, 1e300};
  for (auto _ : state)
    for (int rep = 0; rep < 3; ++rep) {
      double seconds[3] = {0, 0, 0};
      pass(seconds);
      for (int kernel = 0; kernel < 3; ++kernel)
        best[kernel] = std::min(best[kernel], seconds[kernel]);
    }
  const bool certified = FloatCertifiedAvailable();
  const double better = certified ? std::min(best[0], best[1]) : best[0];
  const double ratio = best[2] / better;
  state.counters["extended ms"] = 1e3 * best[0];
  state.counters["certified ms"] = certified ? 1e3 * best[1] : -1;
  state.counters["auto ms"] = 1e3 * best[2];
  state.counters["auto/best"] = ratio;
  state.counters["certified rows %"] =
      100.0 * certifiedRows / std::max(certifiedRows + extendedRows, 1L);
  state.SetLabel(std::string(cw.name) + (ratio <= 1.05 ? ", within 5 %" : ", SLOWER than 1.05") +
                 ", 1 thread");
}
BENCHMARK(BM_FloatChoice)
    ->DenseRange(0, static_cast<int>(std::size(kChoiceWindows)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
