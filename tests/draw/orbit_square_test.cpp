// The certified double steps of x*x + c (with a fused multiply-add, and in
// pairs without one) against the extended-precision step.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "draw/coordrecord.h"
#include "draw/orbit_square.h"
#include "eval/fast_step.h"
#include "eval/fpfault.h"

namespace {

// Values where rounding twice (to 64 bits, then to a double) and rounding
// once part: near the midpoints between doubles. The certificate must never
// claim such a step, and must claim nearly all others.
TEST(SquareSteps, ProvenStepsEqualTheExtendedStep) {
  if (!SquareStepsCertifiable())
    GTEST_SKIP() << "no AVX2 and FMA here";
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> unit(-1, 1);
  long steps = 0, left = 0, roundedTwiceDiffers = 0, wrong = 0;
  for (int round = 0; round < 200000; ++round) {
    double x[kSquareLanes], c[kSquareLanes], expected[kSquareLanes];
    for (int i = 0; i < kSquareLanes; ++i) {
      // Orbit-like values, and from time to time extreme or special ones.
      const int kind = static_cast<int>(random() % 16);
      x[i] = 2.2 * unit(random);
      c[i] = 2.5 * unit(random);
      if (kind == 0)
        x[i] = std::ldexp(unit(random), static_cast<int>(random() % 1200) - 600);
      else if (kind == 1)
        c[i] = std::ldexp(unit(random), static_cast<int>(random() % 1200) - 600);
      else if (kind == 2)
        x[i] = (random() & 1) ? 0.0 : (random() & 1) ? INFINITY : NAN;
      else if (kind == 3)
        c[i] = -x[i] * x[i]; // cancellation: the result is the rounding error
      expected[i] = BuiltinStep<kIterSquare>(x[i], c[i]);
    }
    double stepped[kSquareLanes];
    std::copy(x, x + kSquareLanes, stepped);
    const uint32_t notProven = SquareStepsCertified(stepped, c);
    for (int i = 0; i < kSquareLanes; ++i) {
      ++steps;
      const bool differs = std::fma(x[i], x[i], c[i]) != expected[i] && std::isfinite(expected[i]);
      roundedTwiceDiffers += differs;
      if (notProven >> i & 1) {
        ++left;
        EXPECT_TRUE(std::memcmp(&stepped[i], &x[i], sizeof(double)) == 0)
            << "a lane left alone changed";
      } else if (std::memcmp(&stepped[i], &expected[i], sizeof(double)) != 0) {
        ++wrong;
        ADD_FAILURE() << std::hexfloat << "x " << x[i] << " c " << c[i] << ": " << stepped[i]
                      << " instead of " << expected[i];
      }
    }
    if (wrong > 5)
      break;
  }
  // The values above reach the cases where the two roundings part.
  EXPECT_GT(roundedTwiceDiffers, 50);
  EXPECT_EQ(wrong, 0);
  // Nearly all steps are proven (the special values above take a quarter).
  EXPECT_LT(left, steps / 3);
  std::printf("%ld steps, %.2f %% left to the extended step, %ld where rounding twice differs\n",
              steps, 100.0 * left / steps, roundedTwiceDiffers);
}

// Orbit-like, extreme and special pairs (x, c), with cancellations and
// values near the midpoints between doubles, where the two roundings part.
struct Probe {
  double x, c;
};
Probe RandomProbe(std::mt19937_64 &random) {
  std::uniform_real_distribution<double> unit(-1, 1);
  const int kind = static_cast<int>(random() % 16);
  Probe p{2.2 * unit(random), 2.5 * unit(random)};
  if (kind == 0)
    p.x = std::ldexp(unit(random), static_cast<int>(random() % 1200) - 600);
  else if (kind == 1)
    p.c = std::ldexp(unit(random), static_cast<int>(random() % 1200) - 600);
  else if (kind == 2)
    p.x = (random() & 1) ? 0.0 : (random() & 1) ? INFINITY : NAN;
  else if (kind == 3)
    p.c = -p.x * p.x;
  return p;
}

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof(double)) == 0 || (std::isnan(a) && std::isnan(b));
}

