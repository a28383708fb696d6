#include "draw/orbit_lanes.h"

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "draw/orbit_rows.h"
#include "draw/orbit_square.h"
#include "draw/x87_mode.h"
#include "eval/bit_cast.h"
#include "eval/fast_step.h"
#include "eval/fixed.h"
#include "eval/formula_lanes.h"
#include "eval/formula_program.h"
#include "eval/fpfault.h"

namespace {

#if defined(__GNUC__) && defined(__x86_64__)
static_assert(std::numeric_limits<long double>::digits == 64, "x87 extended precision");
#define kX87Steps 1
#else
#define kX87Steps 0
#endif

#if defined(__wasm__)
constexpr bool kWasm = true;
#else
constexpr bool kWasm = false;
#endif

constexpr uint64_t kInfinityBits = 0x7FF0000000000000;

// The arithmetic of a lane: its value and parameter, one step, the escape
// test and the slot of a point.
template <int16_t F> struct FloatLane {
  // x*x + c may take the certified double step for all lanes at once: on
  // the x87 with hardware flags, or in WebAssembly's vectors.
  static constexpr bool kSquare = F == kIterSquare && ((kX87Steps && kHardwareFpFlags) || kWasm);
  bool certified = false;
  // The certified steps in pairs (SquarePairsRun), each lane ending once
  // its value comes back exactly to one it had (OrbitSetup::pageSteps).
  bool pairs = false;
  // The iterate is always a double; it is held in extended precision, where
  // the steps take it, so that it need not pass through memory twice.
  using Value = double;
  using Held = double;
  DoubleRows::Lookup rows;
  // |x| lies beyond the boundary when the bits of |x| are above
  // beyondBits and at most those of infinity (a NaN never escapes).
  uint64_t beyondBits;

  // The start; an unused lane stays at 0, which every function keeps with
  // c = 0, without a flag.
  static void Start(const ColumnStart &start, double &x, double &c) {
    x = start.x;
    c = start.c;
  }
  int FirstSlot(const ColumnStart &, double x) const { return Slot(x); }
  int Slot(double x) const { return rows.Slot(x); }
  static void Step(double &x, const double &c) {
#if kX87Steps
    // The iterate goes from memory to the x87 stack and back, rounded to a
    // double on the way: the same instructions as BuiltinStep, without the
    // copies through the SSE registers the compiler would make.
    if constexpr (F == kIterSquare) {
      X87SquareStep(x, c);
    } else {
      long double value;
      asm("fldl %1" : "=t"(value) : "m"(x));
      value = BuiltinValue<F>(value, c);
      asm("fstpl %0" : "=m"(x) : "t"(value) : "st");
    }
#else
    x = BuiltinStep<F>(x, c);
#endif
    fp_note(x);
  }
  bool Escaped(double x) const {
    const uint64_t magnitude = BitCast<uint64_t>(x) & ~(uint64_t{1} << 63);
    return magnitude - beyondBits - 1 < kInfinityBits - beyondBits;
  }
};

// In fixed point the iterate stays a Fixed, and the point plotted before the
// first step is the start itself, as a double.
template <int16_t F> struct FixedLane {
  static constexpr bool kSquare = false;
  using Value = Fixed;
  using Held = Fixed;
  const RowMap *map;
  FixedRows::Lookup rows;
  int64_t limit; // |x| beyond limit / 65536 escapes

  static void Start(const ColumnStart &start, Fixed &x, Fixed &c) {
    x = ToFixed(start.x);
    c = ToFixed(start.c);
  }
  int FirstSlot(const ColumnStart &start, Fixed) const {
    const int r = map->Exact(start.x);
    return r < 0 ? map->Rows() : r;
  }
  int Slot(Fixed x) const { return rows.Slot(x); }
  static void Step(Fixed &x, Fixed c) { x = FixedStep<F>(x, c); }
  bool Escaped(Fixed x) const {
    const int64_t magnitude = x < 0 ? -int64_t{x} : int64_t{x};
    return magnitude > limit;
  }
};

// A formula's lanes: the translated program steps the columns four at a
// time (eval/formula_lanes.h). The lanes that are not alive take the values
// of one that is, so that they raise no exception of their own. A formula
// error (a root of a negative number) raises "invalid": the lanes then end
// as at a fault, and the columns not yet done are computed one by one,
// which finds the error where Run finds it.
struct FormulaLane : FloatLane<kIterFormula> {
  static constexpr bool kGroupSteps = true;
  const FormulaLanes *program;

