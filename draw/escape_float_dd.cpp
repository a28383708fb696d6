// The certified double-double pass of the floating-point pictures on the
// desktop. It computes, lane for lane, what the page's double-double pass
// computes (draw/escape_float_wasm.cpp; the bound, under rounding to nearest,
// in draw/escape_float_bound.md): the same roundings of the centre, radius
// and tests, with the exact error of a product from a fused multiply-add
// instead of Dekker's split (both exact), four lanes to a vector and two
// vectors in step to hide the latency of a step.
//
// Built with -mavx2 -mfma -ffp-contract=off; runs under rounding to nearest
// (set here) and only where the processor has AVX2 and FMA.
#include "draw/escape_float_dd.h"

#if defined(__x86_64__) && defined(QUIRNEL_FLOAT_AVX2)

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "draw/escape_float_dd_terms.h"
#include "draw/x87_mode.h"

namespace {

// The factors of the bound (the page's, see escape_float_bound.md): a
// nonnegative expression of at most seven and a half roundings to nearest
// on every path, times up, is at least its exact value; times down, a value
// rounded once is at most its exact value.
struct DdTerms {
  double up;        // 1 + 2^-49
  double sUp;       // 1 + 2^-50
  double twoUp;     // 2 (1 + 2^-50)
  double down;      // 1 - 2^-50
  double sigma;     // the x87's and the centre's rounding relative to |w|^2: 6.0625 2^-64
  double cCoef;     // the same relative to |cx| + |cy|: 1.004 2^-64
  double highsUp;   // 1 + 2^-48: s from the high parts (|lo| <= 2^-53 |hi|)
  double highsLow;  // 1 - 2^-48: |w|^2 from below
  double tiny;      // 2^-1000, underflow
  double stepFloor; // 2^-360, what products that underflow lose in a step
  double rootBelow; // 1 - 2^-47: sqrt(g) from below
};

constexpr DdTerms kCertified{1 + 0x1p-49, 1 + 0x1p-50, 2 + 0x1p-49, 1 - 0x1p-50,
                             kDdSigma,    kDdCCoef,    kHighsUp,    kHighsLow,
                             0x1p-1000,   kStepFloor,  1 - 0x1p-47};
constexpr DdTerms kWithoutRounding{1, 1, 2, 1, 0, 0, 1, 1, 0, 0, 1};

// MXCSR for the pass: all exceptions masked, rounding to nearest, no flush
// to zero.
constexpr unsigned kNearestCsr = 0x1F80;

// Checkpoint discs as in the page's pass: every lane gets one at the start
// of each period of the steps run and follows it for kDiscWindow steps; a
// period is kDiscPeriod steps, doubled up to kLongestDiscPeriod after a
// window in which no lane was found inside, short again once one was.
constexpr int32_t kDiscPeriod = 64;
constexpr int32_t kLongestDiscPeriod = 1024;
constexpr int32_t kDiscWindow = 16;
constexpr double kMinCheckpointRadius = 1e-5;

constexpr int kVectors = 2;
constexpr int kLanes = 4 * kVectors;
constexpr unsigned kAllLanes = (1u << kLanes) - 1;

inline void RoundingBarrier(const void *p) {
  asm volatile("" : : "r"(p) : "memory");
}

void SplitExtended(long double v, double &hi, double &lo) {
  hi = static_cast<double>(v);
  lo = static_cast<double>(v - hi); // exact: v - hi has at most 12 bits
}

struct PixelStart {
  double zx, zy, zlx, zly;
  double cx, cy, clx, cly;
  int column;
};

// A double-double hi + lo of four lanes.
struct Dd4 {
  __m256d hi, lo;
};

inline __m256d Abs(__m256d v) {
  return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v);
}

