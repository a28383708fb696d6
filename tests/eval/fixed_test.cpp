// 16.16 fixed point: conversions, multiply and divide, the inner loop of
// z -> z^2 + c and the processor test. Values are raw (value * 65536).
#include <gtest/gtest.h>

#include <cstdint>

#include "eval/fixed.h"
#include "eval/fpfault.h"

namespace {

TEST(FixedFormat, ConvertsFromDoubleByTruncatingTowardZero) {
  struct Case {
    double value;
    Fixed raw;
  };
  for (const Case &t :
       {Case{1.0, 65536}, Case{0.5, 32768}, Case{1.0 / 16, 4096}, Case{-0.75, -49152},
        Case{4.0, 262144}, Case{1.9 / 65536, 1}, Case{-1.9 / 65536, -1}, Case{0.1, 6553},
        Case{-32768.0, INT32_MIN}, Case{32768.0 - 1.0 / 65536, INT32_MAX}}) {
    EXPECT_EQ(ToFixed(t.value), t.raw) << t.value;
  }
  EXPECT_EQ(FromFixed(-49152), -0.75);
  EXPECT_EQ(FromFixed(1), 1.0 / 65536);
}

TEST(FixedFormat, SumsAndProductsWrap) {
  EXPECT_EQ(fixed_add(INT32_MAX, 1), INT32_MIN);
  EXPECT_EQ(fixed_sub(INT32_MIN, 1), INT32_MAX);
  // 32768.0 is just outside the range: it wraps to -32768.0.
  EXPECT_EQ(ToFixed(32768.0), INT32_MIN);
}

TEST(Longmul, KeepsBits16To47RoundingDown) {
  struct Case {
    Fixed a, b, product;
  };
  for (const Case &t :
       {Case{65536, 65536, 65536}, Case{1, 1, 0}, Case{1, -1, -1}, Case{-1, -1, 0},
        Case{16777216, 16777216, 0}, Case{32768, -196608, -98304}, Case{-98305, 65536, -98305},
        Case{INT32_MIN, INT32_MIN, 0}, Case{INT32_MIN, -65536, INT32_MIN}}) {
    EXPECT_EQ(longmul(t.a, t.b), t.product) << t.a << " * " << t.b;
  }
}

TEST(Longdiv, TruncatesTowardZero) {
  struct Case {
    Fixed a, b, quotient;
  };
  for (const Case &t :
       {Case{65536, 196608, 21845}, Case{-65536, 196608, -21845}, Case{65536, -196608, -21845},
        Case{196608, 65536, 196608}, Case{1, 65536 * 2, 0}, Case{INT32_MIN, 65536, INT32_MIN},
        Case{INT32_MAX, 65536, INT32_MAX}}) {
    EXPECT_EQ(longdiv(t.a, t.b), t.quotient) << t.a << " / " << t.b;
  }
}

TEST(Longdiv, ByZeroOrBeyond32BitsIsAFault) {
  EXPECT_THROW(longdiv(65536, 0), FloatFault);
  EXPECT_THROW(longdiv(0, 0), FloatFault);
  // 16384.0 / 0.5 = 32768.0 and -32768.0 / -1.0 do not fit.
  EXPECT_THROW(longdiv(16384 * 65536, 32768), FloatFault);
  EXPECT_THROW(longdiv(INT32_MIN, -65536), FloatFault);
  EXPECT_THROW(longdiv(INT32_MAX, 1), FloatFault);
}

TEST(DoIter, ReturnsTheStepsLeftWhenTheOrbitEscapes) {
  constexpr uint32_t four = 4 * 65536;
  struct Case {
    const char *what;
    Fixed x, y, cx, cy;
    uint32_t limit, count, left;
  };
  for (const Case &t : {
           // z1 = 2 lies on the limit and passes; z2 = 6 escapes.
           Case{"real c = 2", 0, 0, 131072, 0, four, 10, 8},
           // z1 = 2i passes; z2 = -4 + 2i escapes.
           Case{"imaginary c = 2i", 0, 0, 0, 131072, four, 10, 8},
           // z0 = 1 + i, z1 = 2i (2xy), z2 = -4.
           Case{"doubled product", 65536, 65536, 0, 0, four, 10, 8},
           Case{"start outside", 196608, 0, 0, 0, four, 10, 10},
           Case{"c = 0 stays", 0, 0, 0, 0, four, 10, 0},
           Case{"c = -2 stays on 2", 0, 0, -131072, 0, four, 100, 0},
           Case{"c = i cycles", 0, 0, 0, 65536, four, 100, 0},
           Case{"one step, inside", 0, 0, 0, 0, four, 1, 0},
           Case{"no steps", 196608, 0, 0, 0, four, 0, 0},
       }) {
    EXPECT_EQ(do_iter(t.x, t.y, t.cx, t.cy, t.limit, t.count), t.left) << t.what;
  }
}

TEST(DoIter, ComparesTheLimitUnsigned) {
  // 181^2 fits in 32 bits, the sum of two of them does not: unsigned it is
  // beyond the limit, signed it would be negative and pass.
  const Fixed big = 181 * 65536;
  EXPECT_EQ(do_iter(big, big, 0, 0, 0x7FFFFFFFu, 5), 5u);
}

} // namespace
