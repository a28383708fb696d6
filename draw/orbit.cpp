// Orbit diagrams: every pixel column stands for one start value x (or one
// parameter c); the orbit from there is plotted above the column, and an
// escaping orbit gets a short mark on the row of 0 coloured by its speed.
//
// The columns do not depend on each other, so they are computed ahead on
// the thread pool (draw/rowpool.h) and drawn strictly in column order here,
// where every decision that depends on order is made: the fault check
// before a column's points (a faulting column shows the points plotted
// before the faulting step), the points and the mark, the formula error,
// the keyboard after the column. A long column is also looked at every so many
// steps (a checkpoint): a fault seen so far ends it, and ESC waiting there
// stops the drawing at once without drawing the column. The checkpoints sit
// at the same steps however the column is computed, so the picture and the
// moments the keyboard is looked at are the same with every engine.
#include "draw/orbit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "draw/coords.h"
#include "draw/orbit_column.h"
#include "draw/orbit_lanes.h"
#include "draw/orbit_rows.h"
#include "draw/rowpool.h"
#include "eval/fast_step.h"
#include "eval/formula_exact.h"
#include "eval/formula_lanes.h"
#include "eval/formula_program.h"
#include "eval/fpfault.h"
#include "eval/iterfun.h"
#include "platform/pc.h"

