// Stepwise complex iteration of start figures.
#pragma once

#include <cstdint>

#include "draw/coordrecord.h"
#include "draw/drawstyles.h"

// func 10 is the inverse iteration, else the complex function number.
// Returns 1 after ESC, -2 when memory is short, -3 without a mouse.
int16_t CA(double cRe, double cIm, CoordRecord *coord, int32_t skipped, int32_t stepsPerPause,
           double boundary2, IpdStyle style, int16_t func, int16_t startFigure, uint8_t *screen,
           int16_t juliaVisible);
