// Two orbits of a row interleaved on the x87 unit. One orbit alone waits on
// the unit's latency (each step is three dependent additions and
// multiplications); two in turn keep it busy. The compiler spills the second
// orbit's 80-bit values to memory, so the loop is written in assembly, with
// all values of both orbits on the x87 stack.
//
// Each orbit does the operations of the plain loop (FloatEscape) in the same
// order: xx = zx zx, yy = zy zy, the test xx + yy > g, zy = (zx + zx) zy + cy,
// zx = (xx - yy) + cx; only the operands of the commutative additions and
// multiplications are swapped, and yy is computed twice to spare a register.
// Exact cycles are looked for in windows of steps after checkpoints at
// doubling distances (one orbit at a time, in C++): a state seen again means
// an orbit that never escapes, as in the plain loop's cycle detection, so no
// index changes.
#include "draw/escape_x87_lanes.h"

#include <algorithm>
#include <cstddef>

#include "draw/x87_mode.h"

namespace {

// One orbit of the row.
struct Orbit {
  long double zx = 0, zy = 0, cx = 0;
  int column = -1;          // its place in the row; -1 when the slot is free
  int32_t steps = 0;        // steps done
  int32_t checkpoint = 0;   // step of the next window
  int32_t windowLength = 0; // steps compared with the checkpoint there
};

// The first window: its checkpoint and length. Later checkpoints are twice as
// far, their windows 1/32 of that distance: the windows cost a few percent
// of an orbit's steps and find cycles up to that length once the orbit has
// settled.
constexpr int32_t kFirstCheckpoint = 32;
constexpr int32_t kMinWindow = 4;
constexpr int32_t kWindowFraction = 32;

// Runs the orbit up to limit steps by the plain loop's operations. True when
// it escaped (index: its step count) or, with detectCycles, came back to the
// state it had at the start (index n).
bool Advance(Orbit &o, long double cy, long double g, int32_t limit, bool detectCycles, int32_t n,
             int32_t &index) {
  const long double savedX = o.zx, savedY = o.zy;
  long double zx = o.zx, zy = o.zy;
  for (int32_t k = 0; k < limit; ++k) {
    const long double xx = zx * zx, yy = zy * zy;
    if (xx + yy > g) {
      index = o.steps + k;
      return true;
    }
    zy = 2 * zx * zy + cy;
    zx = xx - yy + o.cx;
    if (detectCycles && zx == savedX && zy == savedY) {
      index = n;
      return true;
    }
  }
  o.zx = zx;
  o.zy = zy;
  o.steps += limit;
  return false;
}

#if defined(__GNUC__) && defined(__x86_64__)
#define QUIRNEL_X87_LANES 1

// The two orbits as the assembly reads and writes them.
struct alignas(16) X87Pair {
  long double zx[2], zy[2], cx[2], cy;
  double g;
};
static_assert(offsetof(X87Pair, zx) == 0 && offsetof(X87Pair, zy) == 32 &&
              offsetof(X87Pair, cx) == 64 && offsetof(X87Pair, cy) == 96 &&
              offsetof(X87Pair, g) == 112 && sizeof(long double) == 16);

// Up to `iterations` steps of both orbits (at least one). Returns 0 when all
// were done, 1 when orbit 0 escaped, 2 when orbit 1 did; `iterations` comes
// back as the steps both orbits completed (orbit 0 one more when orbit 1
// escaped). The stack, from the top: zx0 zy0 zx1 zy1 cy g.
int RunPair(X87Pair &pair, long &iterations) {
  long left = iterations;
  int code;
  asm volatile("fldl 112(%[p])\n\t"
               "fldt 96(%[p])\n\t"
               "fldt 48(%[p])\n\t"
               "fldt 16(%[p])\n\t"
               "fldt 32(%[p])\n\t"
               "fldt 0(%[p])\n\t"
               ".p2align 4\n"
               "1:\n\t"
               // Orbit 0.                     zx0 zy0 zx1 zy1 cy g
               "fld %%st(0)\n\t"          // zx0 zx0 zy0 ...
               "fmul %%st(0), %%st\n\t"   // xx0 zx0 zy0 ...
               "fld %%st(2)\n\t"          // zy0 xx0 zx0 zy0 ...
               "fmul %%st(0), %%st\n\t"   // yy0 xx0 ...
               "fadd %%st(1), %%st\n\t"   // s0 xx0 ...
               "fcomip %%st(7), %%st\n\t" // xx0 zx0 zy0 zx1 zy1 cy g
               "ja 2f\n\t"
               "fld %%st(2)\n\t"          // zy0 xx0 zx0 zy0 ...
               "fmul %%st(0), %%st\n\t"   // yy0 xx0 zx0 zy0 ...
               "fsubrp %%st, %%st(1)\n\t" // xx0-yy0 zx0 zy0 zx1 zy1 cy g
               "fxch %%st(1)\n\t"         // zx0 d0 zy0 ...
               "fadd %%st(0), %%st\n\t"   // 2zx0 d0 zy0 ...
               "fmulp %%st, %%st(2)\n\t"  // d0 2zx0*zy0 zx1 zy1 cy g
               "fxch %%st(1)\n\t"         // p0 d0 zx1 zy1 cy g
               "fadd %%st(4), %%st\n\t"   // zy0' d0 ...
               "fxch %%st(1)\n\t"         // d0 zy0' ...
               "fldt 64(%[p])\n\t"        // cx0 d0 zy0' ...
               "faddp %%st, %%st(1)\n\t"  // zx0' zy0' zx1 zy1 cy g
               // Orbit 1.
               "fld %%st(2)\n\t"          // zx1 zx0 zy0 zx1 zy1 cy g
               "fmul %%st(0), %%st\n\t"   // xx1 ...
               "fld %%st(4)\n\t"          // zy1 xx1 zx0 zy0 zx1 zy1 cy g
               "fmul %%st(0), %%st\n\t"   // yy1 xx1 ...
               "fadd %%st(1), %%st\n\t"   // s1 xx1 ...
               "fcomip %%st(7), %%st\n\t" // xx1 zx0 zy0 zx1 zy1 cy g
               "ja 3f\n\t"
               "fld %%st(4)\n\t"          // zy1 xx1 ...
               "fmul %%st(0), %%st\n\t"   // yy1 xx1 ...
               "fsubrp %%st, %%st(1)\n\t" // d1 zx0 zy0 zx1 zy1 cy g
               "fxch %%st(3)\n\t"         // zx1 zx0 zy0 d1 zy1 cy g
               "fadd %%st(0), %%st\n\t"   // 2zx1 ...
               "fmulp %%st, %%st(4)\n\t"  // zx0 zy0 d1 p1 cy g
               "fxch %%st(3)\n\t"         // p1 zy0 d1 zx0 cy g
               "fadd %%st(4), %%st\n\t"   // zy1' zy0 d1 zx0 cy g
               "fxch %%st(3)\n\t"         // zx0 zy0 d1 zy1' cy g
               "fxch %%st(2)\n\t"         // d1 zy0 zx0 zy1' cy g
               "fldt 80(%[p])\n\t"        // cx1 d1 zy0 zx0 zy1' cy g
               "faddp %%st, %%st(1)\n\t"  // zx1' zy0 zx0 zy1' cy g
               "fxch %%st(2)\n\t"         // zx0 zy0 zx1' zy1' cy g
               "dec %[left]\n\t"
               "jnz 1b\n\t"
               "xorl %[code], %[code]\n\t"
               "jmp 4f\n"
               "2:\n\t"
               "fstp %%st(0)\n\t"
               "movl $1, %[code]\n\t"
               "jmp 4f\n"
               "3:\n\t"
               "fstp %%st(0)\n\t"
               "movl $2, %[code]\n"
               "4:\n\t"
               "fstpt 0(%[p])\n\t"
               "fstpt 32(%[p])\n\t"
               "fstpt 16(%[p])\n\t"
               "fstpt 48(%[p])\n\t"
               "fstp %%st(0)\n\t"
               "fstp %%st(0)"
               : [left] "+r"(left), [code] "=&r"(code)
               : [p] "r"(&pair)
               : "cc", "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)",
                 "st(7)");
  iterations -= left;
  return code;
}
#endif

// The pixels of a row that still need their index, in order.
class RowPixels {
public:
  RowPixels(const FloatSetup &s, int j, int first, int count, int32_t *out, bool onlyUndecided)
      : s_(s), j_(j), first_(first), count_(count), out_(out), onlyUndecided_(onlyUndecided) {}

