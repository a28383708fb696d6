// The extended-precision iteration of the Julia and Mandelbrot pictures, and
// the choice of the row kernel.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>

#include "draw/escape_float_dd.h"
#include "draw/escape_kernels.h"
#include "draw/escape_x87_lanes.h"

void FloatPixelPoint(const CoordRecord &w, int i, int j, long double &x, long double &y) {
  x = w.XLow +
      static_cast<long double>(i) * (static_cast<long double>(w.XHigh) - w.XLow) / w.PixRight;
  y = w.YHigh -
      static_cast<long double>(j) * (static_cast<long double>(w.YHigh) - w.YLow) / w.PixBottom;
}

// WebAssembly has its own iteration and certified kernel
// (draw/escape_float_wasm.cpp); the choice of the kernel below is the same
// everywhere.
#if !defined(__wasm__)

namespace {

// The main cardioid's test below, 16 q p < 5 p - 4x + 1, in double where
// the point lies clearly on one side: 1 inside, -1 outside, 0 when only the
// extended test can tell. For |x|, |y| <= 4 and q - x/2 + 1/16 >= 2^-20
// (p >= 2^-10) the two sides in double are within 1e-8 of their exact values
// (the roundings of x and y to double and of each operation, the root's
// error at most that of its argument over 2p), the extended ones within
// 1e-10: a difference beyond 1e-7 has the same sign in all three. No fault
// flag can go up: the range is checked first, by quiet comparisons.
int CardioidSideInDouble(long double ex, long double ey) {
  if (!std::islessequal(std::fabs(ex), 4.0L) || !std::islessequal(std::fabs(ey), 4.0L))
    return 0;
  const double x = static_cast<double>(ex), y = static_cast<double>(ey);
  const double q = x * x + y * y;
  const double u = q - x / 2 + 1.0 / 16;
  if (!(u >= 0x1p-20))
    return 0;
  const double p = std::sqrt(u);
  const double room = (5 * p - 4 * x + 1) - 16 * q * p;
  return room > 1e-7 ? 1 : room < -1e-7 ? -1 : 0;
}

// The Mandelbrot set's largest inside regions: the period-2 disc and the
// main cardioid.
bool InsideBulbOrCardioid(long double x, long double y) {
  if ((x + 1) * (x + 1) + y * y < 1.0L / 16)
    return true;
  if (x >= -0.75L) {
    const long double q = x * x + y * y;
    const long double p = std::sqrt(q - x / 2 + 1.0L / 16);
    if (16 * q * p < 5 * p - 4 * x + 1)
      return true;
  }
  return false;
}

int32_t Iterate(long double zx, long double zy, long double cx, long double cy, int32_t n,
                long double g) {
  for (int32_t k = 0; k < n; ++k) {
    const long double xx = zx * zx, yy = zy * zy;
    if (xx + yy > g)
      return k;
    zy = 2 * zx * zy + cy;
    zx = xx - yy + cx;
  }
  return n;
}

// The same orbit, compared after every step with the value it had at the
// last power-of-two step (Brent's method): equality means a cycle whose
// values have all passed the test.
int32_t IterateDetectingCycles(long double zx, long double zy, long double cx, long double cy,
                               int32_t n, long double g) {
  long double savedX = zx, savedY = zy;
  int32_t checkpoint = 1;
  for (int32_t k = 0; k < n; ++k) {
    const long double xx = zx * zx, yy = zy * zy;
    if (xx + yy > g)
      return k;
    zy = 2 * zx * zy + cy;
    zx = xx - yy + cx;
    if (zx == savedX && zy == savedY)
      return n;
    if (k + 1 == checkpoint) {
      savedX = zx;
      savedY = zy;
      checkpoint = checkpoint > INT32_MAX / 2 ? INT32_MAX : checkpoint * 2;
    }
  }
  return n;
}

// Kept inline: FloatEscape is the inner loop of the pictures below the
// certified kernel's reach.
inline bool InteriorShortcut(const FloatSetup &s, long double x, long double y) {
  return s.setType == 1 && s.boundary2 >= 2.0 && s.start1 == 0 && s.start2 == 0 &&
         InsideBulbOrCardioid(x, y);
}

} // namespace

bool FloatInteriorShortcut(const FloatSetup &s, long double x, long double y) {
  return InteriorShortcut(s, x, y);
}

