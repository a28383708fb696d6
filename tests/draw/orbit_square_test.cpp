// The certified double step of x*x + c against the extended-precision step.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "draw/orbit_square.h"
#include "eval/fast_step.h"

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

} // namespace
