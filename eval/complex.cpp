/*
 * Computes quotients and square roots of Complex values, passing calculated results through noted
 * for the fault check.
 */
#include "eval/complex.h"

#include <cmath>

Complex cdiv(Complex a, Complex b) {
  const double d = b.re * b.re + b.im * b.im;
  return noted(Complex{(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d});
}

Complex c_sqrt(Complex z) {
  if (z.re == 0 && z.im == 0)
    return z;
  // Half of atan2's angle lies within a quarter turn of zero, so the cosine is not negative: -4
  // gives 2i.
  const double phi = std::atan2(z.im, z.re) / 2;
  const double s = std::sqrt(std::sqrt(z.re * z.re + z.im * z.im));
  return noted(Complex{s * std::cos(phi), s * std::sin(phi)});
}