// The extended root of the cardioid's test costs more than the rest of it;
// most points are decided without it.
bool FloatInteriorShortcutQuick(const FloatSetup &s, long double x, long double y) {
  if (!(s.setType == 1 && s.boundary2 >= 2.0 && s.start1 == 0 && s.start2 == 0))
    return false;
  if (x >= -0.75L && !((x + 1) * (x + 1) + y * y < 1.0L / 16)) {
    const int side = CardioidSideInDouble(x, y);
    if (side != 0)
      return side > 0;
  }
  return InsideBulbOrCardioid(x, y);
}

int32_t FloatEscape(const FloatSetup &s, int i, int j, bool detectCycles) {
  long double x, y;
  FloatPixelPoint(s.window, i, j, x, y);
  long double zx, zy, cx, cy;
  if (s.setType == 1) {
    cx = x;
    cy = y;
    zx = s.start1;
    zy = s.start2;
    if (InteriorShortcut(s, x, y))
      return s.iterations;
  } else {
    zx = x;
    zy = y;
    cx = s.start1;
    cy = s.start2;
  }
  const long double g = s.boundary2;
  return detectCycles ? IterateDetectingCycles(zx, zy, cx, cy, s.iterations, g)
                      : Iterate(zx, zy, cx, cy, s.iterations, g);
}
#endif

namespace {

std::atomic<FloatKernel> chosenKernel{FloatKernel::Auto};

// Below this N the set-up of the certified kernel costs more than it saves.
constexpr int32_t kCertifiedMinIterations = 300;
// Pixel steps finer than this fraction of the coordinates leave double too
// few bits to follow the extended orbit: the kernel would fall back on most
// pixels.
constexpr double kCertifiedFinestStep = 0x1p-40;
// The row chooser measures which is faster where that depends on the picture
// and the processor: from these shorter orbits and finer steps on (below
// them the certified kernel never pays) ...
constexpr int32_t kChooserMinIterations = 100;
constexpr double kChooserFinestStep = 0x1p-50;
// ... up to these longer orbits and coarser steps (beyond them it always
// pays, and the chooser spares itself the measuring).
constexpr int32_t kChooserSureIterations = 1000;
constexpr double kChooserSureStep = 0x1p-38;
// The double-double pass runs before the x87 loop on orbits this long with
// pixel steps this fine, where no double kernel runs first: double cannot
// follow most orbits there, the pass decides nearly all of them (95 % at
// width 1e-13), and its eight orbits at a time cost less per step than the
// interleaved x87 orbits (bench BM_ExtendedRows). On the pixels the double
// kernel leaves undecided it does not pay: on the zoom -0.75..-0.73 x
// 0.1..0.12 it decides only 60 % of them (the hardest orbits), the rest run
// again from the start in x87, and the rows took 27 instead of 21 ms.
constexpr int32_t kDdMinIterations = 300;
constexpr double kDdFinestStep = 0x1p-40;

// The finest pixel step relative to the largest coordinate.
double RelativeStep(const FloatSetup &s) {
  const CoordRecord &w = s.window;
  const double size =
      std::max({std::fabs(w.XLow), std::fabs(w.XHigh), std::fabs(w.YLow), std::fabs(w.YHigh)});
  const double step =
      std::min(std::fabs(w.XHigh - w.XLow) / w.PixRight, std::fabs(w.YHigh - w.YLow) / w.PixBottom);
  return size > 0 ? step / size : INFINITY;
}

} // namespace

bool FloatDdPays(const FloatSetup &s) {
  return s.iterations >= kDdMinIterations && FloatCertifiedAvailable() && FloatCertifiedSound(s) &&
         RelativeStep(s) < kDdFinestStep;
}

void FloatFinishRow(const FloatSetup &s, int j, int first, int count, int32_t *out,
                    bool onlyUndecided) {
  // Where double follows the orbits, the certified kernel's checkpoint discs
  // prove the orbits that settle; those it hands over did not, and in x87
  // they never came back to an exact earlier state before N either (none on
  // the zoom -0.75..-0.73 x 0.1..0.12, the default window, a Julia set and
  // deep zooms of widths 2e-7 to 4.4e-10, at N 3000 and 10000). Their
  // windows would only run steps one orbit at a time: 6 % of the x87 steps
  // on the zoom, and the x87 stage takes 6 to 14 % less time without them.
  const bool cycleWindows = !onlyUndecided || RelativeStep(s) < kCertifiedFinestStep;
  if (!onlyUndecided && FloatDdPays(s) &&
      FloatDdRow(s, j, first, count, out, false, FloatBound::Certified))
    onlyUndecided = true;
  FloatEscapeRowX87(s, j, first, count, out, onlyUndecided, cycleWindows);
}

