// The software extended type against the x87 unit's long double, bit for
// bit: conversions, the four operations, square root, floor and the
// comparisons, on edge values and on many random ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "eval/double_steps.h"
#include "eval/extended.h"
#include "eval/fast_step.h"
#include "tests/eval/extended_support.h"

#if defined(__GNUC__) && defined(__x86_64__)

#include "draw/x87_mode.h"

namespace {

static_assert(std::numeric_limits<long double>::digits == 64);

::testing::AssertionResult SameDouble(double got, double want) {
  uint64_t g, w;
  std::memcpy(&g, &got, 8);
  std::memcpy(&w, &want, 8);
  if (g == w || (std::isnan(got) && std::isnan(want)))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hexfloat << got << " != " << want;
}

// Edge values: zeros, infinities, a NaN, the smallest and largest numbers,
// subnormals, powers of two, significands of all ones, double's limits.
std::vector<long double> EdgeValues() {
  std::vector<long double> v = {0.0L,
                                -0.0L,
                                1.0L,
                                -1.0L,
                                0.5L,
                                2.0L,
                                3.0L,
                                0.1L,
                                -0.75L,
                                1.0L / 16,
                                std::numeric_limits<long double>::infinity(),
                                -std::numeric_limits<long double>::infinity(),
                                std::numeric_limits<long double>::quiet_NaN(),
                                std::numeric_limits<long double>::max(),
                                -std::numeric_limits<long double>::max(),
                                std::numeric_limits<long double>::min(),
                                std::numeric_limits<long double>::denorm_min(),
                                -std::numeric_limits<long double>::denorm_min(),
                                std::numeric_limits<long double>::min() / 3,
                                1.0L - std::numeric_limits<long double>::epsilon() / 2,
                                1.0L + std::numeric_limits<long double>::epsilon(),
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::denorm_min() / 2,
                                std::numeric_limits<double>::denorm_min() * 0.75L,
                                static_cast<long double>(std::numeric_limits<double>::max()) *
                                    (1 + 0x1p-54L),
                                0x1p63L,
                                0x1p64L - 1,
                                -0x1.8p-1L};
  return v;
}

// Random long doubles: a random significand with a random exponent in one of
// several ranges (near 1, double's range and its edges, the whole format).
class Values {
public:
  explicit Values(uint32_t seed) : rng_(seed) {}
  long double Next() {
    const uint64_t m = rng_() | (uint64_t{1} << 63);
    // Short significands too: sums and products that are exact or ties.
    const uint64_t sig = (rng_() % 3 == 0) ? m & ~((uint64_t{1} << (rng_() % 64)) - 1) : m;
    int exponent;
    switch (rng_() % 6) {
    case 0:
      exponent = 16383 + static_cast<int>(rng_() % 9) - 4;
      break;
    case 1:
      exponent = 16383 + static_cast<int>(rng_() % 2101) - 1100;
      break;
    case 2:
      exponent = 16383 - 1022 - static_cast<int>(rng_() % 70);
      break;
    case 3:
      exponent = 16383 + 1023 + static_cast<int>(rng_() % 3) - 1;
      break;
    case 4:
      exponent = 1 + static_cast<int>(rng_() % 32766);
      break;
    default:
      exponent =
          (rng_() % 2) ? 1 + static_cast<int>(rng_() % 70) : 32766 - static_cast<int>(rng_() % 70);
    }
    const uint16_t sign = (rng_() & 1) ? 0x8000 : 0;
    if (rng_() % 20 == 0) // a subnormal
      return ToLong(Extended(sign, sig >> (1 + rng_() % 63)));
    return ToLong(Extended(static_cast<uint16_t>(sign | exponent), sig));
  }
  // Near another value: a few units away, for cancellation.
  long double Near(long double x) {
    const Extended e = FromLong(x);
    if (!e.IsFinite() || e.IsZero())
      return Next();
    const uint64_t m = e.Significand() + (rng_() % 9) - 4;
    return ToLong(
        Extended(e.SignExponent() ^ ((rng_() & 1) ? 0x8000 : 0), m | (uint64_t{1} << 63)));
  }
  uint64_t Bits() { return rng_(); }

private:
  std::mt19937_64 rng_;
};

class ExtendedTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(X87InDefaultMode()); }

  // a op b for every operation, against the x87.
  static void CheckPair(long double a, long double b) {
    const Extended x = FromLong(a), y = FromLong(b);
    // volatile keeps the x87 from holding anything across the checks.
    volatile long double va = a, vb = b;
    EXPECT_TRUE(Same(x + y, va + vb)) << std::hexfloat << a << " + " << b;
    EXPECT_TRUE(Same(x - y, va - vb)) << std::hexfloat << a << " - " << b;
    EXPECT_TRUE(Same(x * y, va * vb)) << std::hexfloat << a << " * " << b;
    EXPECT_TRUE(Same(x / y, va / vb)) << std::hexfloat << a << " / " << b;
    EXPECT_EQ(x < y, va < vb) << std::hexfloat << a << " < " << b;
    EXPECT_EQ(x > y, va > vb) << std::hexfloat << a << " > " << b;
    EXPECT_EQ(x == y, va == vb) << std::hexfloat << a << " == " << b;
    EXPECT_EQ(x <= y, va <= vb) << std::hexfloat << a << " <= " << b;
  }
  static void CheckOne(long double a) {
    const Extended x = FromLong(a);
    volatile long double va = a;
    EXPECT_TRUE(Same(Sqrt(x), sqrtl(va))) << std::hexfloat << a;
    EXPECT_TRUE(Same(Floor(x), floorl(va))) << std::hexfloat << a;
    EXPECT_TRUE(SameDouble(x.ToDouble(), static_cast<double>(va))) << std::hexfloat << a;
    EXPECT_TRUE(Same(x.Abs(), fabsl(va)));
    EXPECT_TRUE(Same(-x, -va));
  }
};

