// x*x + c in double arithmetic, proven equal to the extended-precision step
// y = RN53(RN64(RN64(x*x) + c)) (RNk: rounding to nearest at k bits).
//
// The exact value v = x*x + c is found as s2 + w2 with little error:
//   hi + lo = x*x exactly (lo by a fused multiply-add),
//   s + t = hi + c exactly (TwoSum), w = RN53(t + lo),
//   s2 + w2 = s + w exactly (TwoSum), |w2| <= ulp(s2)/2,
// so |v - (s2 + w2)| <= |t + lo - w| <= 2^-53 |t + lo| <= 2^-105 (|s| + hi)
// (plus 2^-1075 should w be subnormal). The extended step is within
// 2^-64 (|x*x| + |v|) + 2^-128 |x*x| of v (two roundings to 64 bits), so the
// value t2 it rounds to a double lies within 2^-64 (1 + 2^-40) (hi + |s2|)
// + 2^-1074 of s2 + w2, and within
//   eta = 1.5 2^-64 (hi + |s2|) + 2^-1000
// as computed (rounded down by at most a relative 2^-51; the comparison
// below is with a power of two, which rounding to nearest cannot cross).
// With m the power of two at or below |s2| and |s2| > m, the doubles next
// to s2 are m 2^-52 away on either side; when |w2| + eta < m 2^-53, t2 lies
// strictly between the midpoints around s2 and RN53(t2) = s2. A power of
// two, zero or a subnormal s2 never passes (|s2| > m fails, or
// m 2^-53 < eta).
//
// The inputs are limited so that every step above is exact where it must
// be and nothing overflows: 2^-400 <= |x| <= 2^500 (then x*x is a multiple
// of 2^-904 and lo is exact), |c| <= 2^500. Lanes outside the limits, or a
// NaN, are computed on a stand-in value (1 with c = 0) and left alone, so
// that the arithmetic raises no flag beyond inexact and underflow.
//
// Built with -mavx2 -mfma -ffp-contract=off; used only where
// SquareStepsCertifiable says so.
#include "draw/orbit_square.h"

#if defined(__x86_64__) && defined(QUIRNEL_FLOAT_AVX2)

#include <immintrin.h>

#include "draw/x87_mode.h"

namespace {

constexpr long long kSignBit = static_cast<long long>(0x8000000000000000u);
constexpr long long kExponentBits = 0x7FF0000000000000; // also infinity

// a + b = s + e exactly.
inline void TwoSum(__m256d a, __m256d b, __m256d &s, __m256d &e) {
  s = _mm256_add_pd(a, b);
  const __m256d bb = _mm256_sub_pd(s, a);
  e = _mm256_add_pd(_mm256_sub_pd(a, _mm256_sub_pd(s, bb)), _mm256_sub_pd(b, bb));
}

inline __m256d Abs(__m256d v) {
  return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v);
}

// One step of four lanes: the proven results, x0 in the other lanes, whose
// bits are clear in proven.
inline __m256d Step4(__m256d x0, __m256d c0, __m256d &proven) {
  const __m256d ax0 = Abs(x0);
  const __m256d usable =
      _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(ax0, _mm256_set1_pd(0x1p-400), _CMP_GE_OQ),
                                  _mm256_cmp_pd(ax0, _mm256_set1_pd(0x1p500), _CMP_LE_OQ)),
                    _mm256_cmp_pd(Abs(c0), _mm256_set1_pd(0x1p500), _CMP_LE_OQ));
  const __m256d x = _mm256_blendv_pd(_mm256_set1_pd(1.0), x0, usable);
  const __m256d c = _mm256_and_pd(c0, usable);

  const __m256d hi = _mm256_mul_pd(x, x);
  const __m256d lo = _mm256_fmsub_pd(x, x, hi);
  __m256d s, t, s2, w2;
  TwoSum(hi, c, s, t);
  const __m256d w = _mm256_add_pd(t, lo);
  TwoSum(s, w, s2, w2);

  const __m256d as2 = Abs(s2);
  const __m256d m = _mm256_and_pd(as2, _mm256_castsi256_pd(_mm256_set1_epi64x(kExponentBits)));
  const __m256d eta = _mm256_add_pd(
      _mm256_mul_pd(_mm256_add_pd(hi, as2), _mm256_set1_pd(0x1.8p-64)), _mm256_set1_pd(0x1p-1000));
  proven = _mm256_and_pd(_mm256_and_pd(usable, _mm256_cmp_pd(as2, m, _CMP_GT_OQ)),
                         _mm256_cmp_pd(_mm256_add_pd(Abs(w2), eta),
                                       _mm256_mul_pd(m, _mm256_set1_pd(0x1p-53)), _CMP_LT_OQ));
  return _mm256_blendv_pd(x0, s2, proven);
}