void FloatFinishRows(const FloatSetup &s, const FloatRowPart *rows, int rowCount, int first,
                     int count, bool onlyUndecided) {
  if (!onlyUndecided) {
    for (int k = 0; k < rowCount; ++k)
      FloatFinishRow(s, rows[k].j, first, count, rows[k].out, false);
    return;
  }
  FloatEscapeRowsX87(s, rows, rowCount, first, count, true, RelativeStep(s) < kCertifiedFinestStep);
}

void SetFloatKernel(FloatKernel kernel) {
  chosenKernel.store(kernel);
}
FloatKernel CurrentFloatKernel() {
  return chosenKernel.load();
}

bool FloatCertifiedSound(const FloatSetup &s) {
  const CoordRecord &w = s.window;
  const double limit = 1e50;
  for (double v : {w.XLow, w.XHigh, w.YLow, w.YHigh, s.start1, s.start2})
    if (!(std::fabs(v) <= limit))
      return false;
  return s.boundary2 >= 1 && s.boundary2 <= 1e100 && w.PixRight > 0 && w.PixBottom > 0;
}

bool FloatCertifiedPays(const FloatSetup &s) {
#if defined(__wasm__)
  // The extended loop is a software one there: the kernel pays wherever
  // it is sound.
  return FloatCertifiedSound(s);
#endif
  return s.iterations >= kCertifiedMinIterations && FloatCertifiedSound(s) &&
         RelativeStep(s) >= kCertifiedFinestStep;
}

// The chooser times every row it computes and keeps, per kernel, decayed
// sums of the seconds and of the work (escape indices + 1) of its rows; the
// kernel with the lower cost per unit of work runs. The other kernel runs on
// a row of its own now and then (a probe; the rows of a picture next to each
// other cost about the same per unit, so no row is computed twice): on the
// second row, again after 16 max(r, 1/r)^2 rows for the ratio r of the costs
// (the slower kernel's extra work stays below 1/64 of the picture), and
// sooner (8 rows on) when a row's work differs by more than three times from
// that of the last probe (the picture changed from exterior to interior, say).
constexpr double kProbeSpacing = 16;
constexpr double kProbeDecay = 0.5;
constexpr double kContentChange = 3;
constexpr long kChangeSpacing = 8;

struct FloatRowChooser::State {
  std::mutex mutex;
  double seconds[2] = {0, 0}, units[2] = {0, 0}; // decayed sums: 0 extended, 1 certified
  bool tried[2] = {false, false};                // a row was given to the kernel
  double probeUnits = 0;                         // the work of the last probe row
  bool changed = false;                          // a row since differed from it
  long rowsSinceProbe = 0;
  long rows[2] = {0, 0};

  // Seconds per unit of work; a kernel not measured yet costs nothing, one
  // that cannot run costs infinitely much.
  double Cost(int kernel) const { return units[kernel] > 0 ? seconds[kernel] / units[kernel] : 0; }
  int Faster() const { return Cost(1) < Cost(0) ? 1 : 0; }
};

FloatRowChooser::FloatRowChooser(const FloatSetup &setup)
    : setup_(setup), candidate_(false), sure_(false), state_(new State) {
#if defined(__wasm__)
  // The extended loop is a software one there: the kernel pays wherever it
  // is sound, with nothing to measure.
  sure_ = FloatCertifiedSound(setup);
  return;
#endif
  if (!FloatCertifiedAvailable() || !FloatCertifiedSound(setup) ||
      setup.iterations < kChooserMinIterations)
    return;
  const double step = RelativeStep(setup);
  if (step < kChooserFinestStep)
    return;
  sure_ = setup.iterations > kChooserSureIterations && step >= kChooserSureStep;
  candidate_ = !sure_;
}

FloatRowChooser::~FloatRowChooser() {
  delete state_;
}

