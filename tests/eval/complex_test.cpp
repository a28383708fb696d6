// Complex arithmetic of the inverse iteration and the stepwise diagrams.
#include <gtest/gtest.h>

#include <cmath>

#include "eval/complex.h"

namespace {

void expect_near(Complex z, double re, double im) {
  EXPECT_NEAR(z.re, re, 1e-15) << "real part";
  EXPECT_NEAR(z.im, im, 1e-15) << "imaginary part";
}

TEST(Complex, PartsAndSums) {
  const Complex a = complex(1.5, -2);
  EXPECT_EQ(real(a), 1.5);
  EXPECT_EQ(imag(a), -2);
  expect_near(cneg(a), -1.5, 2);
  expect_near(cadd(a, complex(0.5, 3)), 2, 1);
  // The second operand is subtracted from the first.
  expect_near(csub(a, complex(0.5, 3)), 1, -5);
  const Complex b = complex(-0.25, 7);
  const Complex ab = csub(a, b), ba = csub(b, a);
  EXPECT_EQ(ab.re, -ba.re);
  EXPECT_EQ(ab.im, -ba.im);
}

TEST(Complex, ProductQuotientAndSquaredModulus) {
  expect_near(cmul(complex(1, 2), complex(3, 4)), -5, 10);
  expect_near(cmul(complex(0, 1), complex(0, 1)), -1, 0);
  const Complex a = complex(0.3, -1.7), b = complex(2.2, 0.9);
  expect_near(cmul(a, b), cmul(b, a).re, cmul(b, a).im);
  expect_near(cdiv(complex(1, 2), complex(3, 4)), 0.44, 0.08);
  expect_near(cmul(cdiv(a, b), b), a.re, a.im);
  EXPECT_EQ(c_abs(complex(3, 4)), 25);
}

TEST(Complex, SquareRootIsThePrincipalOne) {
  const Complex zero = c_sqrt(complex(0, 0));
  EXPECT_EQ(zero.re, 0);
  EXPECT_EQ(zero.im, 0);
  expect_near(c_sqrt(complex(0, 1)), std::sqrt(2.0) / 2, std::sqrt(2.0) / 2);
  expect_near(c_sqrt(complex(0, -4)), std::sqrt(2.0), -std::sqrt(2.0));
  expect_near(c_sqrt(complex(4, 0)), 2, 0);
  // A negative real number: the cosine of the double nearest pi/2 is not 0.
  const Complex i = c_sqrt(complex(-1, 0));
  EXPECT_GT(i.re, 6.1e-17);
  EXPECT_LT(i.re, 6.2e-17);
  EXPECT_EQ(i.im, 1);
  const Complex three = c_sqrt(complex(-9, 0));
  EXPECT_NEAR(three.re, 3 * 6.123e-17, 1e-19);
  EXPECT_EQ(three.im, 3);
  // Squared, the root gives the number back; its real part is never negative.
  for (const Complex z : {complex(-3, 0.5), complex(-3, -0.5), complex(0.2, -5), complex(7, 7)}) {
    const Complex r = c_sqrt(z);
    EXPECT_GE(r.re, 0);
    const Complex back = cmul(r, r);
    EXPECT_NEAR(back.re, z.re, 1e-14);
    EXPECT_NEAR(back.im, z.im, 1e-14);
  }
}

} // namespace