// One step of each lane: every lane, proven in doubles or not, gets the
// extended step's bits.
TEST(SquarePairs, StepsEqualTheExtendedStep) {
  const OrbitRowTables tables(BuildCoordRecord(-2.5, 0.5, -2, 2, false, false, 639, 479, 20));
  std::mt19937_64 random(20261223);
  std::vector<int32_t> rows(kSquareLanes * 500);
  int32_t *hit[kSquareLanes];
  for (int i = 0; i < kSquareLanes; ++i)
    hit[i] = rows.data() + 500 * i;
  long roundedTwiceDiffers = 0, wrong = 0;
  for (int round = 0; round < 100000 && wrong <= 5; ++round) {
    double x[kSquareLanes], c[kSquareLanes], expected[kSquareLanes];
    for (int i = 0; i < kSquareLanes; ++i) {
      const Probe p = RandomProbe(random);
      x[i] = p.x;
      c[i] = p.c;
      expected[i] = BuiltinStep<kIterSquare>(x[i], c[i]);
      roundedTwiceDiffers +=
          std::fma(x[i], x[i], c[i]) != expected[i] && std::isfinite(expected[i]);
    }
    double stepped[kSquareLanes];
    std::copy(x, x + kSquareLanes, stepped);
    const SquareRun run = SquarePairsRun(stepped, c, 1, false, tables.map, tables.doubles.Rows(),
                                         hit, 0xFF, BitCast<uint64_t>(double{INFINITY}));
    fp_clear();
    EXPECT_EQ(run.steps, 1);
    for (int i = 0; i < kSquareLanes; ++i)
      if (!SameBits(stepped[i], expected[i]) && ++wrong <= 5)
        ADD_FAILURE() << std::hexfloat << "x " << x[i] << " c " << c[i] << ": " << stepped[i]
                      << " instead of " << expected[i];
  }
  EXPECT_GT(roundedTwiceDiffers, 20);
  EXPECT_EQ(wrong, 0);
}

// Whole orbits of x*x + c from 0: the same points, the same escapes and the
// same last values as the extended step, lane by lane; lanes that are not
// alive stay as they are.
TEST(SquarePairs, OrbitsEqualTheExtendedOrbits) {
  const OrbitRowTables tables(BuildCoordRecord(-2.5, 0.5, -2, 2, false, false, 639, 479, 20));
  const DoubleRows::Lookup table = tables.doubles.Rows();
  const int rows = tables.map.Rows() + 1;
  const uint64_t beyond = BitCast<uint64_t>(2.0);
  // Chaotic orbits, a cycle, the edge of the escapes and a lane that is not
  // alive.
  const double c[kSquareLanes] = {-1.9990234375, -1.7548776662466927, -1.40115518909205, -1.0,
                                  0.25,          0.2500001,           -2.0000001,        0.375};
  const uint32_t alive = 0x7F;
  double x[kSquareLanes] = {}, expected[kSquareLanes] = {};
  std::vector<int32_t> got(kSquareLanes * rows), want(kSquareLanes * rows);
  int32_t *hit[kSquareLanes];
  for (int i = 0; i < kSquareLanes; ++i)
    hit[i] = got.data() + rows * i;
  int32_t escapedAt[kSquareLanes];
  fp_clear();
  for (int i = 0; i < kSquareLanes; ++i) {
    escapedAt[i] = -1;
    if (!(alive >> i & 1))
      continue;
    for (int32_t n = 0; n < 30000 && escapedAt[i] < 0; ++n) {
      want[rows * i + table.Slot(expected[i])] = 1;
      expected[i] = BuiltinStep<kIterSquare>(expected[i], c[i]);
      if (std::fabs(expected[i]) > 2.0)
        escapedAt[i] = n;
    }
  }
  // Runs of 1000 steps, each ending early at an escape.
  int32_t n = 0;
  uint32_t running = alive;
  while (n < 30000 && running != 0) {
    const SquareRun run = SquarePairsRun(x, c, std::min(1000, 30000 - n), true, tables.map, table,
                                         hit, running, beyond);
    n += run.steps;
    for (int i = 0; i < kSquareLanes; ++i)
      if (run.escaped >> i & 1) {
        EXPECT_EQ(n - 1, escapedAt[i]) << "lane " << i;
        EXPECT_TRUE(SameBits(x[i], expected[i])) << "lane " << i;
        running &= ~(1u << i);
        hit[i] = got.data() + rows * 7; // its later points go to the lane not alive
      }
  }
  EXPECT_FALSE(fp_raised());
  for (int i = 0; i < kSquareLanes; ++i) {
    SCOPED_TRACE(i);
    if (running >> i & 1) {
      EXPECT_EQ(escapedAt[i], -1);
      EXPECT_TRUE(SameBits(x[i], expected[i])) << std::hexfloat << x[i] << " " << expected[i];
    }
    if (i != 7) {
      EXPECT_TRUE(std::equal(got.begin() + rows * i, got.begin() + rows * (i + 1),
                             want.begin() + rows * i));
    }
  }
  EXPECT_EQ(x[7], 0.0);
  EXPECT_NE(escapedAt[6], -1); // the lanes escape, and not all at once
  EXPECT_EQ(escapedAt[0], -1);
}