  template <int L> void StepGroup(double *x, double *c, uint32_t alive) const {
    static_assert(L % FormulaLanes::kWidth == 0);
    if (alive != (uint32_t{1} << L) - 1) {
      const int first = std::countr_zero(alive);
      for (int i = 0; i < L; ++i)
        if (!(alive >> i & 1)) {
          x[i] = x[first];
          c[i] = c[first];
        }
    }
    if (program->Step(x, c, L / FormulaLanes::kWidth) != 0) {
      // A fault however faults are seen.
      fp_note_fault();
#ifdef FE_INVALID
      std::feraiseexcept(FE_INVALID);
#endif
    }
  }
};

// beyondBits of FloatLane for a boundary.
uint64_t FloatEscapeBits(double boundary) {
  if (std::isnan(boundary))
    return kInfinityBits;
  if (boundary < 0)
    return ~uint64_t{0}; // every number escapes
  return BitCast<uint64_t>(std::fabs(boundary));
}

// The largest |x| (up to 2^31) whose double value does not lie beyond the
// boundary, or -1 when even 0 does.
int64_t FixedEscapeLimit(double boundary) {
  const auto beyond = [&](int64_t m) {
    return std::isgreater(static_cast<double>(m) / 65536.0, boundary);
  };
  int64_t low = -1, high = int64_t{1} << 31; // beyond(low) is false (or low = -1)
  if (!beyond(high))
    return high;
  while (high - low > 1) {
    const int64_t mid = low + (high - low) / 2;
    (beyond(mid) ? high : low) = mid;
  }
  return low;
}

// The steps between the first two values a lane's later ones are compared
// with.
constexpr int64_t kFirstRepeatDistance = 16;

template <int L, class Lane>
LanesEnd RunLanes(const OrbitSetup &s, const Lane &arithmetic, bool flat, int k0, int lanes,
                  int32_t *const *out, LaneSink &sink) {
  const Lane lane = arithmetic;
  using Value = typename Lane::Value;
  const int rows = ColumnRows(s.w);
  // The points of lanes that have ended, or are not used, go here.
  std::vector<int32_t> spill(static_cast<std::size_t>(rows) + 1);
  ColumnStart start[L] = {};
  typename Lane::Held x[L] = {};
  Value c[L] = {};
  int32_t *hit[L];
  for (int i = 0; i < L; ++i)
    hit[i] = spill.data();
  for (int i = 0; i < lanes; ++i) {
    start[i] = StartOf(s, k0 + i);
    std::fill(out[i] + kHits, out[i] + kHits + rows + 1, 0);
    out[i][kMarkColor] = -1;
    out[i][kError] = 0;
    out[i][kEnd] = kColumnDone;
    hit[i] = out[i] + kHits;
  }
  fp_clear();
  for (int i = 0; i < lanes; ++i)
    Lane::Start(start[i], x[i], c[i]);

  const auto each = [](auto &&body) {
    [&]<int... I>(std::integer_sequence<int, I...>) {
      (body(std::integral_constant<int, I>{}), ...);
    }
    (std::make_integer_sequence<int, L>{});
  };
  // One step of every lane; the lanes that escaped at it.
  uint32_t alive = (uint32_t{1} << lanes) - 1;
  const auto step = [&](auto plot) {
    uint32_t escaped = 0;
    if constexpr (requires { Lane::kGroupSteps; }) {
      // All lanes in one step.
      if constexpr (decltype(plot)::value)
        for (int i = 0; i < L; ++i)
          hit[i][lane.Slot(x[i])] = 1;
      lane.template StepGroup<L>(x, c, alive);
      for (int i = 0; i < L; ++i)
        escaped |= static_cast<uint32_t>(lane.Escaped(x[i])) << i;
      return escaped & alive;
    }
#pragma GCC unroll 16
    for (int i = 0; i < L; ++i) {
      if constexpr (decltype(plot)::value)
        hit[i][lane.Slot(x[i])] = 1;
      Lane::Step(x[i], c[i]);
      escaped |= static_cast<uint32_t>(lane.Escaped(x[i])) << i;
    }
    return escaped & alive;
  };

  // Steps until one lane escapes (or repeats) or step stop - 1 is taken;
  // the lanes that escaped at the last step.
  int32_t n = 0;
  // A lane whose value comes back exactly to the one it had at step
  // `seenAt` (at or after the first plotted step) repeats the points from
  // there for ever, all drawn already: it is done, never escaping. The
  // values are kept at steps further and further apart (Brent), so that a
  // cycle of any length is found within a few of its periods.
  double seen[L] = {};
  bool seenSet = false;
  uint32_t repeated = 0;
  int64_t nextSeen = std::numeric_limits<int64_t>::max(), seenApart = kFirstRepeatDistance;
  const auto run = [&](auto plot, int64_t stop) {
    if constexpr (Lane::kSquare && L == kSquareLanes) {
      if (lane.certified) {
        const SquareRun r =
            lane.pairs ? SquarePairsRun(x, c, static_cast<int32_t>(stop - n), plot, s.tables->map,
                                        lane.rows, hit, alive, lane.beyondBits,
                                        plot && seenSet ? seen : nullptr)
                       : SquareStepsRun(x, c, static_cast<int32_t>(stop - n), plot, s.tables->map,
                                        lane.rows, hit, alive, lane.beyondBits);
        n += r.steps;
        repeated = r.repeated;
        return r.escaped;
      }
    }
    uint32_t escaped;
    do {
      escaped = step(plot);
      ++n;
    } while (escaped == 0 && n < stop);
    return escaped;
  };

  const int32_t plotFrom = flat ? std::numeric_limits<int32_t>::max() : s.skipped;
  if constexpr (Lane::kSquare && L == kSquareLanes)
    if (lane.certified && lane.pairs)
      nextSeen = plotFrom;
  int64_t nextCheck = s.stepsPerCheck;
  while (n < s.iterations && alive != 0) {
    // Steps n .. stop - 1 have no checkpoint and either all plot or none.
    int64_t stop = std::min<int64_t>(s.iterations, nextCheck);
    const bool plot = n >= plotFrom;
    if (!plot)
      stop = std::min<int64_t>(stop, plotFrom);
    if (n >= nextSeen) {
      for (int i = 0; i < L; ++i)
        seen[i] = x[i];
      seenSet = true;
      nextSeen = n + seenApart;
      seenApart *= 2;
    }
    stop = std::min(stop, nextSeen);
    uint32_t escaped = 0;
    repeated = 0;
    if (plot && n == 0) {
      each([&](auto i) { hit[i][lane.FirstSlot(start[i], x[i])] = 1; });
      escaped = step(std::false_type{});
      ++n;
    } else if (plot) {
      escaped = run(std::true_type{}, stop);
    } else {
      escaped = run(std::false_type{}, stop);
    }
    if (escaped != 0) {
      // The lanes that escaped at step n - 1, in order; a fault flag up
      // stops the reporting (it may be any lane's).
      bool fault = false;
      each([&](auto i) {
        if (!(escaped >> i & 1))
          return;
        out[i][kMarkColor] = EscapeColor(s, n - 1);
        fault = fault || fp_raised();
        if (!fault)
          sink.Publish(i, true);
        alive &= ~(uint32_t{1} << i);
        hit[i] = spill.data();
        x[i] = {};
        c[i] = {};
      });
      if (fault)
        return LanesEnd::Fault;
    }
    if (repeated != 0) {
      // Done: first the checkpoints the column would still have passed
      // (each one a look at the keyboard), unless a fault flag is up (it
      // may be this lane's).
      if (fp_raised())
        return LanesEnd::Fault;
      for (int i = 0; i < lanes; ++i) {
        if (!(repeated >> i & 1))
          continue;
        for (int64_t at = nextCheck; at <= s.iterations; at += s.stepsPerCheck)
          if (!sink.Publish(i, false))
            return LanesEnd::Abandoned;
        sink.Publish(i, true);
        alive &= ~(uint32_t{1} << i);
        hit[i] = spill.data();
        x[i] = {};
        c[i] = {};
      }
    }
    if (n == nextCheck) {
      nextCheck += s.stepsPerCheck;
      if (alive != 0) {
        if (fp_raised())
          return LanesEnd::Fault;
        for (int i = 0; i < lanes; ++i)
          if ((alive >> i & 1) && !sink.Publish(i, false))
            return LanesEnd::Abandoned;
      }
    }
  }
  if (alive != 0 && fp_raised())
    return LanesEnd::Fault;
  for (int i = 0; i < lanes; ++i)
    if (alive >> i & 1)
      sink.Publish(i, true);
  return LanesEnd::Done;
}

bool FixedPath(const OrbitSetup &s) {
  return s.useFixed == 1 && HasFixedStep(s.function);
}

} // namespace