namespace {

std::atomic<OrbitEngine> engine{OrbitEngine::Parallel};

// Checkpoints: about a hundredth of a second of work apart on this machine
// (each translated operation of a formula counts as a step).
constexpr int32_t kStepsPerCheck = 1 << 20;
constexpr int32_t kSlowStepsPerCheck = 1 << 18;

int32_t StepsPerCheck(const OrbitSetup &s) {
  if (s.function == kIterFormula)
    return std::max<int32_t>(1, kSlowStepsPerCheck / std::max(1, s.program->Length()));
  if (s.function == kIterCos)
    return kSlowStepsPerCheck;
  return kStepsPerCheck;
}

// ------------------------------------------------------------ the steps --
// Each advances the value x by one IterFun step and returns the formula's
// error code (0 when fine).

template <int16_t F> struct FloatSteps {
  double c;
  int16_t n;
  int16_t operator()(double &x) const {
    for (int i = 0; i < n; ++i) {
      x = BuiltinStep<F>(x, c);
      fp_note(x);
    }
    return 0;
  }
};

// The iterate stays a Fixed; x is its exact value as a double.
template <int16_t F> struct FixedSteps {
  Fixed c, fx;
  int16_t n;
  int16_t operator()(double &x) {
    for (int i = 0; i < n; ++i)
      fx = FixedStep<F>(fx, c);
    x = FromFixed(fx);
    return 0;
  }
};

struct FormulaSteps {
  const FormulaProgram *program;
  double c;
  int16_t n;
  int16_t operator()(double &x) const {
    int16_t error = 0;
    for (int i = 0; i < n; ++i) {
      // Straight from the software extended type where Run would take it
      // from there (the value's way through long double is slow there).
      const ExactFormula *exact = kSoftwareExtendedFormulas ? program->Exact() : nullptr;
      x = exact ? exact->Step(x, c, &error) : static_cast<double>(program->Run(x, c, &error));
      fp_note(x);
      if (error != 0)
        break;
    }
    return error;
  }
};

struct ReferenceSteps {
  const OrbitSetup *s;
  double c;
  int16_t operator()(double &x) const {
    int16_t error = 0;
    x = IterFun(s->useFixed, s->formula, s->function, s->iterateCount, x, c, &error);
    return error;
  }
};

// Iterates column k into out (ColumnWidth entries). checkpoint() is called
// at every checkpoint that finds no fault; false abandons the column. With
// ToFault the flags are looked at after every step and the column ends at
// the step that faulted, with the points plotted before it: what the screen
// shows when the fault interrupts the plotting (found again this way once a
// column is known to fault, so that the usual path tests the flags seldom).
// Out of line, as IterateLanes: each way of stepping is a function of its
// own, which WebAssembly compiles only when a picture first needs it.
template <bool Exact, bool ToFault = false, class Steps, class Checkpoint>
[[gnu::noinline]] void IterateColumn(const OrbitSetup &s, Steps steps, double x, int32_t *out,
                                     Checkpoint &checkpoint) {
  const CoordRecord &w = s.w;
  const RowMap rows(w);
  const bool flat = rows.Flat();
  int32_t *hit = out + kHits;
  for (int r = 0; r <= w.PixBottom; ++r)
    hit[r] = 0;
  out[kMarkColor] = -1;
  out[kError] = 0;
  out[kEnd] = kColumnDone;
  fp_clear();
  int32_t untilCheck = s.stepsPerCheck;
  for (int32_t n = 0; n < s.iterations; ++n) {
    if (n >= s.skipped && !flat) {
      const int r = Exact ? rows.Exact(x) : rows.Fast(x);
      if (r >= 0)
        hit[r] = 1;
    }
    const int16_t error = steps(x);
    if (ToFault && fp_raised()) {
      out[kEnd] = kColumnFault;
      return;
    }
    if (error != 0) {
      out[kError] = error;
      break;
    }
    if (std::isgreater(std::fabs(x), s.boundary)) {
      out[kMarkColor] = EscapeColor(s, n);
      break;
    }
    if (--untilCheck == 0) {
      untilCheck = s.stepsPerCheck;
      if (fp_raised())
        break;
      if (!checkpoint()) {
        out[kEnd] = kColumnAbandoned;
        return;
      }
    }
  }
  // The floating-point flags are sticky: one test catches a fault at any
  // step, before any of the column's points is drawn.
  if (fp_raised())
    out[kEnd] = kColumnFault;
}

template <bool ToFault = false, class Checkpoint>
void ComputeColumn(const OrbitSetup &s, bool reference, int k, int32_t *out,
                   Checkpoint &&checkpoint) {
  const CoordRecord &w = s.w;
  const double v = w.XLow + k * (w.XHigh - w.XLow) / (w.PixRight + 1);
  const double x = s.mode == ORBIT_OVER_X ? v : s.start;
  const double c = s.mode == ORBIT_OVER_X ? s.c : v;
  const int16_t n = s.iterateCount < 1 ? 1 : s.iterateCount;
  if (reference) {
    IterateColumn<true, ToFault>(s, ReferenceSteps{&s, c}, x, out, checkpoint);
  } else if (s.function == kIterFormula) {
    IterateColumn<false, ToFault>(s, FormulaSteps{s.program.get(), c, n}, x, out, checkpoint);
  } else if (s.useFixed == 1 && s.function != kIterCos) {
    WithBuiltin(s.function, [&](auto f) {
      IterateColumn<false, ToFault>(s, FixedSteps<f()>{ToFixed(c), ToFixed(x), n}, x, out,
                                    checkpoint);
    });
  } else {
    WithBuiltin(s.function, [&](auto f) {
      IterateColumn<false, ToFault>(s, FloatSteps<f()>{c, n}, x, out, checkpoint);
    });
  }
}

// ESC waiting at a checkpoint is taken; any other key stays waiting for
// the check after the column.
bool EscapeWaiting() {
  if (!kbhit())
    return false;
  const int key = getch();
  if (key == 27)
    return true;
  ungetch(key); // an extended key's scan code is still pending behind it
  return false;
}

// Several neighbouring columns iterated in step, so that the processor
// overlaps their independent chains of operations. Every lane keeps the
// steps, checkpoints and ends its column would have alone; the fault flags
// however are shared by the lanes, so when one is up the columns not yet
// finished are computed again one by one to find whose fault it was.
constexpr int kLanes = kOrbitLanes;

// publish(i, done) reports a checkpoint (done false) or the end of lane i;
// false from a checkpoint abandons the columns.
template <class Steps, class Publish>
[[gnu::noinline]] LanesEnd IterateLanes(const OrbitSetup &s, Steps *steps, double *x,
                                        int32_t *const *out, int lanes, Publish &publish) {
  const CoordRecord &w = s.w;
  const RowMap rows(w);
  const bool flat = rows.Flat();
  bool active[kLanes] = {};
  for (int i = 0; i < lanes; ++i) {
    active[i] = true;
    for (int r = 0; r <= w.PixBottom; ++r)
      out[i][kHits + r] = 0;
    out[i][kMarkColor] = -1;
    out[i][kError] = 0;
    out[i][kEnd] = kColumnDone;
  }
  int alive = lanes;
  fp_clear();
  int32_t untilCheck = s.stepsPerCheck;
  bool fault = false;
  int32_t n = 0;
  // One step of lane i; the lanes are spelt out so that each keeps its
  // values in registers.
  const auto lane = [&](auto index) {
    constexpr int i = decltype(index)::value;
    if (!active[i])
      return;
    if (n >= s.skipped && !flat) {
      const int r = rows.Fast(x[i]);
      if (r >= 0)
        out[i][kHits + r] = 1;
    }
    const int16_t error = steps[i](x[i]);
    bool ended = false;
    if (error != 0) {
      out[i][kError] = error;
      ended = true;
    } else if (std::isgreater(std::fabs(x[i]), s.boundary)) {
      out[i][kMarkColor] = EscapeColor(s, n);
      ended = true;
    }
    if (ended) {
      if (fp_raised())
        fault = true;
      active[i] = false;
      --alive;
      if (!fault)
        publish(i, true);
    }
  };
  for (; n < s.iterations && alive > 0; ++n) {
    [&]<int... I>(std::integer_sequence<int, I...>) {
      (lane(std::integral_constant<int, I>{}), ...);
    }
    (std::make_integer_sequence<int, kLanes>{});
    if (fault)
      return LanesEnd::Fault;
    if (--untilCheck == 0 && alive > 0) {
      untilCheck = s.stepsPerCheck;
      if (fp_raised())
        return LanesEnd::Fault;
      for (int i = 0; i < kLanes; ++i)
        if (active[i] && !publish(i, false))
          return LanesEnd::Abandoned;
    }
  }
  if (alive > 0 && fp_raised())
    return LanesEnd::Fault;
  for (int i = 0; i < kLanes; ++i)
    if (active[i])
      publish(i, true);
  return LanesEnd::Done;
}

// The steps of column k for the fast path, handed to body(steps, x).
template <class Body> void WithColumnSteps(const OrbitSetup &s, int k, Body &&body) {
  const CoordRecord &w = s.w;
  const double v = w.XLow + k * (w.XHigh - w.XLow) / (w.PixRight + 1);
  const double x = s.mode == ORBIT_OVER_X ? v : s.start;
  const double c = s.mode == ORBIT_OVER_X ? s.c : v;
  const int16_t n = s.iterateCount < 1 ? 1 : s.iterateCount;
  if (s.function == kIterFormula) {
    body(FormulaSteps{s.program.get(), c, n}, x);
  } else if (s.useFixed == 1 && s.function != kIterCos) {
    WithBuiltin(s.function, [&](auto f) { body(FixedSteps<f()>{ToFixed(c), ToFixed(x), n}, x); });
  } else {
    WithBuiltin(s.function, [&](auto f) { body(FloatSteps<f()>{c, n}, x); });
  }
}

// IterateLanes for columns k0 .. k0 + lanes - 1 with their steps (all
// columns of a picture step alike). Out of line: its many kinds of steps
// are compiled in WebAssembly only when a picture first takes this way.
template <class Publish>
[[gnu::noinline]] LanesEnd IterateStepLanes(const OrbitSetup &s, int k0, int lanes,
                                            int32_t *const *out, Publish &publish) {
  LanesEnd end = LanesEnd::Done;
  double x[kLanes] = {};
  WithColumnSteps(s, k0, [&](auto first, double) {
    using Steps = decltype(first);
    Steps steps[kLanes];
    std::fill(steps, steps + kLanes, first);
    for (int i = 0; i < lanes; ++i)
      WithColumnSteps(s, k0 + i, [&](auto each, double start) {
        if constexpr (std::is_same_v<decltype(each), Steps>)
          steps[i] = each;
        x[i] = start;
      });
    end = IterateLanes(s, steps, x, out, lanes, publish);
  });
  return end;
}

// The columns computed on the pool, kLanes to a task. Each column
// publishes its progress (checkpoints passed, times two, plus one once it
// is done), so that the drawing loop looks at the keyboard at each of its
// checkpoints, and in a long column while it is still being computed.
// Without workers (local) the drawing thread computes each task itself
// when it comes to the task's first column: the lanes pay there too.
class PooledColumns {
public:
  PooledColumns(const OrbitSetup &s, int columns, bool local)
      : shared_(std::make_shared<Shared>(s, columns)), local_(local) {
    if (local && SquareStreamApplies(s))
      streamed_ = std::make_unique<Streamed>(*shared_);
    if (!local)
      stream_.emplace((columns + kLanes - 1) / kLanes, 1, [shared = shared_](int g, int32_t *) {
        Work(*shared, g, false);
        return -1;
      });
  }
  ~PooledColumns() { shared_->cancelled.store(true, std::memory_order_relaxed); }
  PooledColumns(const PooledColumns &) = delete;
  PooledColumns &operator=(const PooledColumns &) = delete;

