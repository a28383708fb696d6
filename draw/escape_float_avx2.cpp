// The certified double kernel of the floating-point Julia and Mandelbrot
// pictures: eight orbits at a time in double precision (two vectors in
// step), each with a radius that provably bounds its distance from the orbit
// of the extended-precision loop, so that every index it gives is that
// loop's index. The radii and |w| are single precision rounded upwards (one
// vector for all eight orbits) wherever g leaves room for float's range.
// The bound and why it holds: draw/escape_float_bound.md.
//
// Built with -mavx2 -mfma -frounding-math -ffp-contract=off; called only
// when the processor has AVX2 and FMA.
#if defined(__x86_64__) && defined(QUIRNEL_FLOAT_AVX2)

#include <immintrin.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "draw/escape_kernels.h"
#include "draw/x87_mode.h"

namespace {

// A pixel's start values, each split from extended precision into a double
// and the exact remainder: z0 = (zx + zlx) + i(zy + zly), c likewise.
struct PixelStart {
  double zx, zy, zlx, zly;
  double cx, cy, clx, cly;
  int column;
};

// The terms of the bound (draw/escape_float_bound.md).
struct BoundTerms {
  double onePlus;    // 1 + 2^-52
  double twoOnePlus; // 2 (1 + 2^-52)
  double oneMinus;   // 1 - 2^-52, for the escape test's threshold
  double sCoef;      // 2^-50 (1 + 2^-8), the rounding of a step relative to |w|^2
  double cCoef;      // the same relative to |c|
  double lowCoef;    // -(1 - 2^-50), the lower bound of |z|^2 from s
  double tiny;       // 2^-1000, underflow
  bool startTerms;   // the remainders of z0 and c count
};

constexpr BoundTerms kCertified{1 + 0x1p-52, 2 + 0x1p-51,    1 - 0x1p-52, 0x1.01p-50,
                                0x1.01p-50,  -(1 - 0x1p-50), 0x1p-1000,   true};
constexpr BoundTerms kWithoutRounding{1, 2, 1, 0, 0, -1, 0, false};

// MXCSR for the kernel: all exceptions masked, rounding up, no flush to zero.
constexpr unsigned kRoundUpCsr = 0x5F80;

// Checkpoint discs: the first at step 16, then each 1.25 times as far from the
// pixel's start (a cycle is found soon after its orbit settles); a disc's
// radius is at least this.
constexpr double kFirstCheckpoint = 16;
constexpr double kMinCheckpointRadius = 1e-5;
// Steps between two looks at the checkpoint discs.
constexpr int kCheckpointEvery = 16;

// Two vectors of orbits in step: the radii of all eight fit one vector of
// floats, whose root costs about a quarter of the two double roots.
constexpr int kVectors = 2;
constexpr int kLanes = 4 * kVectors;
constexpr unsigned kAllLanes = (1u << kLanes) - 1;

// Up to this g, |w|^2 (at most about 4g before an orbit leaves) and the
// radii that matter stay inside float's range: the radii are floats.
constexpr double kFloatRadiiMaxG = 1e30;

// Values must not move across a change of rounding mode: everything the
// kernel uses is read from memory after this barrier.
inline void RoundingBarrier(const void *p) {
  asm volatile("" : : "r"(p) : "memory");
}

void SplitExtended(long double v, double &hi, double &lo) {
  hi = static_cast<double>(v);
  lo = static_cast<double>(v - hi); // exact: v - hi has at most 12 bits
}

// The float nearest v from above, and from below, in any rounding mode.
float FloatUp(double v) {
  float f = static_cast<float>(v);
  return static_cast<double>(f) < v ? std::nextafter(f, INFINITY) : f;
}
float FloatDown(double v) {
  float f = static_cast<float>(v);
  return static_cast<double>(f) > v ? std::nextafter(f, -INFINITY) : f;
}

// The eight lanes' radii and |w| bounds in single precision, one vector.
// Every operation runs under rounding up, like the double ones.
struct FloatRadii {
  using Scalar = float;
  using Wide = __m256;
  // Start radii and added terms are at least this: no subnormal floats.
  static constexpr double kFloor = 0x1p-120;
  static Scalar Up(double v) { return FloatUp(v); }
  static Scalar Down(double v) { return FloatDown(v); }
  static Wide Set(Scalar v) { return _mm256_set1_ps(v); }
  static Wide Load(const Scalar *a) { return _mm256_load_ps(a); }
  static void Store(Scalar *a, Wide v) { _mm256_store_ps(a, v); }
  static Wide Add(Wide a, Wide b) { return _mm256_add_ps(a, b); }
  static Wide Mul(Wide a, Wide b) { return _mm256_mul_ps(a, b); }
  static Wide Fma(Wide a, Wide b, Wide c) { return _mm256_fmadd_ps(a, b, c); }
  static Wide Le(Wide a, Wide b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
  static Wide AndNot(Wide a, Wide b) { return _mm256_andnot_ps(a, b); } // b and not a
  static Wide Blend(Wide no, Wide yes, Wide mask) { return _mm256_blendv_ps(no, yes, mask); }
  static unsigned Mask(Wide m) { return static_cast<unsigned>(_mm256_movemask_ps(m)); }
  static Wide Root(Wide s) { return _mm256_sqrt_ps(s); }
  // Both vectors' values rounded up to floats.
  static Wide FromHalves(__m256d lo, __m256d hi) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(lo)), _mm256_cvtpd_ps(hi),
                                1);
  }
  // The radii of vector v, exactly.
  static __m256d Half(Wide w, int v) {
    return _mm256_cvtps_pd(v == 0 ? _mm256_castps256_ps128(w) : _mm256_extractf128_ps(w, 1));
  }
  // The float at least x.
  static __m256d RoundUp(__m256d x) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(x)); }
};