bool BuiltinLanesApply(const OrbitSetup &s) {
  if (!s.tables || s.function < kIterSquare || s.function > kIterTent || s.iterateCount > 1)
    return false;
  const OrbitRowTables &t = *s.tables;
  return t.map.Flat() || (FixedPath(s) ? t.fixed.Usable() : t.doubles.Usable());
}

LanesEnd IterateBuiltinLanes(const OrbitSetup &s, int k0, int lanes, int32_t *const *out,
                             LaneSink &sink) {
  const OrbitRowTables &t = *s.tables;
  const bool flat = t.map.Flat();
  return WithBuiltin(s.function, [&](auto f) {
    constexpr int16_t F = decltype(f)::value;
    if constexpr (F == kIterFormula) {
      return LanesEnd::Abandoned; // not a built-in function: never asked
    } else {
      if constexpr (HasFixedStep(F)) {
        if (FixedPath(s))
          return RunLanes<kOrbitLanes>(
              s, FixedLane<F>{&t.map, t.fixed.Rows(), FixedEscapeLimit(s.boundary)}, flat, k0,
              lanes, out, sink);
      }
      FloatLane<F> lane;
      lane.rows = t.doubles.Rows();
      lane.beyondBits = FloatEscapeBits(s.boundary);
      if constexpr (FloatLane<F>::kSquare) {
        lane.certified = SquareStepsCertifiable();
        lane.pairs = kWasm || s.pageSteps;
      }
      return RunLanes<kOrbitLanes>(s, lane, flat, k0, lanes, out, sink);
    }
  });
}

