// The interaction on a finished complex diagram: axes, key menu, zoom,
// changes of diagram and method, the passages between stepwise iteration,
// Julia set and Mandelbrot set, the choice of c with the mouse, earlier
// parameter sets, the save menu, and the way back to text mode.
#pragma once

#include <cstdint>

#include "draw/coordrecord.h"

// Returns the result of the next drawing when the user asks for one (that
// drawing runs its own interaction), else 0 after setting text mode Crt.
int16_t ExitCT(CoordRecord &window);
