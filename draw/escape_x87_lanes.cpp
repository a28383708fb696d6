// Three orbits of a row interleaved on the x87 unit. One orbit alone waits
// on the unit's latency (each step is three dependent additions and
// multiplications, about 23 cycles); three in turn keep it busy. The compiler
// spills a second orbit's 80-bit values to memory, so the loop is written in
// assembly with the values of all orbits on the x87 stack
// (scripts/gen_x87_lanes.py writes the instructions).
//
// Each orbit does the operations of the plain loop (FloatEscape) in the same
// order: xx = zx zx, yy = zy zy, the test xx + yy > g, zy = (zx + zx) zy + cy,
// zx = (xx - yy) + cx; only the operands of the commutative additions and
// multiplications are swapped, and yy is computed twice to spare a register.
// A pixel's first 32 steps run alone with Brent's cycle detection (short
// orbits never wait for a lane); after that exact cycles are looked for in
// windows of steps after checkpoints at doubling distances, one orbit at a
// time. A state seen again means an orbit that never escapes, as in the plain
// loop's cycle detection, so no index changes.
#include "draw/escape_x87_lanes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <utility>

#include "draw/x87_mode.h"

namespace {

#if defined(__GNUC__) && defined(__x86_64__)
#define QUIRNEL_X87_LANES 1

// The values of the orbits in progress, where the assembly reads and writes
// them: z and c of each lane (the lanes' orbits may come from different rows)
// and the squared boundary g.
constexpr int kLanes = 3;
struct alignas(16) Lanes {
  long double zx[kLanes], zy[kLanes], cx[kLanes], cy[kLanes];
  double g;
};
static_assert(offsetof(Lanes, zx) == 0 && offsetof(Lanes, zy) == 48 && offsetof(Lanes, cx) == 96 &&
              offsetof(Lanes, cy) == 144 && offsetof(Lanes, g) == 192 && sizeof(long double) == 16);

// The bookkeeping of the orbit in lane `lane`.
struct Orbit {
  int lane = 0;
  int32_t *slot = nullptr;  // where its index goes; null when the lane is free
  int32_t steps = 0;        // steps done
  int32_t checkpoint = 0;   // step of the next window
  int32_t windowLength = 0; // steps compared with the checkpoint there
};

// The first window: its checkpoint and length. Later checkpoints are twice as
// far, their windows 1/32 of that distance: the windows cost a few percent
// of an orbit's steps and find cycles up to that length once the orbit has
// settled.
constexpr int32_t kFirstCheckpoint = 32;
constexpr int32_t kMinWindow = 16;

// Runs the orbit up to limit steps by the plain loop's operations. True when
// it escaped (index: its step count) or, with detectCycles, came back to the
// state it had at the start (index n).
bool Advance(Lanes &v, Orbit &o, const long double g, int32_t limit, bool detectCycles, int32_t n,
             int32_t &index) {
  const long double savedX = v.zx[o.lane], savedY = v.zy[o.lane];
  const long double cx = v.cx[o.lane], cy = v.cy[o.lane];
  long double zx = savedX, zy = savedY;
  for (int32_t k = 0; k < limit; ++k) {
    const long double xx = zx * zx, yy = zy * zy;
    if (xx + yy > g) {
      index = o.steps + k;
      return true;
    }
    zy = 2 * zx * zy + cy;
    zx = xx - yy + cx;
    if (detectCycles && zx == savedX && zy == savedY) {
      index = n;
      return true;
    }
  }
  v.zx[o.lane] = zx;
  v.zy[o.lane] = zy;
  o.steps += limit;
  return false;
}

// Up to `iterations` steps of the orbits in lanes 0 .. 2 (at least one step).
// Returns 0 when all were done, k + 1 when the orbit in lane k escaped;
// `iterations` comes back as the steps lane k and those after it completed
// (the lanes before it did one more). Between steps the stack holds
// zx0 zy0 zx1 zy1 zx2 zy2 and nothing else; each step loads the lane's cx
// and cy from memory and compares xx + yy with g there, which leaves two
// registers for xx and yy (yy is computed again after the test). The
// comments give the stack after each instruction.
int RunThreeLanes(Lanes &lanes, long &iterations) {
  long left = iterations;
  int code;
  asm volatile("fldt 80(%[p])\n\t"
               "fldt 32(%[p])\n\t"
               "fldt 64(%[p])\n\t"
               "fldt 16(%[p])\n\t"
               "fldt 48(%[p])\n\t"
               "fldt 0(%[p])\n\t"
               ".p2align 4\n"
               "1:\n\t"
               // Orbit 0.
               "fld %%st(0)\n\t"        // xx zx0 zy0 zx1 zy1 zx2 zy2
               "fmul %%st(0), %%st\n\t" // xx zx0 zy0 zx1 zy1 zx2 zy2
               "fld %%st(2)\n\t"        // yy xx zx0 zy0 zx1 zy1 zx2 zy2
               "fmul %%st(0), %%st\n\t" // yy xx zx0 zy0 zx1 zy1 zx2 zy2
               "fadd %%st(1), %%st\n\t" // s xx zx0 zy0 zx1 zy1 zx2 zy2
               "fcompl 192(%[p])\n\t"   // xx zx0 zy0 zx1 zy1 zx2 zy2
               "fnstsw %%ax\n\t"
               "testb $0x45, %%ah\n\t"
               "jz 5f\n\t"
               "fld %%st(2)\n\t"          // yy xx zx0 zy0 zx1 zy1 zx2 zy2
               "fmul %%st(0), %%st\n\t"   // yy xx zx0 zy0 zx1 zy1 zx2 zy2
               "fsubrp %%st, %%st(1)\n\t" // d zx0 zy0 zx1 zy1 zx2 zy2
               "fxch %%st(1)\n\t"         // zx0 d zy0 zx1 zy1 zx2 zy2
               "fadd %%st(0), %%st\n\t"   // t d zy0 zx1 zy1 zx2 zy2
               "fmulp %%st, %%st(2)\n\t"  // d p zx1 zy1 zx2 zy2
               "fldt 144(%[p])\n\t"       // cy d p zx1 zy1 zx2 zy2
               "faddp %%st, %%st(2)\n\t"  // d zy0 zx1 zy1 zx2 zy2
               "fldt 96(%[p])\n\t"        // cx d zy0 zx1 zy1 zx2 zy2
               "faddp %%st, %%st(1)\n\t"  // zx0 zy0 zx1 zy1 zx2 zy2
               // Orbit 1.
               "fld %%st(2)\n\t"        // xx zx0 zy0 zx1 zy1 zx2 zy2
               "fmul %%st(0), %%st\n\t" // xx zx0 zy0 zx1 zy1 zx2 zy2
               "fld %%st(4)\n\t"        // yy xx zx0 zy0 zx1 zy1 zx2 zy2
               "fmul %%st(0), %%st\n\t" // yy xx zx0 zy0 zx1 zy1 zx2 zy2
               "fadd %%st(1), %%st\n\t" // s xx zx0 zy0 zx1 zy1 zx2 zy2
               "fcompl 192(%[p])\n\t"   // xx zx0 zy0 zx1 zy1 zx2 zy2
               "fnstsw %%ax\n\t"
               "testb $0x45, %%ah\n\t"
               "jz 6f\n\t"
               "fld %%st(4)\n\t"          // yy xx zx0 zy0 zx1 zy1 zx2 zy2
               "fmul %%st(0), %%st\n\t"   // yy xx zx0 zy0 zx1 zy1 zx2 zy2
               "fsubrp %%st, %%st(1)\n\t" // d zx0 zy0 zx1 zy1 zx2 zy2
               "fxch %%st(3)\n\t"         // zx1 zx0 zy0 d zy1 zx2 zy2
               "fadd %%st(0), %%st\n\t"   // t zx0 zy0 d zy1 zx2 zy2
               "fmulp %%st, %%st(4)\n\t"  // zx0 zy0 d p zx2 zy2
               "fldt 160(%[p])\n\t"       // cy zx0 zy0 d p zx2 zy2
               "faddp %%st, %%st(4)\n\t"  // zx0 zy0 d zy1 zx2 zy2
               "fldt 112(%[p])\n\t"       // cx zx0 zy0 d zy1 zx2 zy2
               "faddp %%st, %%st(3)\n\t"  // zx0 zy0 zx1 zy1 zx2 zy2
               // Orbit 2.
               "fld %%st(4)\n\t"        // xx zx0 zy0 zx1 zy1 zx2 zy2
               "fmul %%st(0), %%st\n\t" // xx zx0 zy0 zx1 zy1 zx2 zy2
               "fld %%st(6)\n\t"        // yy xx zx0 zy0 zx1 zy1 zx2 zy2
               "fmul %%st(0), %%st\n\t" // yy xx zx0 zy0 zx1 zy1 zx2 zy2
               "fadd %%st(1), %%st\n\t" // s xx zx0 zy0 zx1 zy1 zx2 zy2
               "fcompl 192(%[p])\n\t"   // xx zx0 zy0 zx1 zy1 zx2 zy2
               "fnstsw %%ax\n\t"
               "testb $0x45, %%ah\n\t"
               "jz 7f\n\t"
               "fld %%st(6)\n\t"          // yy xx zx0 zy0 zx1 zy1 zx2 zy2
               "fmul %%st(0), %%st\n\t"   // yy xx zx0 zy0 zx1 zy1 zx2 zy2
               "fsubrp %%st, %%st(1)\n\t" // d zx0 zy0 zx1 zy1 zx2 zy2
               "fxch %%st(5)\n\t"         // zx2 zx0 zy0 zx1 zy1 d zy2
               "fadd %%st(0), %%st\n\t"   // t zx0 zy0 zx1 zy1 d zy2
               "fmulp %%st, %%st(6)\n\t"  // zx0 zy0 zx1 zy1 d p
               "fldt 176(%[p])\n\t"       // cy zx0 zy0 zx1 zy1 d p
               "faddp %%st, %%st(6)\n\t"  // zx0 zy0 zx1 zy1 d zy2
               "fldt 128(%[p])\n\t"       // cx zx0 zy0 zx1 zy1 d zy2
               "faddp %%st, %%st(5)\n\t"  // zx0 zy0 zx1 zy1 zx2 zy2
               "dec %[left]\n\t"
               "jnz 1b\n\t"
               "xorl %[code], %[code]\n\t"
               "jmp 4f\n"
               "5:\n"
               "fstp %%st(0)\n\t" // zx0 zy0 zx1 zy1 zx2 zy2
               "movl $1, %[code]\n\t"
               "jmp 4f\n\t"
               "6:\n"
               "fstp %%st(0)\n\t" // zx0 zy0 zx1 zy1 zx2 zy2
               "movl $2, %[code]\n\t"
               "jmp 4f\n\t"
               "7:\n"
               "fstp %%st(0)\n\t" // zx0 zy0 zx1 zy1 zx2 zy2
               "movl $3, %[code]\n\t"
               "jmp 4f\n\t"
               "4:\n\t"
               "fstpt 0(%[p])\n\t"
               "fstpt 48(%[p])\n\t"
               "fstpt 16(%[p])\n\t"
               "fstpt 64(%[p])\n\t"
               "fstpt 32(%[p])\n\t"
               "fstpt 80(%[p])\n\t"
               : [left] "+r"(left), [code] "=&r"(code)
               : [p] "r"(&lanes)
               : "ax", "cc", "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)",
                 "st(7)");
  iterations -= left;
  return code;
}

// The same for the orbits in lanes 0 and 1.
int RunTwoLanes(Lanes &lanes, long &iterations) {
  long left = iterations;
  int code;
  asm volatile("fldt 64(%[p])\n\t"
               "fldt 16(%[p])\n\t"
               "fldt 48(%[p])\n\t"
               "fldt 0(%[p])\n\t"
               ".p2align 4\n"
               "1:\n\t"
               // Orbit 0.
               "fld %%st(0)\n\t"        // xx zx0 zy0 zx1 zy1
               "fmul %%st(0), %%st\n\t" // xx zx0 zy0 zx1 zy1
               "fld %%st(2)\n\t"        // yy xx zx0 zy0 zx1 zy1
               "fmul %%st(0), %%st\n\t" // yy xx zx0 zy0 zx1 zy1
               "fadd %%st(1), %%st\n\t" // s xx zx0 zy0 zx1 zy1
               "fcompl 192(%[p])\n\t"   // xx zx0 zy0 zx1 zy1
               "fnstsw %%ax\n\t"
               "testb $0x45, %%ah\n\t"
               "jz 5f\n\t"
               "fld %%st(2)\n\t"          // yy xx zx0 zy0 zx1 zy1
               "fmul %%st(0), %%st\n\t"   // yy xx zx0 zy0 zx1 zy1
               "fsubrp %%st, %%st(1)\n\t" // d zx0 zy0 zx1 zy1
               "fxch %%st(1)\n\t"         // zx0 d zy0 zx1 zy1
               "fadd %%st(0), %%st\n\t"   // t d zy0 zx1 zy1
               "fmulp %%st, %%st(2)\n\t"  // d p zx1 zy1
               "fldt 144(%[p])\n\t"       // cy d p zx1 zy1
               "faddp %%st, %%st(2)\n\t"  // d zy0 zx1 zy1
               "fldt 96(%[p])\n\t"        // cx d zy0 zx1 zy1
               "faddp %%st, %%st(1)\n\t"  // zx0 zy0 zx1 zy1
               // Orbit 1.
               "fld %%st(2)\n\t"        // xx zx0 zy0 zx1 zy1
               "fmul %%st(0), %%st\n\t" // xx zx0 zy0 zx1 zy1
               "fld %%st(4)\n\t"        // yy xx zx0 zy0 zx1 zy1
               "fmul %%st(0), %%st\n\t" // yy xx zx0 zy0 zx1 zy1
               "fadd %%st(1), %%st\n\t" // s xx zx0 zy0 zx1 zy1
               "fcompl 192(%[p])\n\t"   // xx zx0 zy0 zx1 zy1
               "fnstsw %%ax\n\t"
               "testb $0x45, %%ah\n\t"
               "jz 6f\n\t"
               "fld %%st(4)\n\t"          // yy xx zx0 zy0 zx1 zy1
               "fmul %%st(0), %%st\n\t"   // yy xx zx0 zy0 zx1 zy1
               "fsubrp %%st, %%st(1)\n\t" // d zx0 zy0 zx1 zy1
               "fxch %%st(3)\n\t"         // zx1 zx0 zy0 d zy1
               "fadd %%st(0), %%st\n\t"   // t zx0 zy0 d zy1
               "fmulp %%st, %%st(4)\n\t"  // zx0 zy0 d p
               "fldt 160(%[p])\n\t"       // cy zx0 zy0 d p
               "faddp %%st, %%st(4)\n\t"  // zx0 zy0 d zy1
               "fldt 112(%[p])\n\t"       // cx zx0 zy0 d zy1
               "faddp %%st, %%st(3)\n\t"  // zx0 zy0 zx1 zy1
               "dec %[left]\n\t"
               "jnz 1b\n\t"
               "xorl %[code], %[code]\n\t"
               "jmp 4f\n"
               "5:\n"
               "fstp %%st(0)\n\t" // zx0 zy0 zx1 zy1
               "movl $1, %[code]\n\t"
               "jmp 4f\n\t"
               "6:\n"
               "fstp %%st(0)\n\t" // zx0 zy0 zx1 zy1
               "movl $2, %[code]\n\t"
               "jmp 4f\n\t"
               "4:\n\t"
               "fstpt 0(%[p])\n\t"
               "fstpt 48(%[p])\n\t"
               "fstpt 16(%[p])\n\t"
               "fstpt 64(%[p])\n\t"
               : [left] "+r"(left), [code] "=&r"(code)
               : [p] "r"(&lanes)
               : "ax", "cc", "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)",
                 "st(7)");
  iterations -= left;
  return code;
}

// The first steps of an orbit, alone, with Brent's cycle detection: orbits
// that escape soon (or settle soon) never wait for a lane. True when the
// orbit ended (its index in index).
bool WarmUp(Lanes &v, Orbit &o, long double g, int32_t n, int32_t &index) {
  const int32_t end = std::min(n, kFirstCheckpoint);
  const long double cx = v.cx[o.lane], cy = v.cy[o.lane];
  long double zx = v.zx[o.lane], zy = v.zy[o.lane], savedX = zx, savedY = zy;
  for (int32_t k = 0, checkpoint = 1; k < end; ++k) {
    const long double xx = zx * zx, yy = zy * zy;
    if (xx + yy > g) {
      index = k;
      return true;
    }
    zy = 2 * zx * zy + cy;
    zx = xx - yy + cx;
    if (zx == savedX && zy == savedY) {
      index = n;
      return true;
    }
    if (k + 1 == checkpoint) {
      savedX = zx;
      savedY = zy;
      checkpoint *= 2;
    }
  }
  v.zx[o.lane] = zx;
  v.zy[o.lane] = zy;
  o.steps = end;
  return false;
}

// The pixels of the rows that still need their index, in order: the lanes
// take the orbits of several rows in turn, so that the last long orbit of one
// row shares the unit with those of the next.
class RowPixels {
public:
  RowPixels(const FloatSetup &s, const FloatRowPart *rows, int rowCount, int first, int count,
            bool onlyUndecided, bool cycleWindows)
      : s_(s), rows_(rows), rowCount_(rowCount), first_(first), count_(count),
        onlyUndecided_(onlyUndecided),
        firstCheckpoint_(cycleWindows ? kFirstCheckpoint : INT32_MAX) {}