bool FormulaLanesApply(const OrbitSetup &s) {
  if (!s.tables || s.function != kIterFormula || s.iterateCount > 1 || !s.program)
    return false;
  const OrbitRowTables &t = *s.tables;
  return (t.map.Flat() || t.doubles.Usable()) && FormulaLanes(*s.program).Usable();
}

LanesEnd IterateFormulaLanes(const OrbitSetup &s, int k0, int lanes, int32_t *const *out,
                             LaneSink &sink) {
  const FormulaLanes program(*s.program);
  FormulaLane lane;
  lane.rows = s.tables->doubles.Rows();
  lane.beyondBits = FloatEscapeBits(s.boundary);
  lane.program = &program;
  return RunLanes<kOrbitLanes>(s, lane, s.tables->map.Flat(), k0, lanes, out, sink);
}

bool SquareStreamApplies(const OrbitSetup &s) {
  return s.function == kIterSquare && s.iterations > 0 && (kWasm || s.pageSteps) &&
         BuiltinLanesApply(s) && !FixedPath(s) && SquareStepsCertifiable();
}

// Each lane's column and where it stands: its own step count, next
// checkpoint and next value kept (the steps of RunLanes, counted from the
// column's own start).
struct SquareColumnStream::State {
  static constexpr int L = kSquareLanes;
  const OrbitSetup &s;
  ColumnSink &sink;
  const int columns, rows;
  const bool flat;
  const int32_t plotFrom;
  const DoubleRows::Lookup table;
  const uint64_t beyondBits;
  std::vector<int32_t> spill;
  int next = 0; // the first column not yet started
  uint32_t alive = 0;
  double x[L] = {}, c[L] = {}, seen[L] = {};
  int32_t *hit[L];
  int column[L] = {};
  int64_t n[L] = {}, nextCheck[L] = {}, nextSeen[L] = {}, seenApart[L] = {};
  uint32_t seenSet = 0;

  State(const OrbitSetup &setup, int count, ColumnSink &to)
      : s(setup), sink(to), columns(count), rows(ColumnRows(setup.w)),
        flat(setup.tables->map.Flat()),
        plotFrom(flat ? std::numeric_limits<int32_t>::max() : setup.skipped),
        table(setup.tables->doubles.Rows()), beyondBits(FloatEscapeBits(setup.boundary)),
        spill(static_cast<std::size_t>(rows) + 1) {
    for (int i = 0; i < L; ++i)
      hit[i] = spill.data();
  }

