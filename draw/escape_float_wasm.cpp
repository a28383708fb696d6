// The floating-point Julia and Mandelbrot pictures in the browser, with the
// desktop's indices. long double is a 128-bit type in WebAssembly, so the
// extended-precision loop runs in the software x87 type (eval/extended.h),
// pixel point and interior shortcut included. Most pixels never need it: a
// certified double kernel follows each orbit in double with a radius that
// bounds its distance from the x87 orbit under rounding to nearest (the
// bound: draw/escape_float_bound.md), two orbits to a vector, and hands on
// the pixels that radius cannot decide to a second pass with a
// double-double centre, and the few that one cannot decide either to the
// software loop. WebAssembly has no exception flags: an orbit that
// overflowed or became invalid without escaping (only an infinite boundary
// lets it), or an interior test that took the root of a negative number, is
// reported to the fault check.
#include "draw/escape_float_wasm.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "draw/escape_float_dd_terms.h"
#include "eval/extended.h"
#include "eval/fpfault.h"

namespace {

// FloatPixelPoint's operations, in the same order.
Extended PixelX(const CoordRecord &w, int i) {
  const Extended low(w.XLow);
  return low + Extended(int32_t{i}) * (Extended(w.XHigh) - low) / Extended(int32_t{w.PixRight});
}
Extended PixelY(const CoordRecord &w, int j) {
  const Extended high(w.YHigh);
  return high - Extended(int32_t{j}) * (high - Extended(w.YLow)) / Extended(int32_t{w.PixBottom});
}

// The period-2 disc and the main cardioid as the x87 computes them.
bool InsideExtended(Extended x, Extended y) {
  const Extended one(1), sixteenth(1.0 / 16);
  const Extended x1 = x + one;
  if (x1 * x1 + y * y < sixteenth)
    return true;
  if (!(x >= Extended(-0.75)))
    return false;
  const Extended q = x * x + y * y;
  const Extended p = Sqrt(q - x / Extended(2) + sixteenth);
  if (p.IsNaN())
    fp_note_fault(); // the x87 raises its invalid flag
  return Extended(16) * q * p < Extended(5) * p - Extended(4) * x + one;
}

// The same decision, first in double where that is clearly far from either
// edge: the errors of double and of the root are below 1e-8 there, for
// points within 4 of 0 and a root's argument above 1e-6.
// x and y are ex and ey rounded to double.
bool InsideBulbOrCardioid(Extended ex, Extended ey, double x, double y) {
  constexpr double kMargin = 1e-7;
  if (!(std::fabs(x) <= 4 && std::fabs(y) <= 4))
    return InsideExtended(ex, ey);
  const double disc = (x + 1) * (x + 1) + y * y - 1.0 / 16;
  if (disc < -kMargin)
    return true;
  if (disc > kMargin) {
    if (x < -0.75 - kMargin)
      return false;
    if (x > -0.75 + kMargin) {
      const double q = x * x + y * y;
      const double a = q - x / 2 + 1.0 / 16;
      if (a > 1e-6) {
        const double p = std::sqrt(a);
        const double d = 16 * q * p - (5 * p - 4 * x + 1);
        if (d < -kMargin)
          return true;
        if (d > kMargin)
          return false;
      }
    }
  }
  return InsideExtended(ex, ey);
}

bool Shortcut(const FloatSetup &s, Extended x, Extended y, double xd, double yd) {
  return s.setType == 1 && s.boundary2 >= 2.0 && s.start1 == 0 && s.start2 == 0 &&
         InsideBulbOrCardioid(x, y, xd, yd);
}
bool Shortcut(const FloatSetup &s, Extended x, Extended y) {
  return Shortcut(s, x, y, x.ToDouble(), y.ToDouble());
}

// The extended format unpacked for the loop below: value = (-1)^negative *
// m * 2^(e - 63) with bit 63 of m set, or zero (m = 0). Within |e| <= 8000
// a step of the loop can neither overflow nor underflow, so its operations
// skip the format's special cases.
struct Unpacked {
  uint64_t m;
  int32_t e;
  bool negative;
};
constexpr int32_t kSafeExponent = 8000;
constexpr uint64_t kTop = uint64_t{1} << 63;

bool Safe(const Unpacked &v) {
  return v.m == 0 || (v.e >= -kSafeExponent && v.e <= kSafeExponent);
}
bool Unpack(Extended x, Unpacked &v) {
  v.negative = x.Negative();
  v.m = x.Significand();
  v.e = x.BiasedExponent() - 16383;
  return x.IsFinite() && (v.m == 0 || (v.m & kTop) != 0) && Safe(v);
}
Extended Pack(const Unpacked &v) {
  const uint16_t sign = v.negative ? 0x8000 : 0;
  return v.m == 0 ? Extended(sign, 0) : Extended(static_cast<uint16_t>(sign | (v.e + 16383)), v.m);
}

// hi:lo (top bit of hi set) rounded to nearest even at 64 bits.
inline Unpacked Rounded(uint64_t hi, uint64_t lo, int32_t e, bool negative) {
  if (lo > kTop || (lo == kTop && (hi & 1) != 0)) {
    if (++hi == 0) {
      hi = kTop;
      ++e;
    }
  }
  return {hi, e, negative};
}

inline Unpacked Mul(const Unpacked &a, const Unpacked &b) {
  const bool negative = a.negative != b.negative;
  if (a.m == 0 || b.m == 0)
    return {0, 0, negative};
  const extended_detail::U128 p = extended_detail::MulWide(a.m, b.m);
  uint64_t hi = static_cast<uint64_t>(p >> 64), lo = static_cast<uint64_t>(p);
  int32_t e = a.e + b.e + 1;
  if ((hi & kTop) == 0) {
    hi = hi << 1 | lo >> 63;
    lo <<= 1;
    --e;
  }
  return Rounded(hi, lo, e, negative);
}

inline Unpacked Add(Unpacked a, Unpacked b) {
  using extended_detail::U128;
  if (a.m == 0)
    return b.m == 0 ? Unpacked{0, 0, a.negative && b.negative} : b;
  if (b.m == 0)
    return a;
  if (a.e < b.e || (a.e == b.e && a.m < b.m))
    std::swap(a, b);
  const U128 big = static_cast<U128>(a.m) << 63;
  const U128 small = extended_detail::ShiftRightSticky(static_cast<U128>(b.m) << 63, a.e - b.e);
  U128 sum = a.negative == b.negative ? big + small : big - small;
  if (sum == 0)
    return {0, 0, false};
  const int lz = extended_detail::LeadingZeros128(sum);
  sum = extended_detail::ShiftLeft(sum, lz);
  return Rounded(static_cast<uint64_t>(sum >> 64), static_cast<uint64_t>(sum), a.e + 1 - lz,
                 a.negative);
}

inline Unpacked Negated(Unpacked v) {
  v.negative = !v.negative;
  return v;
}
inline Unpacked Doubled(Unpacked v) {
  if (v.m != 0)
    ++v.e;
  return v;
}

// a > b, neither a NaN.
inline bool Greater(const Unpacked &a, const Unpacked &b) {
  if (a.m == 0 || b.m == 0)
    return a.m == 0 ? (b.m != 0 && b.negative) : !a.negative;
  if (a.negative != b.negative)
    return b.negative;
  const bool larger = a.e != b.e ? a.e > b.e : a.m > b.m;
  const bool equal = a.e == b.e && a.m == b.m;
  return a.negative ? !larger && !equal : larger;
}
inline bool Equal(const Unpacked &a, const Unpacked &b) {
  return (a.m == 0 && b.m == 0) || (a.m == b.m && a.e == b.e && a.negative == b.negative);
}

// The x87 loop; with detectCycles an orbit that comes back exactly to the
// value it had at the last power-of-two step (Brent) never escapes. It runs
// unpacked while the values stay in the safe range (nearly always), in the
// full format from the first step where one does not.
int32_t OrbitSoftware(Extended zx, Extended zy, Extended cx, Extended cy, int32_t n, Extended g,
                      bool detectCycles) {
  Extended savedX = zx, savedY = zy;
  int32_t checkpoint = 1;
  int32_t k = 0;
  Unpacked ux, uy, ucx, ucy, ug;
  if (Unpack(zx, ux) && Unpack(zy, uy) && Unpack(cx, ucx) && Unpack(cy, ucy) && Unpack(g, ug)) {
    Unpacked sx = ux, sy = uy;
    // Squares below 2^(ug.e - 1) <= g / 2 each have a sum below g, which
    // rounds to at most g: the loop skips that sum then.
    const int32_t below = ug.m != 0 && !ug.negative ? ug.e - 2 : INT32_MIN;
    for (; k < n && Safe(ux) && Safe(uy); ++k) {
      const Unpacked xx = Mul(ux, ux), yy = Mul(uy, uy);
      if ((xx.e > below || yy.e > below) && Greater(Add(xx, yy), ug))
        return k;
      uy = Add(Mul(Doubled(ux), uy), ucy);
      ux = Add(Add(xx, Negated(yy)), ucx);
      if (!detectCycles)
        continue;
      if (Equal(ux, sx) && Equal(uy, sy))
        return n;
      if (k + 1 == checkpoint) {
        sx = ux;
        sy = uy;
        checkpoint = checkpoint > INT32_MAX / 2 ? INT32_MAX : checkpoint * 2;
      }
    }
    zx = Pack(ux);
    zy = Pack(uy);
    savedX = Pack(sx);
    savedY = Pack(sy);
  }
  // The steps from the first one whose values lie outside the safe range.
  const Extended two(2);
  for (; k < n; ++k) {
    const Extended xx = zx * zx, yy = zy * zy;
    if (xx + yy > g)
      return k;
    zy = two * zx * zy + cy;
    zx = xx - yy + cx;
    if (!detectCycles)
      continue;
    if (zx == savedX && zy == savedY)
      break;
    if (k + 1 == checkpoint) {
      savedX = zx;
      savedY = zy;
      checkpoint = checkpoint > INT32_MAX / 2 ? INT32_MAX : checkpoint * 2;
    }
  }
  if (!zx.IsFinite() || !zy.IsFinite())
    fp_note_fault();
  return n;
}

// ------------------------------------------------ the certified kernel --

// A pixel's start values split into a double and the exact remainder.
struct PixelStart {
  double zx, zy, zlx, zly;
  double cx, cy, clx, cly;
};

void Split(Extended v, double &hi, double &lo) {
  hi = v.ToDouble();
  lo = (v - Extended(hi)).ToDouble();
}

// The factors of the bound. A nonnegative expression of at most five
// roundings to nearest, times up, is at least its exact value times
// 1 + 2^-50; times down, a value rounded once is at most its exact value.
struct NearestTerms {
  double up;       // 1 + 2^-49
  double sUp;      // 1 + 2^-50: s = |w|^2 from above
  double sLow;     // 1 - 2^-49: |w|^2 from below
  double twoUp;    // 2 (1 + 2^-50): 2|w| from above
  double down;     // 1 - 2^-50
  double sigma;    // the rounding of a step relative to |w|^2 (and |c|), 3.015625 2^-53
  double tiny;     // underflow
  bool startTerms; // the remainders of z0 and c count
};

constexpr NearestTerms kNearest{1 + 0x1p-49, 1 + 0x1p-50, 1 - 0x1p-49, 2 + 0x1p-49,
                                1 - 0x1p-50, 0x1.82p-52,  0x1p-1000,   true};
constexpr NearestTerms kWithoutRounding{1, 1, 1, 2, 1, 0, 0, false};

// sqrt(g) (1 - 2^-48) from below: the kernel's stay test compares the
// rounded root of |w|^2 plus e with it.
double RootBelow(double g, const NearestTerms &t) {
  return std::sqrt(g) * (t.startTerms ? 1 - 0x1p-47 : 1);
}

// Checkpoint discs: every lane gets one at the start of each period of the
// steps the kernel runs, and follows it for kDiscWindow steps, looking at it
// after each; in between the loop runs without discs, at less cost. A
// period is kDiscPeriod steps, twice as long after a window in which no
// lane was found inside, up to kLongestDiscPeriod (pictures whose inside
// never settles, as near the edge of a bulb, spend little on discs), and
// short again once one was. A disc's radius is at least 1e-5 (slowly
// settling orbits are proven inside sooner).
constexpr int32_t kDiscPeriod = 64;
constexpr int32_t kLongestDiscPeriod = 1024;
constexpr int32_t kDiscWindow = 16;
constexpr double kMinCheckpointRadius = 1e-5;

// Vectors of two doubles (SIMD128 in WebAssembly, SSE2 on the desktop).
using V2 = double __attribute__((vector_size(16)));
using M2 = int64_t __attribute__((vector_size(16)));

inline V2 Splat(double v) {
  return V2{v, v};
}
inline V2 Sqrt2(V2 v) {
#if defined(__wasm_simd128__)
  return reinterpret_cast<V2>(wasm_f64x2_sqrt(reinterpret_cast<v128_t>(v)));
#elif defined(__SSE2__)
  return reinterpret_cast<V2>(_mm_sqrt_pd(reinterpret_cast<__m128d>(v)));
#else
  return V2{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
}
inline V2 Abs2(V2 v) {
  return reinterpret_cast<V2>(reinterpret_cast<M2>(v) & M2{INT64_MAX, INT64_MAX});
}
inline V2 Select(M2 mask, V2 a, V2 b) {
  return reinterpret_cast<V2>((reinterpret_cast<M2>(a) & mask) | (reinterpret_cast<M2>(b) & ~mask));
}
inline V2 Max2(V2 a, V2 b) {
  return Select(a > b, a, b);
}
inline bool Both(M2 m) {
#if defined(__wasm_simd128__)
  return wasm_i64x2_bitmask(reinterpret_cast<v128_t>(m)) == 3;
#else
  return (m[0] & m[1]) != 0;
#endif
}

// Error-free sums and products of two lanes at a time: TwoSum, and
// Dekker's product (exact for |a|, |b| <= 2^500 and |p| >= 2^-900).
inline void TwoSum2(V2 a, V2 b, V2 &s, V2 &e) {
  s = a + b;
  const V2 bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}
// Dekker's split of a double into a high and a low half, a = h + l.
struct Halves {
  V2 h, l;
};
inline Halves SplitHalves(V2 a) {
  const V2 t = Splat(134217729.0) * a; // 2^27 + 1
  const V2 h = t - (t - a);
  return {h, a - h};
}
inline void TwoProd2(V2 a, Halves as, V2 b, Halves bs, V2 &p, V2 &e) {
  p = a * b;
  e = (((as.h * bs.h - p) + as.h * bs.l) + as.l * bs.h) + as.l * bs.l;
}

// Dekker's square: the two cross products of the halves are one, doubled
// (the same exact partial sums).
inline void TwoSquare2(V2 a, Halves as, V2 &p, V2 &e) {
  p = a * a;
  const V2 hl = as.h * as.l;
  e = ((as.h * as.h - p) + (hl + hl)) + as.l * as.l;
}

// A double-double value hi + lo of two lanes.
struct Dd2 {
  V2 hi, lo;
};
// The operations below take values whose low part is at most 4u of the
// high part (u = 2^-53) and are within 2^-100 (|a| + |b|) or 2^-100 |a| |b|
// of the exact result. A sum; with exact, normalised by TwoSum (the low
// part at most half an ulp of the high one), else by the fast two-sum,
// whose error stays below u|e| + 2u^2 (|s| + |e|) even where |e| > |s|.
template <bool kExact> inline Dd2 DdAdd2(Dd2 a, Dd2 b) {
  V2 s, e;
  TwoSum2(a.hi, b.hi, s, e);
  e += a.lo + b.lo;
  Dd2 r;
  if constexpr (kExact) {
    TwoSum2(s, e, r.hi, r.lo);
  } else {
    r.hi = s + e;
    r.lo = e - (r.hi - s);
  }
  return r;
}
// A square: DdMul2 with the cross terms taken once, doubled (fewer roundings
// of the same terms).
inline Dd2 DdSquare2(Dd2 a, Halves as) {
  V2 p, e;
  TwoSquare2(a.hi, as, p, e);
  const V2 hl = a.hi * a.lo;
  e += hl + hl;
  return {p, e};
}
// A product of normalised values, not normalised (its low part at most 4u
// of the high one); as and bs split a.hi and b.hi.
inline Dd2 DdMul2(Dd2 a, Halves as, Dd2 b, Halves bs) {
  V2 p, e;
  TwoProd2(a.hi, as, b.hi, bs, p, e);
  e += a.hi * b.lo + a.lo * b.hi;
  return {p, e};
}

// ------------------------------------------ the double-double pass --
// The pixels the double kernel leaves undecided, once more with the orbit's
// centre w in double-double (a value hi + lo, some 104 bits). The start
// values and c are exact then, and w's own error (below 2^-98 (|w|^2 + |c|)
// a step) is far below the x87's, so the radius follows the x87's roundings
// (2^-64 a step) instead of double's: it decides most of those pixels, for
// a fraction of the cost of the software loop. The recurrences and their
// factors are those of the double kernel, with the terms of
// escape_float_dd_terms.h.

// The kernel: kVectors vectors of two lanes in step (several orbits in
// flight hide the latency of each step's chain of operations), each lane
// given the next pixel when its own ends. The state stays in the vectors;
// every lane takes its checkpoint discs at the same steps. The centre w is
// a double or, with kDd, a double-double.
template <bool kDd, int kVectors> class LaneKernel {
  static constexpr int kLanes = 2 * kVectors;

public:
  LaneKernel(const std::vector<PixelStart> &starts, const std::vector<int> &columns, int32_t n,
             double g, const NearestTerms &t, int32_t *out)
      : starts_(starts), columns_(columns), n_(n), g_(g), rootG_(RootBelow(g, t)), t_(t),
        out_(out) {}

  void Run() {
    for (int l = 0; l < kLanes; ++l)
      Load(l);
    int32_t phase = 0, period = kDiscPeriod; // of the steps run
    bool windowOpen = false, found = false;
    while (active_ > 0) {
      int32_t steps = phase < kDiscWindow ? kDiscWindow - phase : period - phase;
      for (int l = 0; l < kLanes; ++l)
        if (pixel_[l] >= 0)
          steps = std::min(steps, n_ - k_[l]);
      if (phase == 0) {
        // Every lane's checkpoint disc: around w, radius at least e.
        for (int v = 0; v < kVectors; ++v) {
          cpx_[v] = p_[v];
          cpy_[v] = q_[v];
          rho_[v] = Max2(e_[v] * Splat(4), Splat(kMinCheckpointRadius));
          r_[v] = rho_[v];
        }
        windowOpen = true;
        found = false;
      }
      M2 stay[kVectors], inside[kVectors];
      for (int v = 0; v < kVectors; ++v) {
        stay[v] = M2{-1, -1};
        inside[v] = M2{0, 0};
      }
      const int32_t done = phase < kDiscWindow ? Steps<true>(steps, stay, inside)
                                               : Steps<false>(steps, stay, inside);
      phase += done;
      for (int l = 0; l < kLanes; ++l) {
        k_[l] += done;
        if (pixel_[l] < 0)
          continue;
        const int v = l / 2, at = l % 2;
        found |= inside[v][at] != 0;
        if (!stay[v][at])
          Finish(l, Escape(l));
        else if (k_[l] >= n_ || inside[v][at])
          Finish(l, n_);
      }
      if (windowOpen && phase >= kDiscWindow) {
        windowOpen = false;
        period = found ? kDiscPeriod : std::min(2 * period, kLongestDiscPeriod);
      }
      if (phase >= period)
        phase = 0;
    }
  }

private:
  // Up to `steps` steps of every lane; fewer when a lane may escape (its
  // stay false) or, with kDiscs, lies certainly inside its checkpoint disc.
  template <bool kDiscs> int32_t Steps(int32_t steps, M2 *stay, M2 *inside) {
    const V2 g = Splat(g_), rootG = Splat(rootG_), up = Splat(t_.up);
    // sigma (1 + 2^-48), rounded, is at least sigma up; 2 up is exact.
    const V2 sigmaUp = Splat((kDd ? kDdSigma : t_.sigma) * (1 + 0x1p-48));
    const V2 twiceUp = Splat(2 * t_.up), tiny = Splat(t_.tiny);
    Dd2 p[kVectors], q[kVectors], cx[kVectors], cy[kVectors];
    V2 e[kVectors], r[kVectors], k0[kVectors];
    for (int v = 0; v < kVectors; ++v) {
      p[v] = p_[v];
      q[v] = q_[v];
      cx[v] = cx_[v];
      cy[v] = cy_[v];
      e[v] = e_[v];
      r[v] = r_[v];
      k0[v] = k0_[v];
    }
    int32_t done = 0;
    while (done < steps) {
      // s >= |w|^2 (1 - 2^-53)^2 - 2^-1074 and root >= |w| (1 - 2^-53)^2 -
      // 2^-537: the factor up outweighs the roundings in the recurrences,
      // kStepFloor in k0 what products that underflow lose.
      V2 pp[kVectors], qq[kVectors], s[kVectors], root[kVectors];
      M2 all{-1, -1};
      for (int v = 0; v < kVectors; ++v) {
        pp[v] = p[v].hi * p[v].hi;
        qq[v] = q[v].hi * q[v].hi;
        s[v] = pp[v] + qq[v];
        if constexpr (kDd)
          s[v] *= Splat(kHighsUp);
        root[v] = Sqrt2(s[v]);
        // The x87's |z|^2 is at most (|w| + e)^2 (1 + 2^-63) < g: it stays.
        stay[v] = root[v] + e[v] <= rootG;
        all &= stay[v];
      }
      if (!Both(all))
        break;
      for (int v = 0; v < kVectors; ++v) {
        const V2 base = s[v] * sigmaUp + k0[v];
        if constexpr (kDiscs) {
          // While every disc after the checkpoint stays certainly inside, r
          // follows it; once one may not, r becomes infinite.
          const V2 rr = r[v] * (r[v] + (root[v] + root[v]));
          r[v] = Select((s[v] + rr) * up <= g, (rr + base) * up, Splat(INFINITY));
        }
        // e' = e (2|w| + e) + base with the factor up in each term: e alone
        // is three operations deep, so the next e waits for less.
        e[v] = (e[v] * (root[v] * twiceUp) + base) + (e[v] * e[v]) * up;
        if constexpr (kDd) {
          const Halves ps = SplitHalves(p[v].hi), qs = SplitHalves(q[v].hi);
          const Dd2 xx = DdSquare2(p[v], ps), yy = DdSquare2(q[v], qs);
          const Dd2 pn = DdAdd2<true>(DdAdd2<false>(xx, Dd2{-yy.hi, -yy.lo}), cx[v]);
          const Dd2 pq = DdMul2(p[v], ps, q[v], qs);
          q[v] = DdAdd2<true>(Dd2{pq.hi + pq.hi, pq.lo + pq.lo}, cy[v]);
          p[v] = pn;
        } else {
          const V2 pn = (pp[v] - qq[v]) + cx[v].hi;
          q[v].hi = (p[v].hi + p[v].hi) * q[v].hi + cy[v].hi;
          p[v].hi = pn;
        }
      }
      ++done;
      if constexpr (kDiscs) {
        M2 any{0, 0};
        for (int v = 0; v < kVectors; ++v) {
          // The disc (w, r) lies inside the checkpoint disc: |w - cp| <= rho - r.
          const V2 room = (rho_[v] - r[v]) * Splat(t_.down);
          const V2 room2 = room * room * Splat(t_.down);
          V2 dx = Abs2(p[v].hi - cpx_[v].hi), dy = Abs2(q[v].hi - cpy_[v].hi);
          if constexpr (kDd) {
            dx += Abs2(p[v].lo - cpx_[v].lo);
            dy += Abs2(q[v].lo - cpy_[v].lo);
          }
          dx *= Splat(t_.sUp);
          dy *= Splat(t_.sUp);
          const V2 dd = (dx * dx + dy * dy + tiny) * up;
          inside[v] = (rho_[v] > r[v]) & (room2 >= Splat(0x1p-900)) & (dd <= room2);
          any |= inside[v];
        }
        if (any[0] | any[1])
          break;
      }
    }
    for (int v = 0; v < kVectors; ++v) {
      p_[v] = p[v];
      q_[v] = q[v];
      e_[v] = e[v];
      r_[v] = r[v];
    }
    return done;
  }

  void Load(int l) {
    // A parked lane: 0 stays 0 and certainly inside.
    pixel_[l] = -1;
    k_[l] = 0;
    PixelStart ps{};
    double e = 0, k0 = 0;
    if (next_pixel_ < starts_.size()) {
      ps = starts_[next_pixel_];
      pixel_[l] = static_cast<int>(next_pixel_++);
      // |c|, within three roundings (the terms below have room for them);
      // where its squares underflow, u|c| lies below kStepFloor.
      const double cAbs = std::sqrt(ps.cx * ps.cx + ps.cy * ps.cy);
      if (kDd) {
        // z0 and c are exact.
        e = t_.tiny;
        k0 = (cAbs * kDdCCoef + kStepFloor) * t_.up;
      } else if (t_.startTerms) {
        e = (std::fabs(ps.zlx) + std::fabs(ps.zly) + t_.tiny) * t_.up;
        k0 = ((std::fabs(ps.clx) + std::fabs(ps.cly)) + cAbs * t_.sigma + kStepFloor) * t_.up;
      }
      ++active_;
    }
    const int v = l / 2, at = l % 2;
    p_[v].hi[at] = ps.zx;
    q_[v].hi[at] = ps.zy;
    cx_[v].hi[at] = ps.cx;
    cy_[v].hi[at] = ps.cy;
    p_[v].lo[at] = kDd ? ps.zlx : 0;
    q_[v].lo[at] = kDd ? ps.zly : 0;
    cx_[v].lo[at] = kDd ? ps.clx : 0;
    cy_[v].lo[at] = kDd ? ps.cly : 0;
    e_[v][at] = e;
    k0_[v][at] = k0;
    r_[v][at] = 0;
    rho_[v][at] = -1;
    cpx_[v].hi[at] = cpx_[v].lo[at] = cpy_[v].hi[at] = cpy_[v].lo[at] = 0;
  }

  void Finish(int l, int32_t index) {
    out_[columns_[pixel_[l]]] = index;
    --active_;
    Load(l);
  }

  // The lane may escape at its step k: certainly escaped when
  // |w|^2 (1 - 2^-50) - e (2|w| + e) > g, else undecided.
  int32_t Escape(int l) const {
    const int v = l / 2, at = l % 2;
    const double p = p_[v].hi[at], q = q_[v].hi[at], e = e_[v][at];
    const double sum = p * p + q * q;
    const double s = sum * (kDd ? kHighsUp : t_.sUp) + t_.tiny;
    const double pe = e * (std::sqrt(s) * t_.twoUp + e) * t_.up;
    return sum * (kDd ? kHighsLow : t_.sLow) - pe > g_ ? k_[l] : kFloatUndecided;
  }

  const std::vector<PixelStart> &starts_;
  const std::vector<int> &columns_;
  int32_t n_;
  double g_, rootG_;
  const NearestTerms &t_;
  int32_t *out_;
  // The lanes: centre, radius, c and its term, checkpoint disc, disc radius.
  Dd2 p_[kVectors]{}, q_[kVectors]{}, cx_[kVectors]{}, cy_[kVectors]{}, cpx_[kVectors]{},
      cpy_[kVectors]{};
  V2 e_[kVectors]{}, r_[kVectors]{}, k0_[kVectors]{}, rho_[kVectors]{};
  int32_t k_[kLanes]{};
  int pixel_[kLanes]{}; // -1: parked
  std::size_t next_pixel_ = 0;
  int active_ = 0;
};

// Vectors in step: the double-double pass's long chains gain from more
// vectors in flight (on the 1e-9 zoom in Chromium its time fell by a sixth
// with two, by a twentieth more with three); the double kernel's step does
// not (V8 then keeps fewer of its values in registers), so it stays at one.
constexpr int kDoubleVectors = 1, kDdVectors = 3;

// The plane points of a picture's columns, computed once per window and
// thread: every row has the same.
// A plane coordinate and its split into a double and the remainder.
struct SplitPoint {
  Extended v;
  double hi, lo;
  explicit SplitPoint(Extended value) : v(value) { Split(value, hi, lo); }
};

struct ColumnPoints {
  CoordRecord window{};
  bool valid = false;
  std::vector<SplitPoint> x; // columns -1 .. PixRight
  SplitPoint At(const CoordRecord &w, int i) {
    if (!valid || !SameWindow(window, w)) {
      window = w;
      valid = true;
      x.clear();
      for (int c = -1; c <= std::max<int>(w.PixRight, -1); ++c)
        x.emplace_back(PixelX(w, c));
    }
    const int at = i + 1;
    return at >= 0 && at < static_cast<int>(x.size()) ? x[at] : SplitPoint(PixelX(w, i));
  }
};

} // namespace

int32_t FloatEscapeSoftware(const FloatSetup &s, int i, int j, bool detectCycles) {
  const Extended x = PixelX(s.window, i), y = PixelY(s.window, j);
  const Extended g(s.boundary2);
  if (s.setType == 1) {
    if (Shortcut(s, x, y))
      return s.iterations;
    return OrbitSoftware(Extended(s.start1), Extended(s.start2), x, y, s.iterations, g,
                         detectCycles);
  }
  return OrbitSoftware(x, y, Extended(s.start1), Extended(s.start2), s.iterations, g, detectCycles);
}

bool FloatNearestRow(const FloatSetup &s, int j, int first, int count, int32_t *out,
                     FloatBound bound) {
  if (!FloatCertifiedSound(s))
    return false;
  thread_local ColumnPoints columns;
  thread_local std::vector<PixelStart> starts;
  thread_local std::vector<int> pending;
  const NearestTerms &terms = bound == FloatBound::Certified ? kNearest : kWithoutRounding;
  const SplitPoint y(PixelY(s.window, j));
  const SplitPoint start1{Extended(s.start1)}, start2{Extended(s.start2)};
  const bool julia = s.setType != 1;
  starts.clear();
  pending.clear();
  for (int c = 0; c < count; ++c) {
    const SplitPoint x = columns.At(s.window, first + c);
    if ((!julia && Shortcut(s, x.v, y.v, x.hi, y.hi)) || s.iterations <= 0) {
      out[c] = s.iterations;
      continue;
    }
    const SplitPoint &z1 = julia ? x : start1, &z2 = julia ? y : start2;
    const SplitPoint &c1 = julia ? start1 : x, &c2 = julia ? start2 : y;
    const PixelStart ps{z1.hi, z2.hi, z1.lo, z2.lo, c1.hi, c2.hi, c1.lo, c2.lo};
    starts.push_back(ps);
    pending.push_back(c);
  }
  LaneKernel<false, kDoubleVectors>(starts, pending, s.iterations, s.boundary2, terms, out).Run();
  if (bound == FloatBound::Certified) {
    // The second pass, on the pixels the first leaves undecided.
    thread_local std::vector<PixelStart> undecidedStarts;
    thread_local std::vector<int> undecided;
    undecidedStarts.clear();
    undecided.clear();
    for (std::size_t k = 0; k < starts.size(); ++k)
      if (out[pending[k]] == kFloatUndecided) {
        undecidedStarts.push_back(starts[k]);
        undecided.push_back(pending[k]);
      }
    LaneKernel<true, kDdVectors>(undecidedStarts, undecided, s.iterations, s.boundary2, terms, out)
        .Run();
  }
  return true;
}

#if defined(__wasm__)

int32_t FloatEscape(const FloatSetup &s, int i, int j, bool detectCycles) {
  return FloatEscapeSoftware(s, i, j, detectCycles);
}

bool FloatCertifiedAvailable() {
  return true;
}

bool FloatCertifiedRow(const FloatSetup &s, int j, int first, int count, int32_t *out,
                       FloatBound bound) {
  return FloatNearestRow(s, j, first, count, out, bound);
}

#endif
