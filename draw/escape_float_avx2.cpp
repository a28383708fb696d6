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
  int32_t *slot; // where its index goes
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

// The radii and |w| bounds of V vectors of orbits (4V lanes) in single
// precision: one vector of eight floats for two, of four for one. Every
// operation runs under rounding up, like the double ones.
// Eight floats for two vectors of orbits, four for one.
template <int V> struct FloatVector;
template <> struct FloatVector<2> { using Type = __m256; };
template <> struct FloatVector<1> { using Type = __m128; };

template <int V> struct FloatRadii {
  static constexpr bool kEight = V == 2;
  using Scalar = float;
  using Wide = typename FloatVector<V>::Type;
  // Start radii and added terms are at least this: no subnormal floats.
  static constexpr double kFloor = 0x1p-120;
  static Scalar Up(double v) { return FloatUp(v); }
  static Scalar Down(double v) { return FloatDown(v); }
  static Wide Set(Scalar x) {
    if constexpr (kEight)
      return _mm256_set1_ps(x);
    else
      return _mm_set1_ps(x);
  }
  static Wide Load(const Scalar *a) {
    if constexpr (kEight)
      return _mm256_load_ps(a);
    else
      return _mm_load_ps(a);
  }
  static void Store(Scalar *a, Wide w) {
    if constexpr (kEight)
      _mm256_store_ps(a, w);
    else
      _mm_store_ps(a, w);
  }
  static Wide Add(Wide a, Wide b) {
    if constexpr (kEight)
      return _mm256_add_ps(a, b);
    else
      return _mm_add_ps(a, b);
  }
  static Wide Mul(Wide a, Wide b) {
    if constexpr (kEight)
      return _mm256_mul_ps(a, b);
    else
      return _mm_mul_ps(a, b);
  }
  static Wide Fma(Wide a, Wide b, Wide c) {
    if constexpr (kEight)
      return _mm256_fmadd_ps(a, b, c);
    else
      return _mm_fmadd_ps(a, b, c);
  }
  static Wide Le(Wide a, Wide b) {
    if constexpr (kEight)
      return _mm256_cmp_ps(a, b, _CMP_LE_OQ);
    else
      return _mm_cmp_ps(a, b, _CMP_LE_OQ);
  }
  // b and not a
  static Wide AndNot(Wide a, Wide b) {
    if constexpr (kEight)
      return _mm256_andnot_ps(a, b);
    else
      return _mm_andnot_ps(a, b);
  }
  static Wide Blend(Wide no, Wide yes, Wide mask) {
    if constexpr (kEight)
      return _mm256_blendv_ps(no, yes, mask);
    else
      return _mm_blendv_ps(no, yes, mask);
  }
  static unsigned Mask(Wide m) {
    if constexpr (kEight)
      return static_cast<unsigned>(_mm256_movemask_ps(m));
    else
      return static_cast<unsigned>(_mm_movemask_ps(m));
  }
  static Wide Root(Wide s) {
    if constexpr (kEight)
      return _mm256_sqrt_ps(s);
    else
      return _mm_sqrt_ps(s);
  }
  // The vectors' values rounded up to floats.
  static Wide FromVectors(const __m256d *d) {
    if constexpr (kEight)
      return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(d[0])),
                                  _mm256_cvtpd_ps(d[1]), 1);
    else
      return _mm256_cvtpd_ps(d[0]);
  }
  // The radii of vector v, exactly.
  static __m256d Half(Wide w, int v) {
    if constexpr (kEight)
      return _mm256_cvtps_pd(v == 0 ? _mm256_castps256_ps128(w) : _mm256_extractf128_ps(w, 1));
    else
      return _mm256_cvtps_pd(w);
  }
  // The float at least x.
  static __m256d RoundUp(__m256d x) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(x)); }
};