  // Column k, or nullptr when ESC was pressed at one of its checkpoints.
  const int32_t *Column(int k) {
    if (local_)
      return LocalColumn(k);
    std::atomic<uint32_t> &progress = shared_->progress[k];
    uint32_t looked = 0;
    for (;;) {
      const uint32_t state = progress.load(std::memory_order_acquire);
      for (; looked < state >> 1; ++looked)
        if (EscapeWaiting())
          return nullptr;
      if (state & 1)
        return shared_->Out(k);
      progress.wait(state, std::memory_order_acquire);
    }
  }

  // Column k computed here, with its task when it is the task's first:
  // each lane looks at the keyboard at its checkpoints itself, and ESC
  // taken there abandons the columns of the task not done.
  const int32_t *LocalColumn(int k) {
    Shared &shared = *shared_;
    if (streamed_)
      return StreamedColumn(k);
    if (k % kLanes == 0 && !shared.cancelled.load(std::memory_order_relaxed))
      Work(shared, k / kLanes, true);
    const int32_t *out = shared.Out(k);
    return out[kEnd] == kColumnAbandoned ? nullptr : out;
  }

  // Column k from the stream of columns through the lanes, which steps on
  // until it is done; after a fault the columns not done are computed one by
  // one, as the tasks' are.
  const int32_t *StreamedColumn(int k) {
    Streamed &st = *streamed_;
    Shared &shared = *shared_;
    while (!st.done[k] && st.end == LanesEnd::Done)
      st.end = st.stream.Advance();
    if (st.done[k])
      return shared.Out(k);
    if (st.end == LanesEnd::Abandoned)
      return nullptr;
    const uint32_t already = st.passed[k];
    uint32_t seen = 0;
    ComputeColumn(shared.s, false, k, shared.Out(k),
                  [&] { return ++seen <= already || !EscapeWaiting(); });
    st.done[k] = true;
    return shared.Out(k)[kEnd] == kColumnAbandoned ? nullptr : shared.Out(k);
  }

private:
  struct Shared {
    Shared(const OrbitSetup &setup, int count)
        : s(setup), columns(count), width(ColumnWidth(setup.w)),
          data(static_cast<std::size_t>(count) * static_cast<std::size_t>(width)),
          progress(new std::atomic<uint32_t>[count]) {
      for (int k = 0; k < count; ++k)
        progress[k].store(0, std::memory_order_relaxed);
    }
    int32_t *Out(int k) { return data.data() + static_cast<std::size_t>(k) * width; }