// The rows of a window in registers: the row of a point as RowMap::Fast
// computes it (a product, with the division of RowMap::Exact only near a
// row's edge), for points where the table says the formula cannot
// overflow; the others take the table.
struct Rows {
  Rows(const RowMap &rowMap, const DoubleRows::Lookup &lookup)
      : map(rowMap), table(lookup), multiplies(rowMap.Multiplies()),
        safe(_mm256_set1_epi64x(static_cast<long long>(lookup.SafeBits()))),
        rows(_mm256_set1_pd(rowMap.Rows())), upper(_mm256_set1_pd(rowMap.Rows() + 0.5)),
        yHigh(_mm256_set1_pd(rowMap.YHigh())), inverse(_mm256_set1_pd(rowMap.Inverse())),
        spill(_mm_set1_epi32(rowMap.Rows())) {}
  const RowMap &map;
  const DoubleRows::Lookup &table;
  bool multiplies;
  __m256i safe;
  __m256d rows, upper, yHigh, inverse;
  __m128i spill;
};

// Marks the points of four lanes: hit[i][slot of y_i] = 1, the slot being
// the row of the point or, outside the window, the row count.
inline void Plot4(__m256d y, const Rows &r, int32_t *const *hit) {
  const __m256i bits = _mm256_castpd_si256(y);
  const __m256i magnitude = _mm256_andnot_si256(_mm256_set1_epi64x(kSignBit), bits);
  const __m256i far = _mm256_cmpgt_epi64(magnitude, r.safe);
  if (!r.multiplies || !_mm256_testz_si256(far, far)) {
    alignas(32) double v[4];
    _mm256_store_pd(v, y);
    for (int i = 0; i < 4; ++i)
      hit[i][r.table.Slot(v[i])] = 1;
    return;
  }
  const __m256d t = _mm256_mul_pd(_mm256_mul_pd(r.rows, _mm256_sub_pd(r.yHigh, y)), r.inverse);
  const __m256d inside = _mm256_and_pd(_mm256_cmp_pd(t, _mm256_set1_pd(-1.5), _CMP_GT_OQ),
                                       _mm256_cmp_pd(t, r.upper, _CMP_LT_OQ));
  const __m256d whole = _mm256_round_pd(t, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
  const __m256d d = Abs(_mm256_sub_pd(t, whole));
  const __m256d nearEdge =
      _mm256_or_pd(_mm256_cmp_pd(d, _mm256_set1_pd(1 - RowMap::kNearEdge), _CMP_GT_OQ),
                   _mm256_and_pd(_mm256_cmp_pd(d, _mm256_set1_pd(RowMap::kNearEdge), _CMP_LT_OQ),
                                 _mm256_cmp_pd(whole, _mm256_setzero_pd(), _CMP_NEQ_UQ)));
  if (!_mm256_testz_pd(_mm256_and_pd(inside, nearEdge), _mm256_and_pd(inside, nearEdge))) {
    alignas(32) double v[4];
    _mm256_store_pd(v, y);
    for (int i = 0; i < 4; ++i) {
      const int row = r.map.Fast(v[i]);
      hit[i][row < 0 ? r.map.Rows() : row] = 1;
    }
    return;
  }
  const __m256d onRow =
      _mm256_and_pd(inside, _mm256_and_pd(_mm256_cmp_pd(whole, _mm256_setzero_pd(), _CMP_GE_OQ),
                                          _mm256_cmp_pd(whole, r.rows, _CMP_LT_OQ)));
  const __m128i slot = _mm256_cvttpd_epi32(_mm256_blendv_pd(r.rows, whole, onRow));
  hit[0][_mm_cvtsi128_si32(slot)] = 1;
  hit[1][_mm_extract_epi32(slot, 1)] = 1;
  hit[2][_mm_extract_epi32(slot, 2)] = 1;
  hit[3][_mm_extract_epi32(slot, 3)] = 1;
}

// The lanes of four whose |y| lies beyond the boundary, as bits 0..3.
inline unsigned Escaped4(__m256d y, __m256i beyond) {
  const __m256i magnitude =
      _mm256_andnot_si256(_mm256_set1_epi64x(kSignBit), _mm256_castpd_si256(y));
  const __m256i escaped =
      _mm256_andnot_si256(_mm256_cmpgt_epi64(magnitude, _mm256_set1_epi64x(kExponentBits)),
                          _mm256_cmpgt_epi64(magnitude, beyond));
  return static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(escaped)));
}

} // namespace

