// A small complex value type for inverse iteration and the stepwise
// complex diagrams.
#pragma once

struct Complex {
  double re;
  double im;
};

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
  return Complex{a.re + b.re, a.im + b.im};
}
inline Complex csub(Complex a, Complex b) {
  return Complex{a.re - b.re, a.im - b.im};
}
inline Complex cmul(Complex a, Complex b) {
  return Complex{a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im};
}
// The square of the modulus (no root is taken).
inline double c_abs(Complex z) {
  return z.re * z.re + z.im * z.im;
}
// The usual quotient a / b.
Complex cdiv(Complex a, Complex b);
// The principal square root: real part >= 0 up to rounding.
Complex c_sqrt(Complex z);