// Compared with seen values, a run ends after the step that brings an alive
// lane back to its own: a fixed point after one step, a cycle of two after
// two; lanes that do not come back, escape, or are not alive never count.
TEST(SquarePairs, RunsEndWhereALaneComesBackToItsSeenValue) {
  const OrbitRowTables tables(BuildCoordRecord(-2.5, 0.5, -2, 2, false, false, 639, 479, 20));
  std::vector<int32_t> rows(kSquareLanes * 500);
  int32_t *hit[kSquareLanes];
  for (int i = 0; i < kSquareLanes; ++i)
    hit[i] = rows.data() + 500 * i;
  const uint64_t beyond = BitCast<uint64_t>(2.0);
  struct Case {
    const char *name;
    int lane;
    double x, c, seen;
    uint32_t alive;
    int32_t steps;
    uint32_t repeated, escaped;
  };
  const Case cases[] = {
      {"chaotic orbits only", 0, 0.3, -1.9990234375, 0.5, 0xFF, 1000, 0, 0},
      {"-1, 0, -1: a cycle of two", 1, -1, -1, -1, 0xFF, 2, 1u << 1, 0},
      {"the fixed point 0", 3, 0, 0, 0, 0xFF, 1, 1u << 3, 0},
      {"the fixed point in a lane not alive", 5, 0, 0, 0, 0xDF, 1000, 0, 0},
      {"escaping onto its seen value", 6, 1.5, 0.25, 2.5, 0xFF, 1, 0, 1u << 6},
  };
  for (const Case &k : cases) {
    double x[kSquareLanes], c[kSquareLanes], seen[kSquareLanes];
    for (int i = 0; i < kSquareLanes; ++i) {
      x[i] = 0.3 + i / 64.0;
      c[i] = -1.9990234375;
      seen[i] = 0.5;
    }
    x[k.lane] = k.x;
    c[k.lane] = k.c;
    seen[k.lane] = k.seen;
    const SquareRun run = SquarePairsRun(x, c, 1000, true, tables.map, tables.doubles.Rows(), hit,
                                         k.alive, beyond, seen);
    EXPECT_EQ(run.steps, k.steps) << k.name;
    EXPECT_EQ(run.repeated, k.repeated) << k.name;
    EXPECT_EQ(run.escaped, k.escaped) << k.name;
  }
  fp_clear();
}

// Points on and beside the rows' edges, where the row needs the division:
// each alive lane marks its own row, whether the lane beside it in its pair
// is alive or not (a lane not alive rests at 0, itself on an edge, and takes
// the quick way).
TEST(SquarePairs, PointsOnTheEdgesOfRowsMarkTheirRowBesideLanesNotAlive) {
  const OrbitRowTables tables(BuildCoordRecord(-2.5, 0.5, -2, 2, false, false, 639, 479, 20));
  const RowMap &map = tables.map;
  const DoubleRows::Lookup table = tables.doubles.Rows();
  const int rows = map.Rows() + 1;
  ASSERT_EQ(map.Exact(0.0), map.Rows() / 2); // 0 lies on an edge
  std::vector<double> values;
  const double high = 2, height = 4;
  for (int k = 0; k <= map.Rows(); ++k) {
    double v = high - k * height / map.Rows();
    for (int i = 0; i < 3; ++i)
      v = std::nextafter(v, -INFINITY);
    for (int i = 0; i < 7; ++i, v = std::nextafter(v, INFINITY))
      values.push_back(v);
  }
  // The product alone puts some of these points on the neighbouring row.
  long productDiffers = 0;
  for (double v : values) {
    const double t = map.Rows() * (high - v) * map.Inverse();
    productDiffers += t > -1 && t < map.Rows() && static_cast<int>(t) != map.Exact(v);
  }
  EXPECT_GT(productDiffers, 10);
  std::vector<int32_t> marks(kSquareLanes * rows);
  int32_t *hit[kSquareLanes];
  for (int i = 0; i < kSquareLanes; ++i)
    hit[i] = marks.data() + rows * i;
  const double c[kSquareLanes] = {};
  long wrong = 0;
  for (uint32_t alive : {0x55u, 0xAAu, 0xFFu}) {
    for (std::size_t at = 0; at < values.size(); ++at) {
      double x[kSquareLanes];
      for (int i = 0; i < kSquareLanes; ++i)
        x[i] = alive >> i & 1 ? values[(at + i) % values.size()] : 0.0;
      std::fill(marks.begin(), marks.end(), 0);
      SquarePairsRun(x, c, 1, true, map, table, hit, alive, BitCast<uint64_t>(double{INFINITY}));
      for (int i = 0; i < kSquareLanes; ++i) {
        if (!(alive >> i & 1))
          continue;
        const double v = values[(at + i) % values.size()];
        const int want = table.Slot(v);
        if (std::count(hit[i], hit[i] + rows, 1) != 1 || hit[i][want] != 1)
          if (++wrong <= 5)
            ADD_FAILURE() << std::hexfloat << "alive " << alive << ", lane " << i << ": " << v
                          << " not on slot " << want;
      }
    }
  }
  fp_clear();
  EXPECT_EQ(wrong, 0);
}

} // namespace
