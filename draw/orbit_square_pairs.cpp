// The certified step x*x + c of the orbit lanes in vectors of two doubles
// (SIMD128 in WebAssembly), with multiplications and additions alone: the
// product's low part comes from Dekker's splitting instead of a fused
// multiply-add. Each lane takes exactly the operations of
// SquareStepInDoubles (eval/double_steps.h), whose comment holds the proof;
// a lane it cannot prove takes the step in the software extended type (the
// x87 step where there are hardware flags). The code is portable, so the
// desktop's tests hold it against the x87 step.
#include <cmath>
#include <cstdint>
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include "draw/orbit_square.h"
#include "eval/bit_cast.h"
#include "eval/fast_step.h"
#include "eval/fpfault.h"

namespace {

using V2 = double __attribute__((vector_size(16)));
using M2 = int64_t __attribute__((vector_size(16)));

constexpr int64_t kMagnitudeBits = 0x7FFFFFFFFFFFFFFF;
constexpr int64_t kExponentBits = 0x7FF0000000000000; // also infinity

inline V2 Splat(double v) {
  return V2{v, v};
}
inline M2 SplatBits(int64_t v) {
  return M2{v, v};
}
inline V2 Abs(V2 v) {
  return reinterpret_cast<V2>(reinterpret_cast<M2>(v) & SplatBits(kMagnitudeBits));
}
inline V2 Select(M2 mask, V2 a, V2 b) {
  return reinterpret_cast<V2>((reinterpret_cast<M2>(a) & mask) | (reinterpret_cast<M2>(b) & ~mask));
}
// Bit 0 for the first lane, bit 1 for the second, from an all-ones mask.
inline unsigned Bits(M2 mask) {
  return static_cast<unsigned>((mask[0] & 1) | (mask[1] & 2));
}

inline void TwoSum(V2 a, V2 b, V2 &s, V2 &e) {
  s = a + b;
  const V2 bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}

// One step of two lanes: the proven results, x0 in the lanes left alone,
// which are clear in proven. Lanes outside the proof's limits (or a NaN)
// are computed on 1 with c = 0, which overflows nothing. cUsable: the lanes
// whose |c0| lies within the limits.
inline V2 Step2(V2 x0, V2 c0, M2 cUsable, M2 &proven) {
  const V2 ax0 = Abs(x0);
  const M2 usable = (ax0 >= Splat(0x1p-400)) & (ax0 <= Splat(0x1p500)) & cUsable;
  const V2 x = Select(usable, x0, Splat(1.0));
  const V2 c = reinterpret_cast<V2>(reinterpret_cast<M2>(c0) & usable);
  // x*x = hi + lo exactly (Dekker).
  const V2 t = Splat(134217729.0) * x; // 2^27 + 1
  const V2 xh = t - (t - x), xl = x - xh;
  const V2 hi = x * x;
  const V2 lo = (((xh * xh - hi) + xh * xl) + xl * xh) + xl * xl;
  V2 s, e, s2, w2;
  TwoSum(hi, c, s, e);
  TwoSum(s, e + lo, s2, w2);
  const V2 as2 = Abs(s2);
  const V2 m = reinterpret_cast<V2>(reinterpret_cast<M2>(as2) & SplatBits(kExponentBits));
  const V2 eta = (hi + as2) * Splat(0x1.8p-64) + Splat(0x1p-1000);
  proven = usable & (as2 > m) & (Abs(w2) + eta < m * Splat(0x1p-53));
  return Select(proven, s2, x0);
}

// Whether any lane of the mask is set.
inline bool Any(M2 mask) {
#if defined(__wasm_simd128__)
  return wasm_v128_any_true(reinterpret_cast<v128_t>(mask));
#else
  return (mask[0] | mask[1]) != 0;
#endif
}

// The lanes of pair `pair` (bits 2 pair and 2 pair + 1 of lanes) as a mask.
inline M2 LaneMask(uint32_t lanes, int pair) {
  return M2{-static_cast<int64_t>(lanes >> (2 * pair) & 1),
            -static_cast<int64_t>(lanes >> (2 * pair + 1) & 1)};
}

// The rows of a window in vectors: the row of a point as RowMap::Fast
// computes it (a product, with the division of RowMap::Exact only near a
// row's edge), for points where the table says the formula cannot
// overflow; the others take the table.
struct PairRows {
  PairRows(const RowMap &rowMap, const DoubleRows::Lookup &lookup)
      : map(rowMap), table(lookup), multiplies(rowMap.Multiplies()),
        safe(SplatBits(static_cast<int64_t>(lookup.SafeBits()))), rows(Splat(rowMap.Rows())),
        upper(Splat(rowMap.Rows() + 0.5)), yHigh(Splat(rowMap.YHigh())),
        inverse(Splat(rowMap.Inverse())), spill(rowMap.Rows()) {}
  const RowMap &map;
  const DoubleRows::Lookup &table;
  bool multiplies;
  M2 safe;
  V2 rows, upper, yHigh, inverse;
  int spill;
};

// The lanes of t (each within (-1.5, rows + 0.5)) truncated toward zero,
// as integers and as doubles.
inline V2 Truncated(V2 t, int &r0, int &r1) {
#if defined(__wasm_simd128__)
  const v128_t r = wasm_i32x4_trunc_sat_f64x2_zero(reinterpret_cast<v128_t>(t));
  r0 = wasm_i32x4_extract_lane(r, 0);
  r1 = wasm_i32x4_extract_lane(r, 1);
  return reinterpret_cast<V2>(wasm_f64x2_convert_low_i32x4(r));
#else
  r0 = static_cast<int>(t[0]);
  r1 = static_cast<int>(t[1]);
  return V2{static_cast<double>(r0), static_cast<double>(r1)};
#endif
}

// Marks the points of two lanes: h0[slot of y[0]] = 1 and h1[slot of
// y[1]] = 1, the slot being the row of the point or, outside the window,
// the row count. A lane outside `live` (one not alive, whose marks go to
// a spill) takes the quick way whatever its value, its mark on some slot:
// a dead lane rests at 0, which may lie on a row's edge, and would
// otherwise send its pair the slow way at every step.
inline void Plot2(V2 y, M2 live, const PairRows &r, int32_t *h0, int32_t *h1) {
  const M2 magnitude = reinterpret_cast<M2>(y) & SplatBits(kMagnitudeBits);
  if (r.multiplies && !Any((magnitude > r.safe) & live)) [[likely]] {
    const V2 t = (r.rows * (r.yHigh - y)) * r.inverse;
    const M2 inside = (t > Splat(-1.5)) & (t < r.upper);
    int w0, w1;
    const V2 whole = Truncated(Select(inside, t, Splat(0.0)), w0, w1);
    const V2 d = Abs(t - whole);
    const M2 nearEdge = (d > Splat(1 - RowMap::kNearEdge)) |
                        ((d < Splat(RowMap::kNearEdge)) & (whole != Splat(0.0)));
    if (!Any(inside & nearEdge & live)) [[likely]] {
      const M2 onRow = inside & (whole >= Splat(0.0)) & (whole < r.rows);
      h0[onRow[0] ? w0 : r.spill] = 1;
      h1[onRow[1] ? w1 : r.spill] = 1;
      return;
    }
    const int r0 = r.map.Fast(y[0]), r1 = r.map.Fast(y[1]);
    h0[r0 < 0 ? r.spill : r0] = 1;
    h1[r1 < 0 ? r.spill : r1] = 1;
    return;
  }
  h0[r.table.Slot(y[0])] = 1;
  h1[r.table.Slot(y[1])] = 1;
}

// Whether the lanes of v have exactly the bits of `bits`, as a mask.
inline M2 Same(V2 v, M2 bits) {
  return reinterpret_cast<M2>(v) == bits;
}

template <bool Repeats>
SquareRun Run(double *x, const double *c, int32_t count, bool plot, const RowMap &map,
              const DoubleRows::Lookup &table, int32_t *const *hit, uint32_t alive,
              uint64_t beyondBits, const double *seen, uint32_t seenLanes) {
  const PairRows rows(map, table);
  constexpr int kPairs = kSquareLanes / 2;
  static_assert(kPairs == 4);
  // |y| lies beyond the boundary where its bits lie above beyondBits and
  // are at most those of infinity: for a double, |y| > bound (a NaN never
  // escapes, and every number does below a boundary of 0, beyondBits all
  // ones).
  const V2 bound = Splat(beyondBits == ~uint64_t{0} ? -INFINITY : BitCast<double>(beyondBits));
  const M2 a0 = LaneMask(alive, 0), a1 = LaneMask(alive, 1), a2 = LaneMask(alive, 2),
           a3 = LaneMask(alive, 3);
  const V2 c0{c[0], c[1]}, c1{c[2], c[3]}, c2{c[4], c[5]}, c3{c[6], c[7]};
  const M2 u0 = Abs(c0) <= Splat(0x1p500), u1 = Abs(c1) <= Splat(0x1p500),
           u2 = Abs(c2) <= Splat(0x1p500), u3 = Abs(c3) <= Splat(0x1p500);
  M2 seen0{}, seen1{}, seen2{}, seen3{}, s0{}, s1{}, s2{}, s3{};
  if constexpr (Repeats) {
    const auto bits = [&](int i) { return BitCast<int64_t>(seen[i]); };
    seen0 = M2{bits(0), bits(1)};
    seen1 = M2{bits(2), bits(3)};
    seen2 = M2{bits(4), bits(5)};
    seen3 = M2{bits(6), bits(7)};
    s0 = LaneMask(seenLanes, 0);
    s1 = LaneMask(seenLanes, 1);
    s2 = LaneMask(seenLanes, 2);
    s3 = LaneMask(seenLanes, 3);
  }
  V2 x0{x[0], x[1]}, x1{x[2], x[3]}, x2{x[4], x[5]}, x3{x[6], x[7]};
  int32_t steps = 0;
  uint32_t escaped = 0, repeated = 0;
  do {
    if (plot) {
      Plot2(x0, a0, rows, hit[0], hit[1]);
      Plot2(x1, a1, rows, hit[2], hit[3]);
      Plot2(x2, a2, rows, hit[4], hit[5]);
      Plot2(x3, a3, rows, hit[6], hit[7]);
    }
    M2 p0, p1, p2, p3;
    x0 = Step2(x0, c0, u0, p0);
    x1 = Step2(x1, c1, u1, p1);
    x2 = Step2(x2, c2, u2, p2);
    x3 = Step2(x3, c3, u3, p3);
    ++steps;
    // Mostly every alive lane is proven and none escapes (nor repeats):
    // one test.
    M2 e0 = Abs(x0) > bound, e1 = Abs(x1) > bound, e2 = Abs(x2) > bound, e3 = Abs(x3) > bound;
    if constexpr (Repeats) {
      e0 |= Same(x0, seen0) & s0;
      e1 |= Same(x1, seen1) & s1;
      e2 |= Same(x2, seen2) & s2;
      e3 |= Same(x3, seen3) & s3;
    }
    if (!Any((((~p0 | e0) & a0) | ((~p1 | e1) & a1)) | (((~p2 | e2) & a2) | ((~p3 | e3) & a3))))
        [[likely]]
      continue;
    const uint32_t proven = Bits(p0) | Bits(p1) << 2 | Bits(p2) << 4 | Bits(p3) << 6;
    if (const uint32_t left = ~proven & alive; left != 0) {
      double v[kSquareLanes] = {x0[0], x0[1], x1[0], x1[1], x2[0], x2[1], x3[0], x3[1]};
      for (uint32_t l = left; l != 0; l &= l - 1) {
        const int i = __builtin_ctz(l);
        // With hardware flags (the desktop's tests), the x87 step raises them.
        v[i] = kHardwareFpFlags ? BuiltinStep<kIterSquare>(v[i], c[i])
                                : ExtendedValueStep<kIterSquare>(v[i], c[i]);
        fp_note(v[i]);
      }
      x0 = V2{v[0], v[1]};
      x1 = V2{v[2], v[3]};
      x2 = V2{v[4], v[5]};
      x3 = V2{v[6], v[7]};
    }
    escaped = (Bits(Abs(x0) > bound) | Bits(Abs(x1) > bound) << 2 | Bits(Abs(x2) > bound) << 4 |
               Bits(Abs(x3) > bound) << 6) &
              alive;
    if constexpr (Repeats)
      repeated = (Bits(Same(x0, seen0)) | Bits(Same(x1, seen1)) << 2 | Bits(Same(x2, seen2)) << 4 |
                  Bits(Same(x3, seen3)) << 6) &
                 alive & seenLanes & ~escaped;
  } while ((escaped | repeated) == 0 && steps < count);
  const double v[kSquareLanes] = {x0[0], x0[1], x1[0], x1[1], x2[0], x2[1], x3[0], x3[1]};
  for (int i = 0; i < kSquareLanes; ++i)
    x[i] = v[i];
  return {steps, escaped, repeated};
}

} // namespace

SquareRun SquarePairsRun(double *x, const double *c, int32_t count, bool plot, const RowMap &map,
                         const DoubleRows::Lookup &table, int32_t *const *hit, uint32_t alive,
                         uint64_t beyondBits, const double *seen, uint32_t seenLanes) {
  return seen ? Run<true>(x, c, count, plot, map, table, hit, alive, beyondBits, seen, seenLanes)
              : Run<false>(x, c, count, plot, map, table, hit, alive, beyondBits, nullptr, 0);
}