  void Start(int i) {
    const int k = next++;
    int32_t *out = sink.Out(k);
    std::fill(out + kHits, out + kHits + rows + 1, 0);
    out[kMarkColor] = -1;
    out[kError] = 0;
    out[kEnd] = kColumnDone;
    const ColumnStart start = StartOf(s, k);
    x[i] = start.x;
    c[i] = start.c;
    column[i] = k;
    n[i] = 0;
    nextCheck[i] = s.stepsPerCheck;
    nextSeen[i] = plotFrom;
    seenApart[i] = kFirstRepeatDistance;
    seenSet &= ~(uint32_t{1} << i);
    hit[i] = spill.data();
    alive |= uint32_t{1} << i;
  }

  // Lane i is done: the next column takes it, if any is left.
  void Free(int i) {
    alive &= ~(uint32_t{1} << i);
    hit[i] = spill.data();
    x[i] = 0;
    c[i] = 0;
    if (next < columns)
      Start(i);
  }

  LanesEnd Advance() {
    if (next == 0)
      fp_clear();
    for (int i = 0; i < L && next < columns; ++i)
      if (!(alive >> i & 1))
        Start(i);
    if (alive == 0)
      return LanesEnd::Done;
    for (;;) {
      // Steps until the nearest event of any lane: its checkpoint, its
      // first plotted step, its next value kept, its last step.
      int64_t count = std::numeric_limits<int64_t>::max();
      bool plot = false;
      for (int i = 0; i < L; ++i) {
        if (!(alive >> i & 1))
          continue;
        if (n[i] >= nextSeen[i]) {
          seen[i] = x[i];
          seenSet |= uint32_t{1} << i;
          nextSeen[i] = n[i] + seenApart[i];
          seenApart[i] *= 2;
        }
        const bool plots = n[i] >= plotFrom;
        hit[i] = plots ? sink.Out(column[i]) + kHits : spill.data();
        plot = plot || plots;
        int64_t stop = std::min<int64_t>({s.iterations, nextCheck[i], nextSeen[i]});
        if (!plots)
          stop = std::min<int64_t>(stop, plotFrom);
        count = std::min(count, stop - n[i]);
      }
      const SquareRun r =
          SquarePairsRun(x, c, static_cast<int32_t>(count), plot, s.tables->map, table, hit, alive,
                         beyondBits, seenSet ? seen : nullptr, seenSet);
      uint32_t ended = 0;
      for (int i = 0; i < L; ++i) {
        if (!(alive >> i & 1))
          continue;
        n[i] += r.steps;
        int32_t *out = sink.Out(column[i]);
        const uint32_t bit = uint32_t{1} << i;
        if (r.escaped & bit) {
          // A fault flag up may be any lane's.
          if (fp_raised())
            return LanesEnd::Fault;
          out[kMarkColor] = EscapeColor(s, static_cast<int32_t>(n[i] - 1));
          sink.Publish(column[i], true);
          ended |= bit;
          continue;
        }
        if (r.repeated & bit) {
          // Done: first the checkpoints the column would still have
          // passed, each one a look at the keyboard.
          if (fp_raised())
            return LanesEnd::Fault;
          for (int64_t at = nextCheck[i]; at <= s.iterations; at += s.stepsPerCheck)
            if (!sink.Publish(column[i], false))
              return LanesEnd::Abandoned;
          sink.Publish(column[i], true);
          ended |= bit;
          continue;
        }
        if (n[i] == nextCheck[i]) {
          nextCheck[i] += s.stepsPerCheck;
          if (fp_raised())
            return LanesEnd::Fault;
          if (!sink.Publish(column[i], false))
            return LanesEnd::Abandoned;
        }
        if (n[i] == s.iterations) {
          if (fp_raised())
            return LanesEnd::Fault;
          sink.Publish(column[i], true);
          ended |= bit;
        }
      }
      if (ended != 0) {
        for (int i = 0; i < L; ++i)
          if (ended >> i & 1)
            Free(i);
        return LanesEnd::Done;
      }
    }
  }
};

SquareColumnStream::SquareColumnStream(const OrbitSetup &s, int columns, ColumnSink &sink)
    : state_(std::make_unique<State>(s, columns, sink)) {}
SquareColumnStream::~SquareColumnStream() = default;

LanesEnd SquareColumnStream::Advance() {
  return state_->Advance();
}