// The same in double precision: for g beyond float's range.
template <int V> struct DoubleRadii {
  using Scalar = double;
  struct Wide {
    __m256d v[V];
  };
  static constexpr double kFloor = 0;
  static Scalar Up(double v) { return v; }
  static Scalar Down(double v) { return v; }
  template <class F> static Wide Each(F f) {
    Wide w;
    for (int i = 0; i < V; ++i)
      w.v[i] = f(i);
    return w;
  }
  static Wide Set(Scalar x) {
    return Each([&](int) { return _mm256_set1_pd(x); });
  }
  static Wide Load(const Scalar *a) {
    return Each([&](int i) { return _mm256_load_pd(a + 4 * i); });
  }
  static void Store(Scalar *a, Wide w) {
    for (int i = 0; i < V; ++i)
      _mm256_store_pd(a + 4 * i, w.v[i]);
  }
  static Wide Add(Wide a, Wide b) {
    return Each([&](int i) { return _mm256_add_pd(a.v[i], b.v[i]); });
  }
  static Wide Mul(Wide a, Wide b) {
    return Each([&](int i) { return _mm256_mul_pd(a.v[i], b.v[i]); });
  }
  static Wide Fma(Wide a, Wide b, Wide c) {
    return Each([&](int i) { return _mm256_fmadd_pd(a.v[i], b.v[i], c.v[i]); });
  }
  static Wide Le(Wide a, Wide b) {
    return Each([&](int i) { return _mm256_cmp_pd(a.v[i], b.v[i], _CMP_LE_OQ); });
  }
  static Wide AndNot(Wide a, Wide b) {
    return Each([&](int i) { return _mm256_andnot_pd(a.v[i], b.v[i]); });
  }
  static Wide Blend(Wide no, Wide yes, Wide m) {
    return Each([&](int i) { return _mm256_blendv_pd(no.v[i], yes.v[i], m.v[i]); });
  }
  static unsigned Mask(Wide m) {
    unsigned bits = 0;
    for (int i = 0; i < V; ++i)
      bits |= static_cast<unsigned>(_mm256_movemask_pd(m.v[i])) << (4 * i);
    return bits;
  }
  static Wide Root(Wide s) {
    return Each([&](int i) { return _mm256_sqrt_pd(s.v[i]); });
  }
  static Wide FromVectors(const __m256d *d) {
    return Each([&](int i) { return d[i]; });
  }
  static __m256d Half(Wide w, int v) { return w.v[v]; }
  static __m256d RoundUp(__m256d x) { return x; }
};

