// One iteration step of the real functions of the catalogue.
#pragma once

#include <cstdint>

#include "eval/fast_step.h"
#include "eval/fixed.h"

// f applied n times to x. useFixed 1 takes the 16.16 path for functions 0,
// 1, 3, 4 and 5. Only function 6 writes *error (the evaluator's code, 0 when
// fine); it stops at the first error. Each iterate is rounded to a double.
double IterFun(int16_t useFixed, const char *formula, int16_t function, int16_t n, double x,
               double c, int16_t *error);

// Shows the message of an evaluator error code in a box and waits for a key.
void PrintError(int16_t code);

// One step of a built-in function (0, 1, 3, 4, 5) in fixed point.
Fixed IIterFun(Fixed x, Fixed c, int32_t function);
