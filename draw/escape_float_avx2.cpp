// The certified double kernel of the floating-point Julia and Mandelbrot
// pictures: four orbits at a time in double precision (one vector), each
// with a radius that provably bounds its distance from the orbit of the
// extended-precision loop, so that every index it gives is that loop's index.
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
constexpr int kCheckpointEvery = 8;

// One vector: two in step were slower on Zen 3 (measured; the root's latency
// bounds the step, and two vectors hold fewer steps in flight).
constexpr int kVectors = 1;
constexpr int kLanes = 4 * kVectors;
constexpr unsigned kAllLanes = (1u << kLanes) - 1;

// Values must not move across a change of rounding mode: everything the
// kernel uses is read from memory after this barrier.
inline void RoundingBarrier(const void *p) {
  asm volatile("" : : "r"(p) : "memory");
}

void SplitExtended(long double v, double &hi, double &lo) {
  hi = static_cast<double>(v);
  lo = static_cast<double>(v - hi); // exact: v - hi has at most 12 bits
}

// Per-lane state, in memory between runs of the inner loop.
struct alignas(32) LaneState {
  double p[kLanes], q[kLanes];     // the double centre w
  double cx[kLanes], cy[kLanes];   // the double c
  double e[kLanes];                // radius around w that holds z
  double k0[kLanes];               // constant part of a step's added radius
  double r[kLanes];                // radius of the disc following the checkpoint disc
  double cpx[kLanes], cpy[kLanes]; // centre of the checkpoint disc
  double rho[kLanes];              // its radius (-1: none)
  double start[kLanes];            // the kernel's step count when the pixel began
  double next[kLanes];             // step of the next checkpoint
  int pixel[kLanes];               // index into the starts, -1 parked
};