    const OrbitSetup s;
    const int columns, width;
    std::vector<int32_t> data;
    std::unique_ptr<std::atomic<uint32_t>[]> progress;
    std::atomic<bool> cancelled{false};
  };

  // On a worker: never throws, never draws. Local: on the drawing thread,
  // looking at the keyboard at every checkpoint as the drawing loop would.
  static void Work(Shared &shared, int g, bool local) {
    const int k0 = g * kLanes;
    const int lanes = std::min(kLanes, shared.columns - k0);
    uint32_t passed[kLanes] = {};
    bool done[kLanes] = {};
    const auto publish = [&](int i, bool end) {
      std::atomic<uint32_t> &progress = shared.progress[k0 + i];
      if (end) {
        done[i] = true;
        progress.store(passed[i] << 1 | 1, std::memory_order_release);
      } else {
        progress.store(++passed[i] << 1, std::memory_order_release);
      }
      if (local) {
        if (end || !EscapeWaiting())
          return true;
        shared.cancelled.store(true, std::memory_order_relaxed);
        return false;
      }
      progress.notify_one();
      return !shared.cancelled.load(std::memory_order_relaxed);
    };
    struct Sink final : LaneSink {
      decltype(publish) &to;
      explicit Sink(decltype(publish) &p) : to(p) {}
      bool Publish(int lane, bool end) override { return to(lane, end); }
    } sink(publish);
    LanesEnd end = LanesEnd::Abandoned;
    if (shared.cancelled.load(std::memory_order_relaxed)) {
      // abandoned before it began
    } else if (BuiltinLanesApply(shared.s)) {
      int32_t *out[kLanes];
      for (int i = 0; i < kLanes; ++i)
        out[i] = shared.Out(k0 + std::min(i, lanes - 1));
      end = IterateBuiltinLanes(shared.s, k0, lanes, out, sink);
    } else if (FormulaLanesApply(shared.s)) {
      int32_t *out[kLanes];
      for (int i = 0; i < kLanes; ++i)
        out[i] = shared.Out(k0 + std::min(i, lanes - 1));
      end = IterateFormulaLanes(shared.s, k0, lanes, out, sink);
    } else {
      int32_t *out[kLanes];
      for (int i = 0; i < kLanes; ++i)
        out[i] = shared.Out(k0 + std::min(i, lanes - 1));
      end = IterateStepLanes(shared.s, k0, lanes, out, publish);
    }
    // A fault: the columns not yet done, one by one; their checkpoints up
    // to where the lanes got have been published already.
    for (int i = 0; i < lanes && end == LanesEnd::Fault; ++i) {
      if (done[i])
        continue;
      const uint32_t already = passed[i];
      uint32_t seen = 0;
      ComputeColumn(shared.s, false, k0 + i, shared.Out(k0 + i), [&] {
        if (++seen > already)
          publish(i, false);
        return !shared.cancelled.load(std::memory_order_relaxed);
      });
      publish(i, true);
    }
    if (end == LanesEnd::Abandoned)
      for (int i = 0; i < lanes; ++i)
        if (!done[i]) {
          shared.Out(k0 + i)[kEnd] = kColumnAbandoned;
          publish(i, true);
        }
  }