// Per-lane state, in memory between runs of the inner loop.
template <class Scalar> struct alignas(32) LaneState {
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

template <template <int> class R> struct Kernel {
  const PixelStart *starts;
  int count;
  int32_t n;
  double g;
  BoundTerms terms;
  LaneState<typename R<2>::Scalar> st;
  int tick = 0; // steps since the last look at the checkpoint discs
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
        st.e[lane] = R<2>::Up(e0 > R<2>::kFloor ? e0 : R<2>::kFloor);
        st.k0[lane] = R<2>::Up(k0 > R<2>::kFloor ? k0 : R<2>::kFloor);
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
    *starts[st.pixel[lane]].slot = index;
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

  // Moves a lane's orbit to another, parked lane.
  void MoveLane(int from, int to) {
    st.p[to] = st.p[from], st.q[to] = st.q[from], st.cx[to] = st.cx[from], st.cy[to] = st.cy[from];
    st.e[to] = st.e[from], st.k0[to] = st.k0[from], st.r[to] = st.r[from];
    st.cpx[to] = st.cpx[from], st.cpy[to] = st.cpy[from], st.rho[to] = st.rho[from];
    st.start[to] = st.start[from], st.next[to] = st.next[from], st.pixel[to] = st.pixel[from];
  }

  // Once no pixels are left and at most four orbits, they move to the first
  // vector, which runs alone: the end of a row costs half.
  bool OneVector() {
    if (nextPixel < count || active > 4)
      return false;
    int to = 0;
    for (int lane = 4; lane < kLanes; ++lane) {
      if (st.pixel[lane] < 0)
        continue;
      while (st.pixel[to] >= 0)
        ++to;
      MoveLane(lane, to);
      Load(lane); // parks it
    }
    return true;
  }

  template <int V> long Steps(long budget, unsigned &stay, unsigned &inside);
  void Run();
};

// V vectors of orbits (lanes 0 .. 4V - 1; the others are parked) run from
// the lanes' state until a lane may escape (its bit cleared in stay), one is
// proven inside (its bit set in inside), or budget steps; returns the steps
// done. Runs under rounding up.
template <template <int> class R>
template <int V>
long Kernel<R>::Steps(long budget, unsigned &stay, unsigned &inside) {
  using Radii = R<V>;
  using Wide = typename Radii::Wide;
  constexpr unsigned kVectorLanes = (1u << (4 * V)) - 1;
  // The test in the radii's precision, against a limit at most the double one.
  const Wide limit = Radii::Set(Radii::Down(rootLimit));
  const __m256d exactLimit = _mm256_set1_pd(rootLimit);
  const Wide onePlus = Radii::Set(Radii::Up(terms.onePlus));
  const Wide sCoef = Radii::Set(Radii::Up(terms.sCoef));
  const Wide twoOnePlus = Radii::Set(Radii::Up(terms.twoOnePlus));
  const __m256d four = _mm256_set1_pd(4), zero = _mm256_setzero_pd();
  const __m256d minRadius = _mm256_set1_pd(kMinCheckpointRadius);
  const __m256d sign = _mm256_set1_pd(-0.0);

  __m256d p[V], q[V], cx[V], cy[V];
  for (int v = 0; v < V; ++v) {
    p[v] = _mm256_load_pd(st.p + 4 * v);
    q[v] = _mm256_load_pd(st.q + 4 * v);
    cx[v] = _mm256_load_pd(st.cx + 4 * v);
    cy[v] = _mm256_load_pd(st.cy + 4 * v);
  }
  Wide e = Radii::Load(st.e), k0 = Radii::Load(st.k0), r = Radii::Load(st.r);
  long done = 0;
  for (;;) {
    if (done == budget)
      break;
    __m256d s[V];
    for (int v = 0; v < V; ++v)
      s[v] = _mm256_fmadd_pd(p[v], p[v], _mm256_mul_pd(q[v], q[v])); // >= |w|^2
    const Wide sr = Radii::FromVectors(s);                           // >= |w|^2
    const Wide h = Radii::Root(sr);                                  // >= |w|
    // The extended loop's |z| <= |w| + e <= h + r <= L (r >= e), so its
    // |z|^2 (1 + 2^-52) <= g: it does not escape at this step, and
    // neither does the disc that follows a checkpoint disc.
    const Wide rStays = Radii::Le(Radii::Add(h, r), limit);
    unsigned stayBits = Radii::Mask(rStays);
    if (stayBits != kVectorLanes) {
      const Wide zStays = Radii::Le(Radii::Add(h, e), limit);
      if ((stayBits | Radii::Mask(zStays)) == kVectorLanes) {
        // Only discs may escape: they are dropped (r is e again until the
        // next checkpoint) and every z goes on.
        const Wide drop = Radii::AndNot(rStays, zStays);
        r = Radii::Blend(r, e, drop);
        for (unsigned bits = Radii::Mask(drop); bits != 0; bits &= bits - 1)
          st.rho[__builtin_ctz(bits)] = -1;
      } else {
        // The same test with the double root, which float's may exceed by
        // 2^-23 of |w|.
        stayBits = 0;
        for (int v = 0; v < V; ++v) {
          const __m256d sum = _mm256_add_pd(_mm256_sqrt_pd(s[v]), Radii::Half(r, v));
          stayBits |=
              static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(sum, exactLimit, _CMP_LE_OQ)))
              << (4 * v);
        }
        if (stayBits != kVectorLanes) {
          stay = stayBits | (kAllLanes & ~kVectorLanes);
          break;
        }
      }
    }
    const Wide nw2 = Radii::Mul(h, twoOnePlus); // >= 2|w|(1 + 2^-52)
    const Wide base = Radii::Fma(sr, sCoef, k0);
    // The disc that follows the checkpoint disc, with e's recurrence.
    r = Radii::Fma(r, Radii::Fma(r, onePlus, nw2), base);
    // e' >= e (2|w| + e)(1 + 2^-52) + base
    e = Radii::Fma(e, Radii::Fma(e, onePlus, nw2), base);
    for (int v = 0; v < V; ++v) {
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
    __m256d rNew[V];
    for (int v = 0; v < V; ++v) {
      double *cpxp = st.cpx + 4 * v, *cpyp = st.cpy + 4 * v, *rhop = st.rho + 4 * v;
      double *nextp = st.next + 4 * v;
      __m256d cpx = _mm256_load_pd(cpxp), cpy = _mm256_load_pd(cpyp);
      __m256d rho = _mm256_load_pd(rhop), next = _mm256_load_pd(nextp);
      const __m256d rv = Radii::Half(r, v);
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
          Radii::RoundUp(_mm256_max_pd(_mm256_mul_pd(Radii::Half(e, v), four), minRadius));
      _mm256_store_pd(cpxp, _mm256_blendv_pd(cpx, p[v], place));
      _mm256_store_pd(cpyp, _mm256_blendv_pd(cpy, q[v], place));
      _mm256_store_pd(rhop, _mm256_blendv_pd(rho, radius, place));
      _mm256_store_pd(nextp,
                      _mm256_blendv_pd(next, _mm256_mul_pd(next, _mm256_set1_pd(1.25)), place));
      rNew[v] = _mm256_blendv_pd(rv, radius, place);
    }
    r = Radii::FromVectors(rNew); // exact: all are the radii's values
    if (inside != 0)
      break;
  }
  for (int v = 0; v < V; ++v) {
    _mm256_store_pd(st.p + 4 * v, p[v]);
    _mm256_store_pd(st.q + 4 * v, q[v]);
  }
  Radii::Store(st.e, e);
  Radii::Store(st.r, r);
  return done;
}