// The same in double precision, two vectors: for g beyond float's range.
struct DoubleRadii {
  using Scalar = double;
  struct Wide {
    __m256d v[2];
  };
  static constexpr double kFloor = 0;
  static Scalar Up(double v) { return v; }
  static Scalar Down(double v) { return v; }
  static Wide Set(Scalar v) { return {{_mm256_set1_pd(v), _mm256_set1_pd(v)}}; }
  static Wide Load(const Scalar *a) { return {{_mm256_load_pd(a), _mm256_load_pd(a + 4)}}; }
  static void Store(Scalar *a, Wide w) {
    _mm256_store_pd(a, w.v[0]);
    _mm256_store_pd(a + 4, w.v[1]);
  }
  static Wide Add(Wide a, Wide b) {
    return {{_mm256_add_pd(a.v[0], b.v[0]), _mm256_add_pd(a.v[1], b.v[1])}};
  }
  static Wide Mul(Wide a, Wide b) {
    return {{_mm256_mul_pd(a.v[0], b.v[0]), _mm256_mul_pd(a.v[1], b.v[1])}};
  }
  static Wide Fma(Wide a, Wide b, Wide c) {
    return {{_mm256_fmadd_pd(a.v[0], b.v[0], c.v[0]), _mm256_fmadd_pd(a.v[1], b.v[1], c.v[1])}};
  }
  static Wide Le(Wide a, Wide b) {
    return {{_mm256_cmp_pd(a.v[0], b.v[0], _CMP_LE_OQ), _mm256_cmp_pd(a.v[1], b.v[1], _CMP_LE_OQ)}};
  }
  static Wide AndNot(Wide a, Wide b) {
    return {{_mm256_andnot_pd(a.v[0], b.v[0]), _mm256_andnot_pd(a.v[1], b.v[1])}};
  }
  static Wide Blend(Wide no, Wide yes, Wide m) {
    return {
        {_mm256_blendv_pd(no.v[0], yes.v[0], m.v[0]), _mm256_blendv_pd(no.v[1], yes.v[1], m.v[1])}};
  }
  static unsigned Mask(Wide m) {
    return static_cast<unsigned>(_mm256_movemask_pd(m.v[0]) | _mm256_movemask_pd(m.v[1]) << 4);
  }
  static Wide Root(Wide s) { return {{_mm256_sqrt_pd(s.v[0]), _mm256_sqrt_pd(s.v[1])}}; }
  static Wide FromHalves(__m256d lo, __m256d hi) { return {{lo, hi}}; }
  static __m256d Half(Wide w, int v) { return w.v[v]; }
  static __m256d RoundUp(__m256d x) { return x; }
};

