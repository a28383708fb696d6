// The certified step x*x + c of the orbit lanes in vectors of two doubles
// (SIMD128 in WebAssembly), with multiplications and additions alone: the
// product's low part comes from Dekker's splitting instead of a fused
// multiply-add. Each lane takes exactly the operations of
// SquareStepInDoubles (eval/double_steps.h), whose comment holds the proof;
// a lane it cannot prove takes the step in the software extended type. The
// code is portable, so the desktop's tests hold it against the x87 step.
#include <cstdint>

#include "draw/orbit_square.h"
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
// whose bits are clear in proven. Lanes outside the proof's limits (or a
// NaN) are computed on 1 with c = 0, which overflows nothing.
// cUsable: the lanes whose |c0| lies within the limits.
inline V2 Step2(V2 x0, V2 c0, M2 cUsable, unsigned &proven) {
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
  const M2 ok = usable & (as2 > m) & (Abs(w2) + eta < m * Splat(0x1p-53));
  proven = Bits(ok);
  return Select(ok, s2, x0);
}

// The lanes of two whose |y| lies beyond the boundary (bits of |y| above
// beyond, at most those of infinity), as bits 0 and 1.
inline unsigned Escaped2(V2 y, M2 beyond) {
  const M2 magnitude = reinterpret_cast<M2>(y) & SplatBits(kMagnitudeBits);
  return Bits((magnitude > beyond) & (magnitude <= SplatBits(kExponentBits)));
}

} // namespace

SquareRun SquarePairsRun(double *x, const double *c, int32_t count, bool plot,
                         const DoubleRows::Lookup &table, int32_t *const *hit, uint32_t alive,
                         uint64_t beyondBits) {
  constexpr int kPairs = kSquareLanes / 2;
  static_assert(kPairs == 4);
  // Every number escapes below a boundary of 0 (beyondBits all ones).
  const M2 beyond = SplatBits(beyondBits == ~uint64_t{0} ? -1 : static_cast<int64_t>(beyondBits));
  const V2 c0{c[0], c[1]}, c1{c[2], c[3]}, c2{c[4], c[5]}, c3{c[6], c[7]};
  const M2 u0 = Abs(c0) <= Splat(0x1p500), u1 = Abs(c1) <= Splat(0x1p500),
           u2 = Abs(c2) <= Splat(0x1p500), u3 = Abs(c3) <= Splat(0x1p500);
  V2 x0{x[0], x[1]}, x1{x[2], x[3]}, x2{x[4], x[5]}, x3{x[6], x[7]};
  int32_t steps = 0;
  uint32_t escaped = 0;
  do {
    if (plot) {
      hit[0][table.Slot(x0[0])] = 1;
      hit[1][table.Slot(x0[1])] = 1;
      hit[2][table.Slot(x1[0])] = 1;
      hit[3][table.Slot(x1[1])] = 1;
      hit[4][table.Slot(x2[0])] = 1;
      hit[5][table.Slot(x2[1])] = 1;
      hit[6][table.Slot(x3[0])] = 1;
      hit[7][table.Slot(x3[1])] = 1;
    }
    unsigned p0, p1, p2, p3;
    x0 = Step2(x0, c0, u0, p0);
    x1 = Step2(x1, c1, u1, p1);
    x2 = Step2(x2, c2, u2, p2);
    x3 = Step2(x3, c3, u3, p3);
    const uint32_t proven = p0 | p1 << 2 | p2 << 4 | p3 << 6;
    if (const uint32_t left = ~proven & alive; left != 0) [[unlikely]] {
      double v[kSquareLanes] = {x0[0], x0[1], x1[0], x1[1], x2[0], x2[1], x3[0], x3[1]};
      for (uint32_t l = left; l != 0; l &= l - 1) {
        const int i = __builtin_ctz(l);
        v[i] = ExtendedValueStep<kIterSquare>(v[i], c[i]);
        fp_note(v[i]);
      }
      x0 = V2{v[0], v[1]};
      x1 = V2{v[2], v[3]};
      x2 = V2{v[4], v[5]};
      x3 = V2{v[6], v[7]};
    }
    escaped = (Escaped2(x0, beyond) | Escaped2(x1, beyond) << 2 | Escaped2(x2, beyond) << 4 |
               Escaped2(x3, beyond) << 6) &
              alive;
    ++steps;
  } while (escaped == 0 && steps < count);
  const double v[kSquareLanes] = {x0[0], x0[1], x1[0], x1[1], x2[0], x2[1], x3[0], x3[1]};
  for (int i = 0; i < kSquareLanes; ++i)
    x[i] = v[i];
  return {steps, escaped};
}
