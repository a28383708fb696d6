// Powers in the software extended type (eval/extended.h) with the bits the
// desktop's C library gives for powl on the x87: the small integer powers
// it computes by repeated multiplication, and the powers of ten the
// evaluator reads numbers with.
#pragma once

#include "eval/extended.h"

// Whether powl(x, y) is computed by multiplications alone for every x: y
// is an integer with |y| < 4 (larger or fractional exponents go through
// logarithms, which have no exact counterpart here).
bool IsMultiplyingPower(Extended y);

// powl(x, y) for such a y, bit for bit. *fault is set when the x87 would
// raise a fault flag on the way, also from the square the library computes
// after the last one it needs.
Extended MultiplyingPower(Extended x, int y, bool *fault);

// powl(10, n) as the desktop computes it, for |n| <= 4000.
Extended PowerOfTen(int n);

// 10^n correctly rounded to the format (any n; beyond the range an
// infinity or 0).
Extended RoundedPowerOfTen(int n);