// Per-lane state, in memory between runs of the inner loop.
template <class R> struct alignas(32) LaneState {
  using Scalar = typename R::Scalar;
  double p[kLanes], q[kLanes];     // the double centre w
  double cx[kLanes], cy[kLanes];   // the double c
  Scalar e[kLanes];                // radius around w that holds z
  Scalar k0[kLanes];               // constant part of a step's added radius
  Scalar r[kLanes];                // radius of the disc following the checkpoint disc
  double cpx[kLanes], cpy[kLanes]; // centre of the checkpoint disc
  double rho[kLanes];              // its radius (-1: none)
  double start[kLanes];            // the kernel's step count when the pixel began
  double next[kLanes];             // step of the next checkpoint
  int pixel[kLanes];               // index into the starts, -1 parked
};

template <class R> struct Kernel {
  const PixelStart *starts;
  int count;
  int32_t *out;
  int32_t n;
  double g;
  BoundTerms terms;
  LaneState<R> st;
  int nextPixel = 0;
  int active = 0;
  double step = 0; // steps of the vectors so far
  double rootLimit = 0;

  // Runs under rounding up: the radii come out as upper bounds.
  void Load(int lane) {
    if (nextPixel < count) {
      const int index = nextPixel++;
      const PixelStart &ps = starts[index];
      st.p[lane] = ps.zx;
      st.q[lane] = ps.zy;
      st.cx[lane] = ps.cx;
      st.cy[lane] = ps.cy;
      if (terms.startTerms) {
        const double e0 = std::fabs(ps.zlx) + std::fabs(ps.zly) + terms.tiny;
        const double dc = (std::fabs(ps.clx) + std::fabs(ps.cly)) * terms.onePlus;
        const double k0 = dc + ((std::fabs(ps.cx) + std::fabs(ps.cy)) * terms.cCoef + terms.tiny);
        st.e[lane] = R::Up(std::fmax(e0, R::kFloor));
        st.k0[lane] = R::Up(std::fmax(k0, R::kFloor));
      } else {
        st.e[lane] = 0;
        st.k0[lane] = 0;
      }
      st.next[lane] = kFirstCheckpoint;
      st.pixel[lane] = index;
      ++active;
    } else {
      // z = 0, c = 0 stays 0: always certainly inside, never a checkpoint.
      st.p[lane] = st.q[lane] = st.cx[lane] = st.cy[lane] = 0;
      st.e[lane] = st.k0[lane] = 0;
      st.next[lane] = INFINITY;
      st.pixel[lane] = -1;
    }
    st.r[lane] = st.e[lane]; // no disc: r is e
    st.cpx[lane] = st.cpy[lane] = 0;
    st.rho[lane] = -1;
    st.start[lane] = st.pixel[lane] < 0 ? INFINITY : step;
  }

  void Finish(int lane, int32_t index) {
    out[starts[st.pixel[lane]].column] = index;
    --active;
    Load(lane);
  }

  // The disc around the checkpoint may escape: r is e again until the next
  // checkpoint. True when z certainly stays at this step.
  bool DropDisc(int lane) {
    st.rho[lane] = -1;
    st.r[lane] = st.e[lane];
    const double p = st.p[lane], q = st.q[lane];
    return std::sqrt(std::fma(p, p, q * q)) + st.e[lane] <= rootLimit;
  }

  // The extended loop's |z|^2 certainly exceeds g.
  bool CertainlyOutside(int lane) const {
    const double p = st.p[lane], q = st.q[lane], e = st.e[lane];
    const double s = std::fma(p, p, q * q);
    const double pe = e * std::fma(std::sqrt(s), 2, e); // >= e (2|w| + e)
    return std::fma(s, terms.lowCoef, pe) < -g;
  }

  // A bound below sqrt(g (1 - 2^-52)): |w| + e at most this means
  // (|w| + e)^2 (1 + 2^-52) <= g.
  double RootLimit() const {
    const double below = -((-g) * terms.oneMinus); // <= g (1 - 2^-52)
    return std::nextafter(std::sqrt(below), 0.0);  // < sqrt(below)
  }

  void Run();
};