struct Kernel {
  const PixelStart *starts;
  int count;
  int32_t *out;
  int32_t n;
  double g;
  BoundTerms terms;
  LaneState st;
  int nextPixel = 0;
  int active = 0;
  double step = 0; // steps of the vector so far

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
        st.e[lane] = std::fabs(ps.zlx) + std::fabs(ps.zly) + terms.tiny;
        const double dc = (std::fabs(ps.clx) + std::fabs(ps.cly)) * terms.onePlus;
        st.k0[lane] = dc + ((std::fabs(ps.cx) + std::fabs(ps.cy)) * terms.cCoef + terms.tiny);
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
    st.r[lane] = 0;
    st.cpx[lane] = st.cpy[lane] = 0;
    st.rho[lane] = -1;
    st.start[lane] = st.pixel[lane] < 0 ? INFINITY : step;
  }

  void Finish(int lane, int32_t index) {
    out[starts[st.pixel[lane]].column] = index;
    --active;
    Load(lane);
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

void Kernel::Run() {
  for (int lane = 0; lane < kLanes; ++lane)
    Load(lane);

  const __m256d rootLimit = _mm256_set1_pd(RootLimit());
  const __m256d onePlus = _mm256_set1_pd(terms.onePlus), sCoef = _mm256_set1_pd(terms.sCoef);
  const __m256d twoOnePlus = _mm256_set1_pd(terms.twoOnePlus);
  const __m256d four = _mm256_set1_pd(4);
  const double limit = static_cast<double>(n);
  const __m256d inf = _mm256_set1_pd(INFINITY), zero = _mm256_setzero_pd();
  const __m256d minRadius = _mm256_set1_pd(kMinCheckpointRadius);
  const __m256d sign = _mm256_set1_pd(-0.0);
  int tick = 0;

  while (active > 0) {
    __m256d p[kVectors], q[kVectors], cx[kVectors], cy[kVectors], e[kVectors], k0[kVectors],
        r[kVectors];
    // The first step at which a lane reaches N.
    double stepAtN = INFINITY;
    for (int lane = 0; lane < kLanes; ++lane)
      stepAtN = st.start[lane] + limit < stepAtN ? st.start[lane] + limit : stepAtN;
    for (int v = 0; v < kVectors; ++v) {
      p[v] = _mm256_load_pd(st.p + 4 * v);
      q[v] = _mm256_load_pd(st.q + 4 * v);
      cx[v] = _mm256_load_pd(st.cx + 4 * v);
      cy[v] = _mm256_load_pd(st.cy + 4 * v);
      e[v] = _mm256_load_pd(st.e + 4 * v);
      k0[v] = _mm256_load_pd(st.k0 + 4 * v);
      r[v] = _mm256_load_pd(st.r + 4 * v);
    }
    unsigned stay = kAllLanes, inside = 0;
    // Steps until a lane reaches N, counted in an integer register.
    const long budget = stepAtN == INFINITY ? LONG_MAX : static_cast<long>(stepAtN - step);
    long done = 0;
    for (;;) {
      if (done == budget)
        break;
      __m256d s[kVectors], h[kVectors];
      for (int v = 0; v < kVectors; ++v) {
        s[v] = _mm256_fmadd_pd(p[v], p[v], _mm256_mul_pd(q[v], q[v])); // >= |w|^2
        h[v] = _mm256_sqrt_pd(s[v]);                                   // >= |w|
      }
      unsigned stayBits = 0;
      for (int v = 0; v < kVectors; ++v) {
        // The extended loop's |z| <= |w| + e <= h + e <= L, so its
        // |z|^2 (1 + 2^-52) <= g: it does not escape at this step.
        const __m256d inside4 = _mm256_cmp_pd(_mm256_add_pd(h[v], e[v]), rootLimit, _CMP_LE_OQ);
        stayBits |= static_cast<unsigned>(_mm256_movemask_pd(inside4)) << (4 * v);
      }
      if (stayBits != kAllLanes) {
        stay = stayBits;
        break;
      }
      for (int v = 0; v < kVectors; ++v) {
        const __m256d nw2 = _mm256_mul_pd(h[v], twoOnePlus); // >= 2|w|(1 + 2^-52)
        const __m256d base = _mm256_fmadd_pd(s[v], sCoef, k0[v]);
        // The checkpoint's disc: while every disc stays certainly inside,
        // r follows it; once one may not, r becomes infinite for good.
        const __m256d rInside = _mm256_cmp_pd(_mm256_add_pd(h[v], r[v]), rootLimit, _CMP_LE_OQ);
        const __m256d rNext = _mm256_fmadd_pd(r[v], _mm256_fmadd_pd(r[v], onePlus, nw2), base);
        r[v] = _mm256_blendv_pd(inf, rNext, rInside);
        // e' >= e (2|w| + e)(1 + 2^-52) + base
        e[v] = _mm256_fmadd_pd(e[v], _mm256_fmadd_pd(e[v], onePlus, nw2), base);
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
      for (int v = 0; v < kVectors; ++v) {
        double *cpxp = st.cpx + 4 * v, *cpyp = st.cpy + 4 * v, *rhop = st.rho + 4 * v;
        double *nextp = st.next + 4 * v;
        __m256d cpx = _mm256_load_pd(cpxp), cpy = _mm256_load_pd(cpyp);
        __m256d rho = _mm256_load_pd(rhop), next = _mm256_load_pd(nextp);
        // The disc (w, r) lies inside the checkpoint disc (cp, rho) when
        // |w - cp| <= rho - r: with a >= r - rho < 0 and dd >= |w - cp|^2,
        // dd - a^2 <= 0 suffices.
        const __m256d a = _mm256_sub_pd(r[v], rho);
        const __m256d negSquare = _mm256_mul_pd(a, _mm256_xor_pd(a, sign)); // >= -a^2
        const __m256d dx = _mm256_max_pd(_mm256_sub_pd(p[v], cpx), _mm256_sub_pd(cpx, p[v]));
        const __m256d dy = _mm256_max_pd(_mm256_sub_pd(q[v], cpy), _mm256_sub_pd(cpy, q[v]));
        const __m256d dd = _mm256_fmadd_pd(dx, dx, _mm256_mul_pd(dy, dy));
        const __m256d contained =
            _mm256_and_pd(_mm256_cmp_pd(a, zero, _CMP_LT_OQ),
                          _mm256_cmp_pd(_mm256_add_pd(dd, negSquare), zero, _CMP_LE_OQ));
        inside |= static_cast<unsigned>(_mm256_movemask_pd(contained)) << (4 * v);
        // A new checkpoint disc around w, of radius max(4e, 1e-5).
        const __m256d k = _mm256_sub_pd(_mm256_set1_pd(step + static_cast<double>(done)),
                                        _mm256_load_pd(st.start + 4 * v));
        const __m256d place = _mm256_cmp_pd(k, next, _CMP_GE_OQ);
        const __m256d radius = _mm256_max_pd(_mm256_mul_pd(e[v], four), minRadius);
        _mm256_store_pd(cpxp, _mm256_blendv_pd(cpx, p[v], place));
        _mm256_store_pd(cpyp, _mm256_blendv_pd(cpy, q[v], place));
        _mm256_store_pd(rhop, _mm256_blendv_pd(rho, radius, place));
        _mm256_store_pd(nextp,
                        _mm256_blendv_pd(next, _mm256_mul_pd(next, _mm256_set1_pd(1.25)), place));
        r[v] = _mm256_blendv_pd(r[v], radius, place);
      }
      if (inside != 0)
        break;
    }
    step += static_cast<double>(done);
    for (int v = 0; v < kVectors; ++v) {
      _mm256_store_pd(st.p + 4 * v, p[v]);
      _mm256_store_pd(st.q + 4 * v, q[v]);
      _mm256_store_pd(st.e + 4 * v, e[v]);
      _mm256_store_pd(st.r + 4 * v, r[v]);
    }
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
      else if (CertainlyOutside(lane))
        Finish(lane, steps);
      else
        Finish(lane, kFloatUndecided); // the bound cannot decide: x87 loop
    }
  }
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
  std::unique_ptr<Kernel> kernel(new (std::nothrow) Kernel);
  if (!starts || !kernel)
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

  Kernel &kn = *kernel;
  kn.starts = starts.get();
  kn.count = pending;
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

#endif
