// The 16.16 iteration of the fixed-point Julia and Mandelbrot pictures: a
// portable kernel and an AVX2 kernel that iterates sixteen pixels side by side,
// both giving exactly the escape index of do_iter. The AVX2 kernel exists on
// x86 only.
#if defined(__x86_64__) || defined(__i386__)
#define QUIRNEL_HAVE_AVX2_KERNEL 1
#include <immintrin.h>
#endif

#include <atomic>

#include "draw/escape_kernels.h"

namespace {

inline Fixed High32(int64_t product, int shift) {
  return static_cast<Fixed>(static_cast<uint32_t>(static_cast<uint64_t>(product) >> shift));
}

// Steps of do_iter from step k on, with the Brent checkpoint (savedX,
// savedY) taken at step `checkpoint` / 2.
int32_t ContinueOrbit(Fixed x, Fixed y, Fixed cx, Fixed cy, Fixed savedX, Fixed savedY, int32_t k,
                      uint32_t limit, int32_t n) {
  for (; k < n; ++k) {
    const Fixed xx = High32(int64_t{x} * x, 16);
    const Fixed yy = High32(int64_t{y} * y, 16);
    const Fixed xy2 = High32(int64_t{x} * y, 15);
    if (static_cast<uint32_t>(xx) + static_cast<uint32_t>(yy) > limit)
      return k;
    x = fixed_add(fixed_sub(xx, yy), cx);
    y = fixed_add(xy2, cy);
    if (x == savedX && y == savedY)
      return n;
    const uint32_t steps = static_cast<uint32_t>(k) + 1;
    if ((steps & (steps - 1)) == 0) {
      savedX = x;
      savedY = y;
    }
  }
  return n;
}

void PortableRow(const FixedRowSetup &row, int32_t *out) {
  for (int k = 0; k < row.count; ++k) {
    const Fixed px = row.xs[k];
    out[k] = row.mandelbrot
                 ? FixedEscape(row.fixedRe, row.fixedIm, px, row.y, row.limit, row.iterations)
                 : FixedEscape(px, row.y, row.fixedRe, row.fixedIm, row.limit, row.iterations);
  }
}

#if defined(QUIRNEL_HAVE_AVX2_KERNEL)
// The squares and 2xy of eight lanes: bits 16..47 (15..46) of the 64-bit
// products, even lanes from the low halves, odd lanes from the high halves.
__attribute__((target("avx2"), always_inline)) inline void
Products(const __m256i &x, const __m256i &y, __m256i &xx, __m256i &yy, __m256i &xy2) {
  const __m256i xo = _mm256_srli_epi64(x, 32), yo = _mm256_srli_epi64(y, 32);
  const __m256i xxe = _mm256_mul_epi32(x, x), xxo = _mm256_mul_epi32(xo, xo);
  const __m256i yye = _mm256_mul_epi32(y, y), yyo = _mm256_mul_epi32(yo, yo);
  const __m256i xye = _mm256_mul_epi32(x, y), xyo = _mm256_mul_epi32(xo, yo);
  xx = _mm256_blend_epi32(_mm256_srli_epi64(xxe, 16), _mm256_slli_epi64(xxo, 16), 0xAA);
  yy = _mm256_blend_epi32(_mm256_srli_epi64(yye, 16), _mm256_slli_epi64(yyo, 16), 0xAA);
  xy2 = _mm256_blend_epi32(_mm256_srli_epi64(xye, 15), _mm256_slli_epi64(xyo, 17), 0xAA);
}

// One step of z^2 + c on eight lanes. escaped: the unsigned |z|^2 before the
// step passed the limit; cycle: the new z equals the checkpoint (sx, sy).
__attribute__((target("avx2"), always_inline)) inline void
SquareStep(__m256i &x, __m256i &y, const __m256i &cx, const __m256i &cy, const __m256i &sx,
           const __m256i &sy, const __m256i &bias, const __m256i &limit, __m256i &escaped,
           __m256i &cycle) {
  __m256i xx, yy, xy2;
  Products(x, y, xx, yy, xy2);
  escaped = _mm256_cmpgt_epi32(_mm256_xor_si256(_mm256_add_epi32(xx, yy), bias), limit);
  x = _mm256_add_epi32(_mm256_sub_epi32(xx, yy), cx);
  y = _mm256_add_epi32(xy2, cy);
  cycle = _mm256_and_si256(_mm256_cmpeq_epi32(x, sx), _mm256_cmpeq_epi32(y, sy));
}

// One step of SquareStep inside a block: flags keeps, as an unsigned maximum,
// the |z|^2 of each escape test and (kCompare) all ones where the new z
// equals the checkpoint, so that it passes the limit where either happened.
// Every escape test must be seen; a return to the checkpoint recurs every
// period, so a block compares at every second step only, for four operations
// fewer on the others. A return on a step not compared is seen a period later
// when the period is odd; an even period waits until single steps, which
// compare at every step, have moved the blocks' steps by one (some lane
// ends about every fourteen blocks on the zoom -0.75..-0.73 x 0.1..0.12).
template <bool kCompare>
__attribute__((target("avx2"), always_inline)) inline void
BlockStep(__m256i &x, __m256i &y, const __m256i &cx, const __m256i &cy, const __m256i &sx,
          const __m256i &sy, __m256i &flags) {
  __m256i xx, yy, xy2;
  Products(x, y, xx, yy, xy2);
  const __m256i size = _mm256_add_epi32(xx, yy);
  x = _mm256_add_epi32(_mm256_sub_epi32(xx, yy), cx);
  y = _mm256_add_epi32(xy2, cy);
  if (!kCompare) {
    flags = _mm256_max_epu32(flags, size);
    return;
  }
  const __m256i back = _mm256_and_si256(_mm256_cmpeq_epi32(x, sx), _mm256_cmpeq_epi32(y, sy));
  flags = _mm256_max_epu32(flags, _mm256_or_si256(size, back));
}

// A checkpoint in each lane whose step count passed the one due, the next due
// an eighth as far on (at least a block).
template <int kVectors>
__attribute__((target("avx2"), always_inline)) inline void
TakeCheckpoints(const __m256i *k, const __m256i *x, const __m256i *y, __m256i *sx, __m256i *sy,
                __m256i *due, const __m256i &block) {
  for (int v = 0; v < kVectors; ++v) {
    const __m256i now = _mm256_cmpgt_epi32(k[v], due[v]);
    sx[v] = _mm256_blendv_epi8(sx[v], x[v], now);
    sy[v] = _mm256_blendv_epi8(sy[v], y[v], now);
    const __m256i gap = _mm256_max_epi32(_mm256_srli_epi32(k[v], 3), block);
    due[v] = _mm256_blendv_epi8(due[v], _mm256_add_epi32(k[v], gap), now);
  }
}

// Steps of a vector between two looks at its lanes.
constexpr int32_t kBlock = 8;

// The step count a lane must pass for its first checkpoint; each later one
// comes about 1.125 times as far on. A cycle is found soon after the orbit
// settles, even when its period is long.
constexpr int32_t kFirstCheckpoint = kBlock;

// The lanes of the AVX2 kernel, in memory between runs of its loop.
constexpr int kMaxLanes = 16;
struct LaneState {
  alignas(32) int32_t x[kMaxLanes], y[kMaxLanes], cx[kMaxLanes], cy[kMaxLanes], sx[kMaxLanes],
      sy[kMaxLanes], k[kMaxLanes], due[kMaxLanes];
  int32_t *out[kMaxLanes]; // where the lane's index goes; null for a parked lane
};

// Where the rows stand: the next pixel (column `next` of row `part`) and the
// lanes at work.
struct RowCursor {
  const FixedRowSetup &row;
  const FixedRowPart *parts;
  int partCount;
  int part = 0, next = 0, active = 0;
  bool Done() const { return part >= partCount; }
};

// Gives a lane the rows' next pixel, or parks it: z = 0, c = 0 stays 0 and
// never passes the limit; the checkpoint 1 differs from it and is never
// replaced, and the count starts far below N.
void LoadLane(LaneState &st, RowCursor &cur, int lane) {
  const FixedRowSetup &row = cur.row;
  if (!cur.Done()) {
    const FixedRowPart &part = cur.parts[cur.part];
    const int k = cur.next;
    if (++cur.next >= row.count) {
      cur.next = 0;
      ++cur.part;
    }
    const Fixed px = row.xs[k];
    st.x[lane] = row.mandelbrot ? row.fixedRe : px;
    st.y[lane] = row.mandelbrot ? row.fixedIm : part.y;
    st.cx[lane] = row.mandelbrot ? px : row.fixedRe;
    st.cy[lane] = row.mandelbrot ? part.y : row.fixedIm;
    st.sx[lane] = st.x[lane];
    st.sy[lane] = st.y[lane];
    st.k[lane] = 0;
    st.due[lane] = kFirstCheckpoint;
    st.out[lane] = part.out + k;
    ++cur.active;
  } else {
    st.x[lane] = st.y[lane] = st.cx[lane] = st.cy[lane] = 0;
    st.sx[lane] = st.sy[lane] = 1;
    st.k[lane] = INT32_MIN;
    st.due[lane] = INT32_MAX;
    st.out[lane] = nullptr;
  }
}

// Orbits in the 32-bit lanes of kVectors vectors (two hide the latency of a
// step), kBlock steps at a time. A block only gathers whether a lane escaped
// or came back to its checkpoint; then the vectors go back to the block's
// start and take single steps to the first lane that did, or reached N. A
// lane whose orbit ends is given the next pixel of the row at once. Two
// vectors stop when the row has no pixels left and one vector would hold the
// orbits still running.
template <int kVectors>
__attribute__((target("avx2"))) void RunLanes(LaneState &st, RowCursor &cur) {
  const int32_t n = cur.row.iterations;
  const __m256i bias = _mm256_set1_epi32(INT32_MIN);
  const __m256i limit =
      _mm256_xor_si256(_mm256_set1_epi32(static_cast<int32_t>(cur.row.limit)), bias);
  // A block runs while every count is below this: the lane that reaches N
  // does so in the single steps that follow.
  const __m256i lastBlock = _mm256_set1_epi32(n - kBlock - 1); // n > 0: no overflow
  const __m256i block = _mm256_set1_epi32(kBlock);
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i limitN = _mm256_set1_epi32(n);
  bool useBlocks = false;
  unsigned blocks = 0;

  auto at = [](int32_t *lanes, int v) { return reinterpret_cast<__m256i *>(lanes + 8 * v); };
  while (cur.active > 0) {
    if (kVectors > 1 && cur.Done() && cur.active <= 8)
      return;
    __m256i x[kVectors], y[kVectors], cx[kVectors], cy[kVectors], sx[kVectors], sy[kVectors],
        k[kVectors], due[kVectors];
    for (int v = 0; v < kVectors; ++v) {
      x[v] = _mm256_load_si256(at(st.x, v));
      y[v] = _mm256_load_si256(at(st.y, v));
      cx[v] = _mm256_load_si256(at(st.cx, v));
      cy[v] = _mm256_load_si256(at(st.cy, v));
      sx[v] = _mm256_load_si256(at(st.sx, v));
      sy[v] = _mm256_load_si256(at(st.sy, v));
      k[v] = _mm256_load_si256(at(st.k, v));
      due[v] = _mm256_load_si256(at(st.due, v));
    }
    __m256i escaped[kVectors], ended[kVectors];
    for (;;) {
      // Whole blocks while every lane has more than a block left before N
      // and none escapes or comes back to its checkpoint.
      while (useBlocks) {
        __m256i nearN = _mm256_cmpgt_epi32(k[0], lastBlock);
        for (int v = 1; v < kVectors; ++v)
          nearN = _mm256_or_si256(nearN, _mm256_cmpgt_epi32(k[v], lastBlock));
        if (!_mm256_testz_si256(nearN, nearN))
          break;
        __m256i x0[kVectors], y0[kVectors], flags[kVectors];
        for (int v = 0; v < kVectors; ++v) {
          x0[v] = x[v];
          y0[v] = y[v];
          flags[v] = _mm256_setzero_si256();
        }
        for (int t = 0; t < kBlock; t += 2) {
          for (int v = 0; v < kVectors; ++v)
            BlockStep<false>(x[v], y[v], cx[v], cy[v], sx[v], sy[v], flags[v]);
          for (int v = 0; v < kVectors; ++v)
            BlockStep<true>(x[v], y[v], cx[v], cy[v], sx[v], sy[v], flags[v]);
        }
        __m256i events = _mm256_setzero_si256();
        for (int v = 0; v < kVectors; ++v)
          events =
              _mm256_or_si256(events, _mm256_cmpgt_epi32(_mm256_xor_si256(flags[v], bias), limit));
        if (!_mm256_testz_si256(events, events)) {
          for (int v = 0; v < kVectors; ++v) { // the block again, step by step
            x[v] = x0[v];
            y[v] = y0[v];
          }
          break;
        }
        for (int v = 0; v < kVectors; ++v)
          k[v] = _mm256_add_epi32(k[v], block);
        if (++blocks & 1) // every second block: a checkpoint a block late costs less than blends
          TakeCheckpoints<kVectors>(k, x, y, sx, sy, due, block);
      }
      // Single steps up to the first lane that escapes, reaches N or comes
      // back to its checkpoint; a block of them without one makes blocks
      // worth trying again. The counts are compared with N only when a lane
      // can reach it within them.
      __m256i nearN = _mm256_cmpgt_epi32(k[0], lastBlock);
      for (int v = 1; v < kVectors; ++v)
        nearN = _mm256_or_si256(nearN, _mm256_cmpgt_epi32(k[v], lastBlock));
      const bool countSteps = !_mm256_testz_si256(nearN, nearN);
      bool found = false;
      int taken = 0;
      while (taken < kBlock && !found) {
        __m256i any = _mm256_setzero_si256();
        for (int v = 0; v < kVectors; ++v) {
          __m256i cycle;
          SquareStep(x[v], y[v], cx[v], cy[v], sx[v], sy[v], bias, limit, escaped[v], cycle);
          if (countSteps) {
            k[v] = _mm256_add_epi32(k[v], one);
            ended[v] = _mm256_or_si256(_mm256_cmpeq_epi32(k[v], limitN), cycle);
          } else {
            ended[v] = cycle;
          }
          any = _mm256_or_si256(any, _mm256_or_si256(escaped[v], ended[v]));
        }
        ++taken;
        found = !_mm256_testz_si256(any, any);
      }
      if (!countSteps)
        for (int v = 0; v < kVectors; ++v)
          k[v] = _mm256_add_epi32(k[v], _mm256_set1_epi32(taken));
      if (found)
        break;
      useBlocks = true;
    }
    // Orbits end every few steps: single steps until they do not, with the
    // checkpoints kept up (a lane that ended is loaded afresh below).
    useBlocks = false;
    TakeCheckpoints<kVectors>(k, x, y, sx, sy, due, block);
    unsigned escapedLanes = 0, endedLanes = 0;
    for (int v = 0; v < kVectors; ++v) {
      _mm256_store_si256(at(st.x, v), x[v]);
      _mm256_store_si256(at(st.y, v), y[v]);
      _mm256_store_si256(at(st.sx, v), sx[v]);
      _mm256_store_si256(at(st.sy, v), sy[v]);
      _mm256_store_si256(at(st.k, v), k[v]);
      _mm256_store_si256(at(st.due, v), due[v]);
      escapedLanes |= static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(escaped[v])))
                      << (8 * v);
      endedLanes |= static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(ended[v])))
                    << (8 * v);
    }
    for (unsigned lanes = escapedLanes | endedLanes; lanes != 0; lanes &= lanes - 1) {
      const int lane = __builtin_ctz(lanes);
      const unsigned bit = 1u << lane;
      if (st.out[lane] != nullptr) {
        // An escape counts at the step it was tested, before the count grew.
        *st.out[lane] = (escapedLanes & bit) ? st.k[lane] - 1 : n;
        --cur.active;
      }
      LoadLane(st, cur, lane); // a parked lane's count came near N: it is parked again
    }
  }
}