  // The next pixel's orbit into o; false when the row has none left. Pixels
  // the interior shortcut decides get N on the way.
  bool Next(Orbit &o, long double &cy) {
    for (; next_ < count_; ++next_) {
      if (onlyUndecided_ && out_[next_] != kFloatUndecided)
        continue;
      long double x, y;
      FloatPixelPoint(s_.window, first_ + next_, j_, x, y);
      if (s_.setType == 1) {
        if (FloatInteriorShortcut(s_, x, y)) {
          out_[next_] = s_.iterations;
          continue;
        }
        o.zx = s_.start1;
        o.zy = s_.start2;
        o.cx = x;
        cy = y;
      } else {
        o.zx = x;
        o.zy = y;
        o.cx = s_.start1;
        cy = s_.start2;
      }
      o.column = next_++;
      o.steps = 0;
      o.checkpoint = kFirstCheckpoint;
      o.windowLength = kMinWindow;
      return true;
    }
    o.column = -1;
    return false;
  }

  void Finish(Orbit &o, int32_t index) { out_[o.column] = index; }

private:
  const FloatSetup &s_;
  int j_, first_, count_;
  int32_t *out_;
  bool onlyUndecided_;
  int next_ = 0;
};

// The orbit's window when it is due: true when the orbit ended there (its
// index in index).
bool Window(Orbit &o, long double cy, long double g, int32_t n, int32_t &index) {
  if (o.steps < o.checkpoint)
    return false;
  const int32_t length = std::min(o.windowLength, n - o.steps);
  if (Advance(o, cy, g, length, true, n, index))
    return true;
  o.checkpoint = o.checkpoint > INT32_MAX / 2 ? INT32_MAX : o.checkpoint * 2;
  o.windowLength = std::max(kMinWindow, o.checkpoint / kWindowFraction);
  return false;
}

// The rest of one orbit alone: Brent's cycle detection from its state now.
int32_t Alone(Orbit &o, long double cy, long double g, int32_t n) {
  int32_t index, length = 1;
  while (o.steps < n) {
    if (Advance(o, cy, g, std::min(length, n - o.steps), true, n, index))
      return index;
    length = length > INT32_MAX / 2 ? INT32_MAX : length * 2;
  }
  return n;
}

} // namespace