template <class R> void Kernel<R>::Run() {
  using Wide = typename R::Wide;
  for (int lane = 0; lane < kLanes; ++lane)
    Load(lane);

  rootLimit = RootLimit();
  // The test in the radii's precision, against a limit at most the double one.
  const Wide limit = R::Set(R::Down(rootLimit));
  const __m256d exactLimit = _mm256_set1_pd(rootLimit);
  const Wide onePlus = R::Set(R::Up(terms.onePlus)), sCoef = R::Set(R::Up(terms.sCoef));
  const Wide twoOnePlus = R::Set(R::Up(terms.twoOnePlus));
  const __m256d four = _mm256_set1_pd(4);
  const double limitN = static_cast<double>(n);
  const __m256d zero = _mm256_setzero_pd();
  const __m256d minRadius = _mm256_set1_pd(kMinCheckpointRadius);
  const __m256d sign = _mm256_set1_pd(-0.0);
  int tick = 0;

  while (active > 0) {
    __m256d p[kVectors], q[kVectors], cx[kVectors], cy[kVectors];
    // The first step at which a lane reaches N.
    double stepAtN = INFINITY;
    for (int lane = 0; lane < kLanes; ++lane)
      stepAtN = st.start[lane] + limitN < stepAtN ? st.start[lane] + limitN : stepAtN;
    for (int v = 0; v < kVectors; ++v) {
      p[v] = _mm256_load_pd(st.p + 4 * v);
      q[v] = _mm256_load_pd(st.q + 4 * v);
      cx[v] = _mm256_load_pd(st.cx + 4 * v);
      cy[v] = _mm256_load_pd(st.cy + 4 * v);
    }
    Wide e = R::Load(st.e), k0 = R::Load(st.k0), r = R::Load(st.r);
    unsigned stay = kAllLanes, inside = 0;
    // Steps until a lane reaches N, counted in an integer register.
    const long budget = stepAtN == INFINITY ? LONG_MAX : static_cast<long>(stepAtN - step);
    long done = 0;
    for (;;) {
      if (done == budget)
        break;
      __m256d s[kVectors];
      for (int v = 0; v < kVectors; ++v)
        s[v] = _mm256_fmadd_pd(p[v], p[v], _mm256_mul_pd(q[v], q[v])); // >= |w|^2
      const Wide sr = R::FromHalves(s[0], s[1]);                       // >= |w|^2
      const Wide h = R::Root(sr);                                      // >= |w|
      // The extended loop's |z| <= |w| + e <= h + r <= L (r >= e), so its
      // |z|^2 (1 + 2^-52) <= g: it does not escape at this step, and
      // neither does the disc that follows a checkpoint disc.
      const Wide rStays = R::Le(R::Add(h, r), limit);
      unsigned stayBits = R::Mask(rStays);
      if (stayBits != kAllLanes) {
        const Wide zStays = R::Le(R::Add(h, e), limit);
        if ((stayBits | R::Mask(zStays)) == kAllLanes) {
          // Only discs may escape: they are dropped (r is e again until the
          // next checkpoint) and every z goes on.
          const Wide drop = R::AndNot(rStays, zStays);
          r = R::Blend(r, e, drop);
          for (unsigned bits = R::Mask(drop); bits != 0; bits &= bits - 1)
            st.rho[__builtin_ctz(bits)] = -1;
        } else {
          // The same test with the double root, which float's may exceed by
          // 2^-23 of |w|.
          stayBits = 0;
          for (int v = 0; v < kVectors; ++v) {
            const __m256d sum = _mm256_add_pd(_mm256_sqrt_pd(s[v]), R::Half(r, v));
            stayBits |= static_cast<unsigned>(
                            _mm256_movemask_pd(_mm256_cmp_pd(sum, exactLimit, _CMP_LE_OQ)))
                        << (4 * v);
          }
          if (stayBits != kAllLanes) {
            stay = stayBits;
            break;
          }
        }
      }
      const Wide nw2 = R::Mul(h, twoOnePlus); // >= 2|w|(1 + 2^-52)
      const Wide base = R::Fma(sr, sCoef, k0);
      // The disc that follows the checkpoint disc, with e's recurrence.
      r = R::Fma(r, R::Fma(r, onePlus, nw2), base);
      // e' >= e (2|w| + e)(1 + 2^-52) + base
      e = R::Fma(e, R::Fma(e, onePlus, nw2), base);
      for (int v = 0; v < kVectors; ++v) {
        // (p - q)(p + q) + cx: the shorter chain of dependencies.
        const __m256d pn =
            _mm256_fmadd_pd(_mm256_sub_pd(p[v], q[v]), _mm256_add_pd(p[v], q[v]), cx[v]);
        q[v] = _mm256_fmadd_pd(_mm256_add_pd(p[v], p[v]), q[v], cy[v]);
        p[v] = pn;
      }
      ++done;
      if (++tick < kCheckpointEvery)
        continue;
      tick = 0;
      __m256d rNew[kVectors];
      for (int v = 0; v < kVectors; ++v) {
        double *cpxp = st.cpx + 4 * v, *cpyp = st.cpy + 4 * v, *rhop = st.rho + 4 * v;
        double *nextp = st.next + 4 * v;
        __m256d cpx = _mm256_load_pd(cpxp), cpy = _mm256_load_pd(cpyp);
        __m256d rho = _mm256_load_pd(rhop), next = _mm256_load_pd(nextp);
        const __m256d rv = R::Half(r, v);
        // The disc (w, r) lies inside the checkpoint disc (cp, rho) when
        // |w - cp| <= rho - r: with a >= r - rho < 0 and dd >= |w - cp|^2,
        // dd - a^2 <= 0 suffices.
        const __m256d a = _mm256_sub_pd(rv, rho);
        const __m256d negSquare = _mm256_mul_pd(a, _mm256_xor_pd(a, sign)); // >= -a^2
        const __m256d dx = _mm256_max_pd(_mm256_sub_pd(p[v], cpx), _mm256_sub_pd(cpx, p[v]));
        const __m256d dy = _mm256_max_pd(_mm256_sub_pd(q[v], cpy), _mm256_sub_pd(cpy, q[v]));
        const __m256d dd = _mm256_fmadd_pd(dx, dx, _mm256_mul_pd(dy, dy));
        const __m256d contained =
            _mm256_and_pd(_mm256_cmp_pd(a, zero, _CMP_LT_OQ),
                          _mm256_cmp_pd(_mm256_add_pd(dd, negSquare), zero, _CMP_LE_OQ));
        inside |= static_cast<unsigned>(_mm256_movemask_pd(contained)) << (4 * v);
        // A new checkpoint disc around w, of radius max(4e, 1e-5) rounded up
        // to the radii's precision.
        const __m256d k = _mm256_sub_pd(_mm256_set1_pd(step + static_cast<double>(done)),
                                        _mm256_load_pd(st.start + 4 * v));
        const __m256d place = _mm256_cmp_pd(k, next, _CMP_GE_OQ);
        const __m256d radius =
            R::RoundUp(_mm256_max_pd(_mm256_mul_pd(R::Half(e, v), four), minRadius));
        _mm256_store_pd(cpxp, _mm256_blendv_pd(cpx, p[v], place));
        _mm256_store_pd(cpyp, _mm256_blendv_pd(cpy, q[v], place));
        _mm256_store_pd(rhop, _mm256_blendv_pd(rho, radius, place));
        _mm256_store_pd(nextp,
                        _mm256_blendv_pd(next, _mm256_mul_pd(next, _mm256_set1_pd(1.25)), place));
        rNew[v] = _mm256_blendv_pd(rv, radius, place);
      }
      r = R::FromHalves(rNew[0], rNew[1]); // exact: both are the radii's values
      if (inside != 0)
        break;
    }
    step += static_cast<double>(done);
    for (int v = 0; v < kVectors; ++v) {
      _mm256_store_pd(st.p + 4 * v, p[v]);
      _mm256_store_pd(st.q + 4 * v, q[v]);
    }
    R::Store(st.e, e);
    R::Store(st.r, r);
    for (int lane = 0; lane < kLanes; ++lane) {
      const unsigned bit = 1u << lane;
      if (st.pixel[lane] < 0)
        continue; // parked lanes never end
      const auto steps = static_cast<int32_t>(step - st.start[lane]);
      if (inside & bit)
        Finish(lane, n); // its orbit stays in the checkpoint disc for ever
      else if (steps == n)
        Finish(lane, n);
      else if (stay & bit)
        continue;
      else if (st.rho[lane] >= 0 && DropDisc(lane))
        continue; // only the disc may escape: the lane goes on without it
      else if (CertainlyOutside(lane))
        Finish(lane, steps);
      else
        Finish(lane, kFloatUndecided); // the bound cannot decide: x87 loop
    }
  }
}