template <template <int> class R> void Kernel<R>::Run() {
  for (int lane = 0; lane < kLanes; ++lane)
    Load(lane);
  rootLimit = RootLimit();
  const double limitN = static_cast<double>(n);

  while (active > 0) {
    // The first step at which a lane reaches N.
    double stepAtN = INFINITY;
    for (int lane = 0; lane < kLanes; ++lane)
      stepAtN = st.start[lane] + limitN < stepAtN ? st.start[lane] + limitN : stepAtN;
    // Steps until a lane reaches N, counted in an integer register.
    const long budget = stepAtN == INFINITY ? LONG_MAX : static_cast<long>(stepAtN - step);
    unsigned stay = kAllLanes, inside = 0;
    const long done =
        OneVector() ? Steps<1>(budget, stay, inside) : Steps<kVectors>(budget, stay, inside);
    step += static_cast<double>(done);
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
template <template <int> class R>
bool RunKernel(const PixelStart *starts, int count, const FloatSetup &s, FloatBound bound) {
  std::unique_ptr<Kernel<R>> kernel(new (std::nothrow) Kernel<R>);
  if (!kernel)
    return false;
  Kernel<R> &kn = *kernel;
  kn.starts = starts;
  kn.count = count;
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

// The pixels' start values, then the kernel over them.
bool Certify(const FloatSetup &s, const FloatRowPart *rows, int rowCount, int first, int count,
             FloatBound bound, PixelStart *starts) {
  // The columns' plane values, the same in every row (FloatPixelPoint forms
  // x from the column alone and y from the row alone), with their splits.
  struct Column {
    long double x;
    double hi, lo;
  };
  std::unique_ptr<Column[]> columns(new (std::nothrow) Column[count]);
  if (!columns)
    return false;
  for (int c = 0; c < count; ++c) {
    long double y;
    FloatPixelPoint(s.window, first + c, rows[0].j, columns[c].x, y);
    SplitExtended(columns[c].x, columns[c].hi, columns[c].lo);
  }

  // The start values as the extended loop forms them (rounding to nearest),
  // row after row: the kernel's lanes go on from one row's pixels to the
  // next's, so the last long orbits of a row do not run alone.
  const bool julia = s.setType != 1;
  double start1, start1Low, start2, start2Low;
  SplitExtended(s.start1, start1, start1Low);
  SplitExtended(s.start2, start2, start2Low);
  int pending = 0;
  for (int k = 0; k < rowCount; ++k) {
    int32_t *out = rows[k].out;
    long double x, y;
    FloatPixelPoint(s.window, first, rows[k].j, x, y);
    double yHi, yLo;
    SplitExtended(y, yHi, yLo);
    for (int c = 0; c < count; ++c) {
      const Column &column = columns[c];
      if (FloatInteriorShortcutQuick(s, column.x, y)) {
        out[c] = s.iterations;
        continue;
      }
      PixelStart &ps = starts[pending++];
      ps.zx = julia ? column.hi : start1, ps.zlx = julia ? column.lo : start1Low;
      ps.zy = julia ? yHi : start2, ps.zly = julia ? yLo : start2Low;
      ps.cx = julia ? start1 : column.hi, ps.clx = julia ? start1Low : column.lo;
      ps.cy = julia ? start2 : yHi, ps.cly = julia ? start2Low : yLo;
      ps.slot = out + c;
    }
  }
  if (s.iterations <= 0) {
    for (int k = 0; k < pending; ++k)
      *starts[k].slot = s.iterations;
    return true;
  }

  return s.boundary2 <= kFloatRadiiMaxG ? RunKernel<FloatRadii>(starts, pending, s, bound)
                                        : RunKernel<DoubleRadii>(starts, pending, s, bound);
}

} // namespace

bool FloatCertifiedAvailable() {
  static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return available;
}

bool FloatCertifiedRow(const FloatSetup &s, int j, int first, int count, int32_t *out,
                       FloatBound bound) {
  const FloatRowPart row{j, out};
  return FloatCertifiedRows(s, &row, 1, first, count, bound);
}

bool FloatCertifiedRows(const FloatSetup &s, const FloatRowPart *rows, int rowCount, int first,
                        int count, FloatBound bound) {
  if (!FloatCertifiedAvailable() || !FloatCertifiedSound(s) || !X87InDefaultMode())
    return false;
  if (count <= 0 || rowCount <= 0)
    return true;
  const std::size_t pixels = static_cast<std::size_t>(count) * static_cast<std::size_t>(rowCount);
  if (pixels > INT_MAX)
    return false;
  std::unique_ptr<PixelStart[]> starts(new (std::nothrow) PixelStart[pixels]);
  if (!starts)
    return false;
  // The caller's SSE flags come back afterwards (the quick interior test
  // raises the inexact flag).
  const unsigned savedCsr = _mm_getcsr();
  const bool ran = Certify(s, rows, rowCount, first, count, bound, starts.get());
  _mm_setcsr(savedCsr);
  return ran;
}

#endif