TEST_F(ExtendedTest, EdgeValuesGiveTheX87Results) {
  const std::vector<long double> edges = EdgeValues();
  for (long double a : edges) {
    CheckOne(a);
    for (long double b : edges)
      CheckPair(a, b);
  }
}

TEST_F(ExtendedTest, RandomValuesGiveTheX87Results) {
  Values values(20261222);
  for (int k = 0; k < 200000; ++k) {
    const long double a = values.Next();
    const long double b = (k % 4 == 0) ? values.Near(a) : values.Next();
    CheckOne(a);
    CheckPair(a, b);
    if (HasFailure())
      return;
  }
}

TEST_F(ExtendedTest, WideProductFromPartsIsExact) {
  Values values(5);
  for (uint64_t a : {uint64_t{0}, uint64_t{1}, ~uint64_t{0}, uint64_t{1} << 63})
    for (uint64_t b : {uint64_t{0}, uint64_t{3}, ~uint64_t{0}, uint64_t{0xFFFFFFFF}})
      EXPECT_TRUE(extended_detail::MulWideParts(a, b) == static_cast<unsigned __int128>(a) * b);
  for (int k = 0; k < 100000; ++k) {
    const uint64_t a = values.Bits(), b = values.Bits();
    ASSERT_TRUE(extended_detail::MulWideParts(a, b) == static_cast<unsigned __int128>(a) * b);
  }
}

TEST_F(ExtendedTest, ConvertsDoublesAndIntegersExactly) {
  Values values(7);
  std::vector<double> doubles = {0.0,
                                 -0.0,
                                 1.0,
                                 -2.5,
                                 1e-310,
                                 -4e-320,
                                 std::numeric_limits<double>::denorm_min(),
                                 std::numeric_limits<double>::max(),
                                 INFINITY,
                                 -INFINITY,
                                 NAN};
  for (int k = 0; k < 100000; ++k) {
    const uint64_t bits = values.Bits();
    double d;
    std::memcpy(&d, &bits, 8);
    doubles.push_back(d);
  }
  for (double d : doubles) {
    volatile double vd = d;
    EXPECT_TRUE(Same(Extended(d), static_cast<long double>(vd))) << std::hexfloat << d;
    EXPECT_TRUE(SameDouble(Extended(d).ToDouble(), d)) << std::hexfloat << d;
  }
  for (int32_t i : {0, 1, -1, 7, 639, -32768, INT32_MAX, INT32_MIN}) {
    volatile int32_t vi = i;
    EXPECT_TRUE(Same(Extended(i), static_cast<long double>(vi))) << i;
  }
}