  // The next pixel's orbit into o; false when the rows have none left.
  // Pixels the interior shortcut decides get N on the way.
  bool Next(Lanes &v, Orbit &o) {
    for (; row_ < rowCount_; ++row_, next_ = 0) {
      const int j = rows_[row_].j;
      int32_t *out = rows_[row_].out;
      for (; next_ < count_; ++next_) {
        if (onlyUndecided_ && out[next_] != kFloatUndecided)
          continue;
        long double x, y;
        FloatPixelPoint(s_.window, first_ + next_, j, x, y);
        if (s_.setType == 1) {
          if (FloatInteriorShortcut(s_, x, y)) {
            out[next_] = s_.iterations;
            continue;
          }
          v.zx[o.lane] = s_.start1;
          v.zy[o.lane] = s_.start2;
          v.cx[o.lane] = x;
          v.cy[o.lane] = y;
        } else {
          v.zx[o.lane] = x;
          v.zy[o.lane] = y;
          v.cx[o.lane] = s_.start1;
          v.cy[o.lane] = s_.start2;
        }
        o.slot = out + next_;
        o.steps = 0;
        o.checkpoint = firstCheckpoint_;
        o.windowLength = kMinWindow;
        int32_t index;
        if (!WarmUp(v, o, s_.boundary2, s_.iterations, index)) {
          ++next_;
          return true;
        }
        Finish(o, index);
      }
    }
    o.slot = nullptr;
    return false;
  }