// Runs the kernel with radii R over the pixels, under rounding up.
template <class R>
bool RunKernel(const PixelStart *starts, int count, int32_t *out, const FloatSetup &s,
               FloatBound bound) {
  std::unique_ptr<Kernel<R>> kernel(new (std::nothrow) Kernel<R>);
  if (!kernel)
    return false;
  Kernel<R> &kn = *kernel;
  kn.starts = starts;
  kn.count = count;
  kn.out = out;
  kn.n = s.iterations;
  kn.g = s.boundary2;
  kn.terms = bound == FloatBound::Certified ? kCertified : kWithoutRounding;

  // The caller's MXCSR, with its flags, comes back afterwards: the kernel's
  // own exceptions are nobody's business.
  const unsigned saved = _mm_getcsr();
  RoundingBarrier(&kn);
  _mm_setcsr(kRoundUpCsr);
  RoundingBarrier(&kn);
  kn.Run();
  RoundingBarrier(&kn);
  _mm_setcsr(saved);
  RoundingBarrier(&kn);
  return true;
}

} // namespace

bool FloatCertifiedAvailable() {
  static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return available;
}

bool FloatCertifiedRow(const FloatSetup &s, int j, int first, int count, int32_t *out,
                       FloatBound bound) {
  if (!FloatCertifiedAvailable() || !FloatCertifiedSound(s) || !X87InDefaultMode())
    return false;
  if (count <= 0)
    return true;
  std::unique_ptr<PixelStart[]> starts(new (std::nothrow) PixelStart[count]);
  if (!starts)
    return false;

  // The start values as the extended loop forms them (rounding to nearest).
  int pending = 0;
  for (int c = 0; c < count; ++c) {
    long double x, y;
    FloatPixelPoint(s.window, first + c, j, x, y);
    if (FloatInteriorShortcut(s, x, y)) {
      out[c] = s.iterations;
      continue;
    }
    PixelStart &ps = starts[pending++];
    const bool julia = s.setType != 1;
    SplitExtended(julia ? x : s.start1, ps.zx, ps.zlx);
    SplitExtended(julia ? y : s.start2, ps.zy, ps.zly);
    SplitExtended(julia ? s.start1 : x, ps.cx, ps.clx);
    SplitExtended(julia ? s.start2 : y, ps.cy, ps.cly);
    ps.column = c;
  }
  if (s.iterations <= 0) {
    for (int k = 0; k < pending; ++k)
      out[starts[k].column] = s.iterations;
    return true;
  }

  return s.boundary2 <= kFloatRadiiMaxG
             ? RunKernel<FloatRadii>(starts.get(), pending, out, s, bound)
             : RunKernel<DoubleRadii>(starts.get(), pending, out, s, bound);
}

#endif