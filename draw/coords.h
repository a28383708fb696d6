// Coordinate axes with ticks, grid and numbers inside a diagram's window.
#pragma once

#include "draw/coordrecord.h"

// Draws the axes that window->AxisFlags asks for, after recomputing XSpan
// and YSpan from the corners. Returns 0 (-2 when out of memory).
int16_t Stelsel(CoordRecord *window);

// The tick rule of one axis for the window low..high.
struct TickRule {
  bool valid = false;  // false for a zero or non-finite span: no ticks
  double mantissa = 0; // span ~ mantissa * 10^-exponent, in [1, 10)
  int exponent = 0;
  double step = 0;  // 0.2, 0.5 or 1 times 10^-exponent
  int decimals = 0; // decimals of the numbers
  double first = 0; // first tick candidate
  double last = 0;  // last tick candidate
};

TickRule AxisTickRule(double low, double high);

// Pixel column and row of a plane value in `w`, clamped to just off the
// screen for values far outside (never an out-of-range conversion).
int AxisColumn(const CoordRecord &w, double v);
int AxisRow(const CoordRecord &w, double v);

// Converts a double to int by truncation toward zero, clamped to
// [-32000, 32000]; non-finite values give -32000 (off the screen).
int ClampToPixel(double v);