// a + b and a - b on the multiply-add units (the same roundings as an
// addition): the additions outnumber the multiplications two to one, and
// each kind has its own two units.
inline __m256d AddM(__m256d a, __m256d b) {
  return _mm256_fmadd_pd(a, _mm256_set1_pd(1), b);
}
inline __m256d SubM(__m256d a, __m256d b) {
  return _mm256_fmsub_pd(a, _mm256_set1_pd(1), b);
}

// TwoSum: s + e = a + b exactly.
inline void TwoSum(__m256d a, __m256d b, __m256d &s, __m256d &e) {
  s = _mm256_add_pd(a, b);
  const __m256d bb = SubM(s, a);
  e = _mm256_add_pd(_mm256_sub_pd(a, _mm256_sub_pd(s, bb)), SubM(b, bb));
}

// Per-lane state between runs of the inner loop.
struct alignas(32) LaneState {
  double ph[kLanes], pl[kLanes], qh[kLanes], ql[kLanes];         // the centre w
  double cxh[kLanes], cxl[kLanes], cyh[kLanes], cyl[kLanes];     // c, exact
  double e[kLanes], r[kLanes], k0[kLanes], rho[kLanes];          // radii, c's term
  double cpxh[kLanes], cpxl[kLanes], cpyh[kLanes], cpyl[kLanes]; // the checkpoint's centre
  int32_t k[kLanes];                                             // steps done
  int pixel[kLanes];                                             // -1 parked
};

class Pass {
public:
  Pass(const PixelStart *starts, int count, int32_t n, double g, const DdTerms &t, int32_t *out)
      : starts_(starts), count_(count), n_(n), g_(g), rootG_(std::sqrt(g) * t.rootBelow), t_(t),
        out_(out) {}