bool X87LanesAvailable() {
#if defined(QUIRNEL_X87_LANES)
  return X87InDefaultMode();
#else
  return false;
#endif
}

void FloatEscapeRowX87(const FloatSetup &s, int j, int first, int count, int32_t *out,
                       bool onlyUndecided) {
  const int32_t n = s.iterations;
  if (n <= 0 || !X87LanesAvailable()) {
    for (int c = 0; c < count; ++c)
      if (!onlyUndecided || out[c] == kFloatUndecided)
        out[c] = FloatEscape(s, first + c, j, true);
    return;
  }
  const long double g = s.boundary2;
  RowPixels pixels(s, j, first, count, out, onlyUndecided);
  Orbit o[2];
  long double cy = 0;
  pixels.Next(o[0], cy);
  pixels.Next(o[1], cy);
#if defined(QUIRNEL_X87_LANES)
  X87Pair pair;
  pair.g = s.boundary2;
  while (o[0].column >= 0 && o[1].column >= 0) {
    // Orbits at their limit or at a window first.
    bool ended = false;
    for (Orbit &orbit : o) {
      int32_t index;
      if (orbit.steps == n)
        index = n;
      else if (!Window(orbit, cy, g, n, index))
        continue;
      pixels.Finish(orbit, index);
      pixels.Next(orbit, cy);
      ended = true;
    }
    if (ended)
      continue;
    long iterations = std::min({n - o[0].steps, o[0].checkpoint - o[0].steps, n - o[1].steps,
                                o[1].checkpoint - o[1].steps});
    if (iterations <= 0)
      continue; // a window took an orbit to its limit
    for (int k = 0; k < 2; ++k) {
      pair.zx[k] = o[k].zx;
      pair.zy[k] = o[k].zy;
      pair.cx[k] = o[k].cx;
    }
    pair.cy = cy;
    const int code = RunPair(pair, iterations);
    for (int k = 0; k < 2; ++k) {
      o[k].zx = pair.zx[k];
      o[k].zy = pair.zy[k];
      o[k].steps += static_cast<int32_t>(iterations);
    }
    if (code == 2)
      ++o[0].steps;
    if (code != 0) {
      Orbit &done = o[code - 1];
      pixels.Finish(done, done.steps);
      pixels.Next(done, cy);
    }
  }
#endif
  for (Orbit &orbit : o)
    if (orbit.column >= 0)
      pixels.Finish(orbit, Alone(orbit, cy, g, n));
  while (pixels.Next(o[0], cy))
    pixels.Finish(o[0], Alone(o[0], cy, g, n));
}