  // The drawing thread's columns of x*x + c in the page's steps: each lane
  // takes the next column as soon as its own ends. A checkpoint looks at
  // the keyboard, and ESC there abandons the columns not done.
  struct Streamed final : ColumnSink {
    explicit Streamed(Shared &s)
        : shared(s), passed(static_cast<std::size_t>(s.columns)),
          done(static_cast<std::size_t>(s.columns)), stream(s.s, s.columns, *this) {}
    int32_t *Out(int k) override { return shared.Out(k); }
    bool Publish(int k, bool end) override {
      if (end) {
        done[k] = true;
        return true;
      }
      ++passed[k];
      return !EscapeWaiting();
    }
    Shared &shared;
    std::vector<uint32_t> passed;
    std::vector<char> done;
    LanesEnd end = LanesEnd::Done;
    SquareColumnStream stream;
  };

  std::shared_ptr<Shared> shared_;
  bool local_;
  std::optional<RowStream> stream_;
  std::unique_ptr<Streamed> streamed_;
};

// Out of line: in WebAssembly a call that may throw, made where destructors
// wait (as in CXBaan), goes through JavaScript; here the pixels' calls are
// plain calls.
[[gnu::noinline]] void DrawColumn(const OrbitSetup &s, int k, const int32_t *col, int r0,
                                  int pointColor) {
  const int32_t *hit = col + kHits;
  for (int r = 0; r <= s.w.PixBottom; ++r)
    if (hit[r])
      putpixel(k, r, pointColor);
  if (col[kMarkColor] >= 0) {
    setcolor(col[kMarkColor]);
    line(k, r0 - 3 * overlay_scale(), k, r0 + 3 * overlay_scale());
  }
}

} // namespace

