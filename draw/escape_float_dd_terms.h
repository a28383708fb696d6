// The terms of the certified double-double passes' bound under rounding to
// nearest (draw/escape_float_bound.md), the same in the page's pass
// (escape_float_wasm.cpp) and the desktop's (escape_float_dd.cpp).
#pragma once

// The centre w's own error, below 2^-98 (|w|^2 + |c|) a step, is far below
// the x87's, so the radius follows the x87's roundings:
//   sigma = 6.0625 2^-64 >= 6 2^-64 + 2^-98 (the x87's and w's errors, of
//     s, with room for the roundings of the recurrence),
//   kappa = 1.004 2^-64 |c| + 2^-360 (the same, of c, and underflow), with
//     c's coefficient taken as 1.01 2^-64 (times |c|, or |cx| + |cy| >= |c|),
// s from the high parts times 1 + 2^-48 (|lo| <= 2^-53 |hi|), |w|^2 from
// below times 1 - 2^-48.
constexpr double kDdSigma = 0x1.84p-62, kDdCCoef = 0x1.01p-64;
constexpr double kHighsUp = 1 + 0x1p-48, kHighsLow = 1 - 0x1p-48;

// The absolute term of every step's radius: the steps take |w|^2 without
// a term for products that underflow; what that loses in e (2|w| + e) and
// in the step, at most 2^-370 for e <= sqrt(g) <= 2^167, lies below it.
constexpr double kStepFloor = 0x1p-360;
