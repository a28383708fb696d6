// Orbit diagrams of a real function over the start value x or over c.
#pragma once

#include <cstdint>

#include "draw/coordrecord.h"

enum { ORBIT_OVER_X = 0, ORBIT_OVER_C = 1 };

// Draws the orbit diagram in `window`. Returns 0 when every column was drawn,
// 1 after ESC, -1 after a formula error (already reported).
int16_t CXBaan(double c, double start, CoordRecord window, int32_t iterations, int32_t skipped,
               double boundary, int16_t useFixed, int16_t mode, int16_t colorCount,
               int16_t pointColor, int16_t function, const char *formula, int16_t iterateCount);

// How the columns are computed; the picture is the same with each.
enum class OrbitEngine {
  Parallel,   // on the thread pool, fast steps and the translated formula
  MainThread, // the same steps, column by column in the drawing thread
  Reference,  // IterFun for every step (the formula read afresh each time)
  Lanes       // the pool's lanes of the built-in functions in the drawing thread
              // with the page's steps (as without worker threads), other columns
              // as MainThread
};
// The engine of the following pictures (Parallel unless set otherwise).
void SetOrbitEngine(OrbitEngine engine);
OrbitEngine CurrentOrbitEngine();