// The step of the orbit diagrams as the desktop computes it: x*x + c and
// c*x*(1 - x) from doubles, in extended precision, rounded to a double.
TEST_F(ExtendedTest, StepsFromDoublesRoundLikeTheX87) {
  std::mt19937_64 rng(99);
  std::uniform_real_distribution<double> unit(-2, 2);
  for (int k = 0; k < 200000; ++k) {
    const double x = unit(rng), c = unit(rng) * (k % 2 ? 1 : 1e-9);
    volatile long double vx = x, vc = c;
    const Extended ex(x), ec(c);
    EXPECT_TRUE(SameDouble((ex * ex + ec).ToDouble(), static_cast<double>(vx * vx + vc)));
    EXPECT_TRUE(SameDouble((ec * ex * (Extended(1) - ex)).ToDouble(),
                           static_cast<double>((vc * vx) * (1 - vx))));
    if (HasFailure())
      return;
  }
}

// Every built-in step but the cosine in software against the x87 step, on
// orbit-like values, values near a step's rounding edges, and extreme ones;
// the double steps of x*x + c and c*x*(1 - x) prove nearly every step they
// are given.
TEST_F(ExtendedTest, BuiltinStepsInSoftwareEqualTheX87Steps) {
  std::mt19937_64 rng(31);
  std::uniform_real_distribution<double> unit(-1, 1);
  long proven[2] = {0, 0}, tried = 0;
  for (int16_t function : {kIterSquare, kIterFrac, kIterLogistic, kIterCubic, kIterTent}) {
    for (int k = 0; k < 100000; ++k) {
      double x = 2.2 * unit(rng), c = 4 * unit(rng);
      switch (k % 8) {
      case 0:
        x = std::ldexp(unit(rng), static_cast<int>(rng() % 1400) - 700);
        break;
      case 1:
        c = std::ldexp(unit(rng), static_cast<int>(rng() % 1400) - 700);
        break;
      case 2:
        c = -x * x;
        break; // x*x + c cancels
      case 3:
        x = (rng() & 1) ? 0.0 : (rng() & 1) ? INFINITY : NAN;
        break;
      case 4:
        x = std::ldexp(unit(rng), static_cast<int>(rng() % 2000) - 1000) * 1e300;
        break;
      case 5: // 1 - x small, or x near the edges of the exact 1 - x
        x = (rng() & 1) ? 1 - std::ldexp(unit(rng), -static_cast<int>(rng() % 60))
                        : std::ldexp(unit(rng), static_cast<int>(rng() % 80) - 14);
        break;
      default:
        break;
      }
      const double want = WithBuiltin(function, [&](auto f) { return BuiltinStep<f()>(x, c); });
      const double got = WithBuiltin(function, [&](auto f) { return ExtendedStep<f()>(x, c); });
      ASSERT_TRUE(SameDouble(got, want))
          << "function " << function << std::hexfloat << " x " << x << " c " << c;
      if (function == kIterSquare && k % 8 > 5) {
        double y;
        ++tried;
        proven[0] += SquareStepInDoubles(x, c, y);
        proven[1] += LogisticStepInDoubles(std::fabs(x) / 2.2, std::fabs(c), y);
      }
    }
  }
  EXPECT_GT(proven[0], tried * 99 / 100);
  EXPECT_GT(proven[1], tried * 99 / 100);
  // Products of about 65 bits: the x87's rounding to 64 bits meets ties.
  for (int k = 0; k < 100000; ++k) {
    const double x = std::ldexp(static_cast<double>(rng() >> 31), -33);
    const double c = std::ldexp(static_cast<double>(rng() >> 32), -30);
    ASSERT_TRUE(SameDouble(ExtendedStep<kIterLogistic>(x, c), BuiltinStep<kIterLogistic>(x, c)))
        << std::hexfloat << "x " << x << " c " << c;
    ASSERT_TRUE(SameDouble(ExtendedStep<kIterSquare>(x, -c), BuiltinStep<kIterSquare>(x, -c)))
        << std::hexfloat << "x " << x << " c " << -c;
  }
}

} // namespace

#endif