long FloatRowChooser::CertifiedRows() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->rows[1];
}
long FloatRowChooser::ExtendedRows() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->rows[0];
}

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Columns first .. first + count - 1 by one kernel; false when the certified
// kernel cannot run.
bool RunKernel(const FloatSetup &s, bool certified, int j, int first, int count, int32_t *out) {
  if (certified && !FloatCertifiedRow(s, j, first, count, out, FloatBound::Certified))
    return false;
  FloatFinishRow(s, j, first, count, out, certified);
  return true;
}

} // namespace

bool FloatRowChooser::TakesRowsTogether() const {
#if defined(__wasm__)
  return false; // the page's kernel takes its rows one by one
#else
  return sure_;
#endif
}

void FloatRowChooser::Rows(const FloatRowPart *rows, int rowCount, int first, int count) {
  if (!sure_) {
    for (int k = 0; k < rowCount; ++k)
      Row(rows[k].j, first, count, rows[k].out);
    return;
  }
  const bool certified =
      FloatCertifiedRows(setup_, rows, rowCount, first, count, FloatBound::Certified);
  FloatFinishRows(setup_, rows, rowCount, first, count, certified);
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->rows[certified ? 1 : 0] += rowCount;
}

void FloatRowChooser::Row(int j, int first, int count, int32_t *out) {
  State &st = *state_;
  if (sure_) {
    if (!RunKernel(setup_, true, j, first, count, out))
      RunKernel(setup_, false, j, first, count, out);
    std::lock_guard<std::mutex> lock(st.mutex);
    ++st.rows[1];
    return;
  }
  if (!candidate_) {
    RunKernel(setup_, false, j, first, count, out);
    std::lock_guard<std::mutex> lock(st.mutex);
    ++st.rows[0];
    return;
  }
  int kernel = 0;
  bool probe = false;
  {
    std::lock_guard<std::mutex> lock(st.mutex);
    if (!st.tried[0] || !st.tried[1]) {
      kernel = st.tried[0] ? 1 : 0;
      probe = kernel == 1;
    } else {
      const int faster = st.Faster();
      const double slow = st.Cost(1 - faster), fast = st.Cost(faster);
      const double ratio = fast > 0 ? std::min(slow / fast, 1e6) : 1e6;
      probe = (st.changed && st.rowsSinceProbe >= kChangeSpacing) ||
              st.rowsSinceProbe >= kProbeSpacing * ratio * ratio;
      kernel = probe ? 1 - faster : faster;
    }
    st.tried[kernel] = true;
    if (probe) {
      st.rowsSinceProbe = 0;
      st.changed = false;
    } else {
      ++st.rowsSinceProbe;
    }
  }
  const auto start = std::chrono::steady_clock::now();
  const bool ran = RunKernel(setup_, kernel == 1, j, first, count, out);
  if (!ran)
    RunKernel(setup_, false, j, first, count, out);
  const double seconds = SecondsSince(start);
  double units = 0;
  for (int c = 0; c < count; ++c)
    units += std::max(out[c], 0) + 1.0;
  std::lock_guard<std::mutex> lock(st.mutex);
  ++st.rows[ran ? kernel : 0];
  if (ran) {
    st.seconds[kernel] = st.seconds[kernel] * kProbeDecay + seconds;
    st.units[kernel] = st.units[kernel] * kProbeDecay + units;
  } else {
    st.seconds[1] = INFINITY;
    st.units[1] = 1;
  }
  if (probe)
    st.probeUnits = units;
  else if (units > kContentChange * st.probeUnits || units * kContentChange < st.probeUnits)
    st.changed = true;
}

#if !defined(QUIRNEL_FLOAT_AVX2) && !defined(__wasm__)
// Builds without the certified kernel use the extended loop everywhere.
bool FloatCertifiedAvailable() {
  return false;
}
bool FloatCertifiedRow(const FloatSetup &, int, int, int, int32_t *, FloatBound) {
  return false;
}
#endif

#if !defined(QUIRNEL_FLOAT_AVX2)
// WebAssembly's kernel, and builds without one, take the rows one by one.
bool FloatCertifiedRows(const FloatSetup &s, const FloatRowPart *rows, int rowCount, int first,
                        int count, FloatBound bound) {
  for (int k = 0; k < rowCount; ++k)
    if (!FloatCertifiedRow(s, rows[k].j, first, count, rows[k].out, bound))
      return false;
  return true;
}
#endif