  void Run() {
    for (int l = 0; l < kLanes; ++l)
      Load(l);
    int32_t phase = 0, period = kDiscPeriod;
    bool windowOpen = false, found = false;
    while (active_ > 0) {
      int32_t steps = phase < kDiscWindow ? kDiscWindow - phase : period - phase;
      for (int l = 0; l < kLanes; ++l)
        if (st_.pixel[l] >= 0)
          steps = std::min(steps, n_ - st_.k[l]);
      if (phase == 0) {
        for (int l = 0; l < kLanes; ++l) {
          st_.cpxh[l] = st_.ph[l];
          st_.cpxl[l] = st_.pl[l];
          st_.cpyh[l] = st_.qh[l];
          st_.cpyl[l] = st_.ql[l];
          st_.rho[l] = std::max(st_.e[l] * 4, kMinCheckpointRadius);
          st_.r[l] = st_.rho[l];
        }
        windowOpen = true;
        found = false;
      }
      unsigned stay = kAllLanes, inside = 0;
      const int32_t done = phase < kDiscWindow ? Steps<true>(steps, stay, inside)
                                               : Steps<false>(steps, stay, inside);
      phase += done;
      for (int l = 0; l < kLanes; ++l) {
        st_.k[l] += done;
        if (st_.pixel[l] < 0)
          continue;
        const unsigned bit = 1u << l;
        found |= (inside & bit) != 0;
        if (!(stay & bit))
          Finish(l, Escape(l));
        else if (st_.k[l] >= n_ || (inside & bit))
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
  template <bool kDiscs> int32_t Steps(int32_t steps, unsigned &stay, unsigned &inside);

  void Load(int l) {
    st_.pixel[l] = -1;
    st_.k[l] = 0;
    PixelStart ps{};
    double k0 = 0;
    if (next_ < count_) {
      ps = starts_[next_];
      st_.pixel[l] = next_++;
      // z0 and c are exact.
      k0 = ((std::fabs(ps.cx) + std::fabs(ps.cy)) * t_.cCoef + t_.stepFloor) * t_.up;
      ++active_;
    }
    st_.ph[l] = ps.zx;
    st_.qh[l] = ps.zy;
    st_.pl[l] = ps.zlx;
    st_.ql[l] = ps.zly;
    st_.cxh[l] = ps.cx;
    st_.cyh[l] = ps.cy;
    st_.cxl[l] = ps.clx;
    st_.cyl[l] = ps.cly;
    st_.e[l] = st_.pixel[l] >= 0 ? t_.tiny : 0;
    st_.k0[l] = k0;
    st_.r[l] = 0;
    st_.rho[l] = -1;
    st_.cpxh[l] = st_.cpxl[l] = st_.cpyh[l] = st_.cpyl[l] = 0;
  }

  void Finish(int l, int32_t index) {
    out_[starts_[st_.pixel[l]].column] = index;
    --active_;
    Load(l);
  }

  // The lane may escape at its step k: certainly escaped when
  // |w|^2 (1 - 2^-48) - e (2|w| + e) > g, else undecided.
  int32_t Escape(int l) const {
    const double p = st_.ph[l], q = st_.qh[l], e = st_.e[l];
    const double sum = p * p + q * q;
    const double s = sum * t_.highsUp + t_.tiny;
    const double pe = e * (std::sqrt(s) * t_.twoUp + e) * t_.up;
    return sum * t_.highsLow - pe > g_ ? st_.k[l] : kFloatUndecided;
  }

  const PixelStart *starts_;
  int count_;
  int32_t n_;
  double g_, rootG_;
  const DdTerms &t_;
  int32_t *out_;
  LaneState st_;
  int next_ = 0;
  int active_ = 0;
};

// Up to `steps` steps of all lanes; fewer when a lane may escape (its stay
// bit clear) or, with kDiscs, lies certainly inside its checkpoint disc.
template <bool kDiscs> int32_t Pass::Steps(int32_t steps, unsigned &stay, unsigned &inside) {
  const __m256d g = _mm256_set1_pd(g_), rootG = _mm256_set1_pd(rootG_);
  const __m256d up = _mm256_set1_pd(t_.up), sigma = _mm256_set1_pd(t_.sigma);
  const __m256d highsUp = _mm256_set1_pd(t_.highsUp), down = _mm256_set1_pd(t_.down);
  const __m256d sUp = _mm256_set1_pd(t_.sUp), tiny = _mm256_set1_pd(t_.tiny);
  const __m256d inf = _mm256_set1_pd(INFINITY);
  const __m256d smallest = _mm256_set1_pd(0x1p-900);
  unsigned activeBits = 0;
  for (int l = 0; l < kLanes; ++l)
    activeBits |= st_.pixel[l] >= 0 ? 1u << l : 0;
  Dd4 p[kVectors], q[kVectors], cx[kVectors], cy[kVectors], cpx[kVectors], cpy[kVectors];
  __m256d e[kVectors], r[kVectors], k0[kVectors], rho[kVectors];
  for (int v = 0; v < kVectors; ++v) {
    const int o = 4 * v;
    p[v] = {_mm256_load_pd(st_.ph + o), _mm256_load_pd(st_.pl + o)};
    q[v] = {_mm256_load_pd(st_.qh + o), _mm256_load_pd(st_.ql + o)};
    cx[v] = {_mm256_load_pd(st_.cxh + o), _mm256_load_pd(st_.cxl + o)};
    cy[v] = {_mm256_load_pd(st_.cyh + o), _mm256_load_pd(st_.cyl + o)};
    cpx[v] = {_mm256_load_pd(st_.cpxh + o), _mm256_load_pd(st_.cpxl + o)};
    cpy[v] = {_mm256_load_pd(st_.cpyh + o), _mm256_load_pd(st_.cpyl + o)};
    e[v] = _mm256_load_pd(st_.e + o);
    r[v] = _mm256_load_pd(st_.r + o);
    k0[v] = _mm256_load_pd(st_.k0 + o);
    rho[v] = _mm256_load_pd(st_.rho + o);
  }
  int32_t done = 0;
  while (done < steps) {
    __m256d pp[kVectors], qq[kVectors], s[kVectors], root[kVectors], rootE[kVectors];
    unsigned stayBits = 0;
    for (int v = 0; v < kVectors; ++v) {
      // s >= |w|^2 (1 - 2^-53)^2 - 2^-1074 from the high parts, as in the
      // page's pass; the x87's |z|^2 stays below g while root + e <= rootG.
      pp[v] = _mm256_mul_pd(p[v].hi, p[v].hi);
      qq[v] = _mm256_mul_pd(q[v].hi, q[v].hi);
      s[v] = _mm256_mul_pd(_mm256_add_pd(pp[v], qq[v]), highsUp);
      root[v] = _mm256_sqrt_pd(s[v]);
      rootE[v] = _mm256_add_pd(root[v], e[v]);
      stayBits |=
          static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(rootE[v], rootG, _CMP_LE_OQ)))
          << (4 * v);
    }
    if (stayBits != kAllLanes) {
      stay = stayBits;
      break;
    }
    for (int v = 0; v < kVectors; ++v) {
      const __m256d base = _mm256_add_pd(_mm256_mul_pd(s[v], sigma), k0[v]);
      if constexpr (kDiscs) {
        const __m256d rr =
            _mm256_mul_pd(r[v], _mm256_add_pd(r[v], _mm256_add_pd(root[v], root[v])));
        const __m256d rInside =
            _mm256_cmp_pd(_mm256_mul_pd(_mm256_add_pd(s[v], rr), up), g, _CMP_LE_OQ);
        r[v] = _mm256_blendv_pd(inf, _mm256_mul_pd(_mm256_add_pd(rr, base), up), rInside);
      }
      e[v] = _mm256_mul_pd(
          _mm256_add_pd(_mm256_mul_pd(e[v], _mm256_add_pd(rootE[v], root[v])), base), up);
      // The next centre, exact up to a few roundings of its low parts
      // (draw/escape_float_bound.md): the real part's high terms
      // ph^2 - qh^2 + cxh exactly as x + ex by two TwoSums and the products'
      // exact errors, the terms of the low parts added to ex, then
      // normalised by TwoSum; the imaginary part likewise.
      const __m256d ph2 = _mm256_add_pd(p[v].hi, p[v].hi);
      const __m256d e1 = _mm256_fmsub_pd(p[v].hi, p[v].hi, pp[v]);
      const __m256d e2 = _mm256_fmsub_pd(q[v].hi, q[v].hi, qq[v]);
      const __m256d t1 = _mm256_fmadd_pd(ph2, p[v].lo, e1);
      const __m256d t2 = _mm256_fmadd_pd(_mm256_add_pd(q[v].hi, q[v].hi), q[v].lo, e2);
      __m256d u, eu, x, ex;
      TwoSum(pp[v], _mm256_xor_pd(qq[v], _mm256_set1_pd(-0.0)), u, eu);
      TwoSum(u, cx[v].hi, x, ex);
      const __m256d xLow = AddM(AddM(AddM(_mm256_sub_pd(t1, t2), cx[v].lo), eu), ex);
      const __m256d pq = _mm256_mul_pd(ph2, q[v].hi);
      const __m256d e3 = _mm256_fmsub_pd(ph2, q[v].hi, pq);
      const __m256d t4 = _mm256_fmadd_pd(_mm256_add_pd(p[v].lo, p[v].lo), q[v].hi,
                                         _mm256_fmadd_pd(ph2, q[v].lo, e3));
      __m256d y, ey;
      TwoSum(pq, cy[v].hi, y, ey);
      const __m256d yLow = AddM(AddM(t4, cy[v].lo), ey);
      TwoSum(x, xLow, p[v].hi, p[v].lo);
      TwoSum(y, yLow, q[v].hi, q[v].lo);
    }
    ++done;
    if constexpr (kDiscs) {
      unsigned in = 0;
      for (int v = 0; v < kVectors; ++v) {
        // The disc (w, r) lies inside the checkpoint disc: |w - cp| <= rho - r.
        const __m256d room = _mm256_mul_pd(_mm256_sub_pd(rho[v], r[v]), down);
        const __m256d room2 = _mm256_mul_pd(_mm256_mul_pd(room, room), down);
        __m256d dx = _mm256_add_pd(Abs(_mm256_sub_pd(p[v].hi, cpx[v].hi)),
                                   Abs(_mm256_sub_pd(p[v].lo, cpx[v].lo)));
        __m256d dy = _mm256_add_pd(Abs(_mm256_sub_pd(q[v].hi, cpy[v].hi)),
                                   Abs(_mm256_sub_pd(q[v].lo, cpy[v].lo)));
        dx = _mm256_mul_pd(dx, sUp);
        dy = _mm256_mul_pd(dy, sUp);
        const __m256d dd = _mm256_mul_pd(
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)), tiny), up);
        const __m256d ok = _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(rho[v], r[v], _CMP_GT_OQ),
                                                       _mm256_cmp_pd(room2, smallest, _CMP_GE_OQ)),
                                         _mm256_cmp_pd(dd, room2, _CMP_LE_OQ));
        in |= static_cast<unsigned>(_mm256_movemask_pd(ok)) << (4 * v);
      }
      in &= activeBits;
      if (in != 0) {
        inside = in;
        break;
      }
    }
  }
  for (int v = 0; v < kVectors; ++v) {
    const int o = 4 * v;
    _mm256_store_pd(st_.ph + o, p[v].hi);
    _mm256_store_pd(st_.pl + o, p[v].lo);
    _mm256_store_pd(st_.qh + o, q[v].hi);
    _mm256_store_pd(st_.ql + o, q[v].lo);
    _mm256_store_pd(st_.e + o, e[v]);
    _mm256_store_pd(st_.r + o, r[v]);
  }
  return done;
}

} // namespace