void SetOrbitEngine(OrbitEngine e) {
  engine.store(e);
}
OrbitEngine CurrentOrbitEngine() {
  return engine.load();
}

int16_t CXBaan(double c, double start, CoordRecord window, int32_t iterations, int32_t skipped,
               double boundary, int16_t useFixed, int16_t mode, int16_t colorCount,
               int16_t pointColor, int16_t function, const char *formula, int16_t iterateCount) {
  OrbitSetup s{c,          start, window,   iterations, skipped,      boundary, useFixed, mode,
               colorCount, 0,     function, formula,    iterateCount, 0,        nullptr,  nullptr};
  if (s.colorCount < 1)
    s.colorCount = 1; // a colour count below 1 would divide by zero
  s.maxColor = static_cast<int16_t>(getmaxcolor());
  const OrbitEngine how = CurrentOrbitEngine();
  if (function == kIterFormula)
    s.program = std::make_shared<const FormulaProgram>(formula);
  s.stepsPerCheck = StepsPerCheck(s);
  s.pageSteps = how == OrbitEngine::Lanes;
  // The marks sit on the row of 0; with a flat window there is no such row.
  const double height = window.YHigh - window.YLow;
  const int r0 = std::isfinite(height) && height != 0
                     ? ClampToPixel((window.PixBottom + 1) * window.YHigh / height)
                     : -100;

  const int columns = window.PixRight >= 0 ? window.PixRight + 1 : 0;
  std::unique_ptr<PooledColumns> pooled;
  // Without worker threads (a browser page that is not cross-origin
  // isolated) the built-in functions' columns are computed here in lanes,
  // the others one at a time.
  if ((how == OrbitEngine::Parallel || how == OrbitEngine::Lanes) && columns > 0) {
    try {
      if (iterateCount <= 1 && (function != kIterFormula || FormulaLanes(*s.program).Usable()))
        s.tables = MakeOrbitRowTables(window);
      const bool workers = how == OrbitEngine::Parallel && RowPoolThreads() > 0;
      if (workers || BuiltinLanesApply(s))
        pooled = std::make_unique<PooledColumns>(s, columns, !workers);
    } catch (const std::bad_alloc &) {
      pooled.reset(); // not enough memory for all columns: one at a time
    }
  }
  std::vector<int32_t> buffer(static_cast<std::size_t>(ColumnWidth(window)));

  for (int k = 0; k < columns; ++k) {
    const int32_t *col;
    if (pooled) {
      col = pooled->Column(k);
      if (col == nullptr)
        return 1;
    } else {
      ComputeColumn(s, how == OrbitEngine::Reference, k, buffer.data(),
                    [] { return !EscapeWaiting(); });
      if (buffer[kEnd] == kColumnAbandoned)
        return 1;
      col = buffer.data();
    }
    if (col[kEnd] == kColumnFault) {
      // The points up to the faulting step stay on the screen under the
      // fault message, as when the fault interrupts the plotting.
      ComputeColumn<true>(s, how == OrbitEngine::Reference, k, buffer.data(),
                          [] { return !EscapeWaiting(); });
      if (buffer[kEnd] == kColumnAbandoned)
        return 1;
      DrawColumn(s, k, buffer.data(), r0, pointColor);
      raise_float_fault();
    }
    DrawColumn(s, k, col, r0, pointColor);
    if (col[kError] != 0) {
      PrintError(static_cast<int16_t>(col[kError]));
      return -1;
    }
    if (kbhit()) {
      int key = getch();
      if (key == 0)
        getch(); // the scan code of an extended key
      else if (key == 27)
        return 1;
    }
  }
  return 0;
}
