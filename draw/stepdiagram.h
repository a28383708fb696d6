// The stepwise diagrams of a real function: web, iteration values, step
// diagram, and web and step diagram side by side.
#pragma once

#include <cstdint>

#include "draw/coordrecord.h"
#include "draw/drawstyles.h"

// Runs the stepwise diagram until ESC. start1/start2 are the record's start
// values; in mouse mode both receive the start chosen with the mouse.
// Returns 1 after ESC, -1 after a formula error, -3 without a mouse.
int16_t GA(double c, double *start1, double *start2, CoordRecord window, int32_t skipped,
           int32_t stepsPerIter, double boundary, StepStyle style, int16_t startCount,
           StepColors colors, int16_t function, const char *formula, int16_t iterateCount,
           uint8_t *screen);

// Decimals for values shown in a window of width `span`: 2 for 1 or more,
// 3 for 0.1 to 1, and so on, at most 17 (a zero or non-finite span gives 2).
int StepDecimals(double span);