// Rows in lanes, their pixels one stream; two vectors end in one for the
// orbits still running when no pixels are left (a last long orbit costs one
// vector, not two).
template <int kVectors>
void Avx2Rows(const FixedRowSetup &row, const FixedRowPart *parts, int partCount) {
  LaneState st;
  RowCursor cur{row, parts, row.count > 0 ? partCount : 0};
  for (int lane = 0; lane < 8 * kVectors; ++lane)
    LoadLane(st, cur, lane);
  RunLanes<kVectors>(st, cur);
  if (kVectors > 1 && cur.active > 0) {
    int to = 0;
    for (int lane = 0; lane < 8 * kVectors; ++lane) {
      if (st.out[lane] == nullptr)
        continue;
      st.x[to] = st.x[lane];
      st.y[to] = st.y[lane];
      st.cx[to] = st.cx[lane];
      st.cy[to] = st.cy[lane];
      st.sx[to] = st.sx[lane];
      st.sy[to] = st.sy[lane];
      st.k[to] = st.k[lane];
      st.due[to] = st.due[lane];
      st.out[to] = st.out[lane];
      ++to;
    }
    for (; to < 8; ++to)
      LoadLane(st, cur, to); // parks: no pixels left
    RunLanes<1>(st, cur);
  }
}

#endif