bool FloatDdRow(const FloatSetup &s, int j, int first, int count, int32_t *out, bool onlyUndecided,
                FloatBound bound) {
  if (!FloatCertifiedAvailable() || !FloatCertifiedSound(s) || !X87InDefaultMode())
    return false;
  if (count <= 0)
    return true;
  std::unique_ptr<PixelStart[]> starts(new (std::nothrow) PixelStart[count]);
  if (!starts)
    return false;
  int pending = 0;
  const bool julia = s.setType != 1;
  for (int c = 0; c < count; ++c) {
    if (onlyUndecided && out[c] != kFloatUndecided)
      continue;
    long double x, y;
    FloatPixelPoint(s.window, first + c, j, x, y);
    if ((!julia && FloatInteriorShortcut(s, x, y)) || s.iterations <= 0) {
      out[c] = s.iterations;
      continue;
    }
    PixelStart &ps = starts[pending++];
    SplitExtended(julia ? x : s.start1, ps.zx, ps.zlx);
    SplitExtended(julia ? y : s.start2, ps.zy, ps.zly);
    SplitExtended(julia ? s.start1 : x, ps.cx, ps.clx);
    SplitExtended(julia ? s.start2 : y, ps.cy, ps.cly);
    ps.column = c;
  }
  if (pending == 0)
    return true;
  std::unique_ptr<Pass> pass(
      new (std::nothrow) Pass(starts.get(), pending, s.iterations, s.boundary2,
                              bound == FloatBound::Certified ? kCertified : kWithoutRounding, out));
  if (!pass)
    return false;
  // The caller's MXCSR, with its flags, comes back afterwards.
  const unsigned saved = _mm_getcsr();
  RoundingBarrier(pass.get());
  _mm_setcsr(kNearestCsr);
  RoundingBarrier(pass.get());
  pass->Run();
  RoundingBarrier(pass.get());
  _mm_setcsr(saved);
  RoundingBarrier(pass.get());
  return true;
}

#else

bool FloatDdRow(const FloatSetup &, int, int, int, int32_t *, bool, FloatBound) {
  return false;
}
#endif
