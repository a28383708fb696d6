// A small complex value type for inverse iteration and the stepwise
// complex diagrams.
#pragma once

#include "eval/fpfault.h"

struct Complex {
  double re;
  double im;
};

// Each result is reported to the fault check (for targets without exception
// flags).
inline Complex noted(Complex z) {
  fp_note(z.re);
  fp_note(z.im);
  return z;
}

inline Complex complex(double re, double im) {
  return Complex{re, im};
}
inline double real(Complex z) {
  return z.re;
}
inline double imag(Complex z) {
  return z.im;
}
inline Complex cneg(Complex z) {
  return Complex{-z.re, -z.im};
}
inline Complex cadd(Complex a, Complex b) {
  return noted(Complex{a.re + b.re, a.im + b.im});
}
inline Complex csub(Complex a, Complex b) {
  return noted(Complex{a.re - b.re, a.im - b.im});
}
inline Complex cmul(Complex a, Complex b) {
  return noted(Complex{a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im});
}
// The square of the modulus (no root is taken).
inline double c_abs(Complex z) {
  const double r = z.re * z.re + z.im * z.im;
  fp_note(r);
  return r;
}
// The usual quotient a / b.
Complex cdiv(Complex a, Complex b);
// The principal square root: real part >= 0 up to rounding.
Complex c_sqrt(Complex z);