  void Finish(Orbit &o, int32_t index) { *o.slot = index; }

private:
  const FloatSetup &s_;
  const FloatRowPart *rows_;
  int rowCount_, first_, count_;
  bool onlyUndecided_;
  int32_t firstCheckpoint_; // INT32_MAX: no windows
  int row_ = 0, next_ = 0;
};

constexpr int32_t kWindowFraction = 32;

// The orbit's window when it is due: true when the orbit ended there (its
// index in index).
bool Window(Lanes &v, Orbit &o, long double g, int32_t n, int32_t &index) {
  if (o.steps < o.checkpoint)
    return false;
  const int32_t length = std::min(o.windowLength, n - o.steps);
  if (Advance(v, o, g, length, true, n, index))
    return true;
  o.checkpoint = o.checkpoint > INT32_MAX / 2 ? INT32_MAX : o.checkpoint * 2;
  o.windowLength = std::max(kMinWindow, o.checkpoint / kWindowFraction);
  return false;
}

// The rest of one orbit alone: Brent's cycle detection from its state now.
int32_t Alone(Lanes &v, Orbit &o, long double g, int32_t n) {
  int32_t index, length = 1;
  while (o.steps < n) {
    if (Advance(v, o, g, std::min(length, n - o.steps), true, n, index))
      return index;
    length = length > INT32_MAX / 2 ? INT32_MAX : length * 2;
  }
  return n;
}

// The rows by the lanes.
void LanesRows(const FloatSetup &s, const FloatRowPart *rows, int rowCount, int first, int count,
               bool onlyUndecided, bool cycleWindows) {
  const int32_t n = s.iterations;
  const long double g = s.boundary2;
  RowPixels pixels(s, rows, rowCount, first, count, onlyUndecided, cycleWindows);
  Lanes lanes;
  lanes.g = s.boundary2;
  Orbit o[kLanes];
  for (int k = 0; k < kLanes; ++k) {
    o[k].lane = k;
    pixels.Next(lanes, o[k]);
  }
  int active = kLanes;
  for (;;) {
    // The running orbits in lanes 0 .. active - 1.
    for (int k = 0; k < active;)
      if (o[k].slot != nullptr) {
        ++k;
      } else {
        --active;
        lanes.zx[k] = lanes.zx[active];
        lanes.zy[k] = lanes.zy[active];
        lanes.cx[k] = lanes.cx[active];
        lanes.cy[k] = lanes.cy[active];
        std::swap(o[k], o[active]);
        o[k].lane = k;
        o[active].lane = active;
      }
    if (active < 2)
      break;
    // Orbits at their limit or at a window first.
    bool ended = false;
    for (int k = 0; k < active; ++k) {
      int32_t index;
      if (o[k].steps == n)
        index = n;
      else if (!Window(lanes, o[k], g, n, index))
        continue;
      pixels.Finish(o[k], index);
      pixels.Next(lanes, o[k]);
      ended = true;
    }
    if (ended)
      continue;
    long iterations = INT32_MAX;
    for (int k = 0; k < active; ++k)
      iterations = std::min<long>({iterations, n - o[k].steps, o[k].checkpoint - o[k].steps});
    if (iterations <= 0)
      continue; // a window took an orbit to its limit
    const int code =
        active == 3 ? RunThreeLanes(lanes, iterations) : RunTwoLanes(lanes, iterations);
    for (int k = 0; k < active; ++k)
      o[k].steps += static_cast<int32_t>(iterations) + (k < code - 1);
    if (code != 0) {
      Orbit &done = o[code - 1];
      pixels.Finish(done, done.steps);
      pixels.Next(lanes, done);
    }
  }
  for (Orbit &orbit : o)
    if (orbit.slot != nullptr)
      pixels.Finish(orbit, Alone(lanes, orbit, g, n));
  while (pixels.Next(lanes, o[0]))
    pixels.Finish(o[0], Alone(lanes, o[0], g, n));
}

#endif

// The rows by the plain loop.
void PlainRows(const FloatSetup &s, const FloatRowPart *rows, int rowCount, int first, int count,
               bool onlyUndecided) {
  for (int r = 0; r < rowCount; ++r)
    for (int c = 0; c < count; ++c)
      if (!onlyUndecided || rows[r].out[c] == kFloatUndecided)
        rows[r].out[c] = FloatEscape(s, first + c, rows[r].j, true);
}

// Where the lanes pay: orbits long enough (up to 64 steps they gain
// nothing), and either N beyond 1000 or pixel steps below 2^-40 of the
// coordinates (deep zooms, where orbits rarely settle). Shallow pictures at
// smaller N are mostly fast escapes and interior orbits whose exact cycles
// can be longer than the lanes' windows: the plain loop's cycle detection
// (Brent's, after every step) is faster there.
constexpr int32_t kLanesMinIterations = 64;
constexpr int32_t kLanesAlwaysIterations = 1000;
constexpr double kLanesFinestStep = 0x1p-40;

bool LanesPay(const FloatSetup &s) {
  if (s.iterations <= kLanesMinIterations)
    return false;
  if (s.iterations > kLanesAlwaysIterations)
    return true;
  // No division by zero, no overflowing difference: a raised flag would read
  // as a fault of the row.
  const CoordRecord &w = s.window;
  for (double v : {w.XLow, w.XHigh, w.YLow, w.YHigh})
    if (!(std::fabs(v) <= 1e300))
      return false;
  if (w.PixRight <= 0 || w.PixBottom <= 0)
    return false;
  const double size =
      std::max({std::fabs(w.XLow), std::fabs(w.XHigh), std::fabs(w.YLow), std::fabs(w.YHigh)});
  const double step =
      std::min(std::fabs(w.XHigh - w.XLow) / w.PixRight, std::fabs(w.YHigh - w.YLow) / w.PixBottom);
  return step < kLanesFinestStep * size;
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
                       bool onlyUndecided, bool cycleWindows) {
  const FloatRowPart row{j, out};
  FloatEscapeRowsX87(s, &row, 1, first, count, onlyUndecided, cycleWindows);
}

void FloatEscapeRowsX87(const FloatSetup &s, const FloatRowPart *rows, int rowCount, int first,
                        int count, bool onlyUndecided, bool cycleWindows) {
  if (LanesPay(s))
    FloatEscapeRowsLanes(s, rows, rowCount, first, count, onlyUndecided, cycleWindows);
  else
    PlainRows(s, rows, rowCount, first, count, onlyUndecided);
}

void FloatEscapeRowLanes(const FloatSetup &s, int j, int first, int count, int32_t *out,
                         bool onlyUndecided, bool cycleWindows) {
  const FloatRowPart row{j, out};
  FloatEscapeRowsLanes(s, &row, 1, first, count, onlyUndecided, cycleWindows);
}

void FloatEscapeRowsLanes(const FloatSetup &s, const FloatRowPart *rows, int rowCount, int first,
                          int count, bool onlyUndecided, bool cycleWindows) {
#if defined(QUIRNEL_X87_LANES)
  if (s.iterations > 0 && X87InDefaultMode()) {
    LanesRows(s, rows, rowCount, first, count, onlyUndecided, cycleWindows);
    return;
  }
#endif
  (void)cycleWindows; // the plain loop looks for cycles after every step
  PlainRows(s, rows, rowCount, first, count, onlyUndecided);
}