std::atomic<FixedKernel> chosenKernel{FixedKernel::Auto};

} // namespace

int32_t FixedEscape(Fixed x, Fixed y, Fixed cx, Fixed cy, uint32_t limit, int32_t iterations) {
  if (iterations <= 0)
    return iterations;
  return ContinueOrbit(x, y, cx, cy, x, y, 0, limit, iterations);
}

bool Avx2Available() {
#if defined(QUIRNEL_HAVE_AVX2_KERNEL)
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
#else
  return false;
#endif
}

void SetFixedKernel(FixedKernel kernel) {
  chosenKernel.store(kernel);
}

void FixedRowEscapes(const FixedRowSetup &row, int32_t *out) {
  const FixedRowPart part{row.y, out};
  FixedRowsEscapes(row, &part, 1);
}

void FixedRowsEscapes(const FixedRowSetup &row, const FixedRowPart *parts, int partCount) {
  const FixedKernel kernel = chosenKernel.load();
  const bool avx2 = kernel != FixedKernel::Portable && Avx2Available();
#if defined(QUIRNEL_HAVE_AVX2_KERNEL)
  if (avx2 && row.iterations > 0) {
    Avx2Rows<2>(row, parts, partCount);
    return;
  }
#else
  (void)avx2;
#endif
  FixedRowSetup one = row;
  for (int r = 0; r < partCount; ++r) {
    one.y = parts[r].y;
    PortableRow(one, parts[r].out);
  }
}