bool SquareStepsCertifiable() {
  static const bool cpu = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  // Rounding control, flush to zero and denormals as zero all off.
  return cpu && (_mm_getcsr() & 0xE040u) == 0 && X87InDefaultMode();
}

uint32_t SquareStepsCertified(double *x, const double *c) {
  static_assert(kSquareLanes == 8);
  __m256d provenA, provenB;
  _mm256_storeu_pd(x, Step4(_mm256_loadu_pd(x), _mm256_loadu_pd(c), provenA));
  _mm256_storeu_pd(x + 4, Step4(_mm256_loadu_pd(x + 4), _mm256_loadu_pd(c + 4), provenB));
  const unsigned proven = static_cast<unsigned>(_mm256_movemask_pd(provenA)) |
                          static_cast<unsigned>(_mm256_movemask_pd(provenB)) << 4;
  return ~proven & 0xFFu;
}

SquareRun SquareStepsRun(double *x, const double *c, int32_t count, bool plot, const RowMap &map,
                         const DoubleRows::Lookup &table, int32_t *const *hit, uint32_t alive,
                         uint64_t beyondBits) {
  static_assert(kSquareLanes == 8);
  const Rows rows(map, table);
  // Every number escapes below a boundary of 0 (beyondBits all ones).
  const __m256i beyond =
      _mm256_set1_epi64x(beyondBits == ~uint64_t{0} ? -1 : static_cast<long long>(beyondBits));
  const __m256d ca = _mm256_loadu_pd(c), cb = _mm256_loadu_pd(c + 4);
  __m256d xa = _mm256_loadu_pd(x), xb = _mm256_loadu_pd(x + 4);
  int32_t steps = 0;
  uint32_t escaped = 0;
  do {
    if (plot) {
      Plot4(xa, rows, hit);
      Plot4(xb, rows, hit + 4);
    }
    __m256d provenA, provenB;
    xa = Step4(xa, ca, provenA);
    xb = Step4(xb, cb, provenB);
    const unsigned proven = static_cast<unsigned>(_mm256_movemask_pd(provenA)) |
                            static_cast<unsigned>(_mm256_movemask_pd(provenB)) << 4;
    if (const uint32_t left = ~proven & alive; left != 0) {
      _mm256_storeu_pd(x, xa);
      _mm256_storeu_pd(x + 4, xb);
      for (uint32_t l = left; l != 0; l &= l - 1)
        X87SquareStep(x[__builtin_ctz(l)], c[__builtin_ctz(l)]);
      xa = _mm256_loadu_pd(x);
      xb = _mm256_loadu_pd(x + 4);
    }
    escaped = (Escaped4(xa, beyond) | Escaped4(xb, beyond) << 4) & alive;
    ++steps;
  } while (escaped == 0 && steps < count);
  _mm256_storeu_pd(x, xa);
  _mm256_storeu_pd(x + 4, xb);
  return {steps, escaped};
}

#elif defined(__wasm__)

bool SquareStepsCertifiable() {
  return true;
}

uint32_t SquareStepsCertified(double *, const double *) {
  return (uint32_t{1} << kSquareLanes) - 1; // the steps come from SquarePairsRun
}

SquareRun SquareStepsRun(double *x, const double *c, int32_t count, bool plot, const RowMap &map,
                         const DoubleRows::Lookup &table, int32_t *const *hit, uint32_t alive,
                         uint64_t beyondBits) {
  return SquarePairsRun(x, c, count, plot, map, table, hit, alive, beyondBits);
}

#else

bool SquareStepsCertifiable() {
  return false;
}

uint32_t SquareStepsCertified(double *, const double *) {
  return (uint32_t{1} << kSquareLanes) - 1;
}

SquareRun SquareStepsRun(double *, const double *, int32_t, bool, const RowMap &,
                         const DoubleRows::Lookup &, int32_t *const *, uint32_t, uint64_t) {
  return {0, 0}; // never called: SquareStepsCertifiable() is false
}

#endif
