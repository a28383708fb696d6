// The title a diagram kind carries in the data bar and in a picture's
// description.
#pragma once

// The title of a diagram kind in the data bar ("" for a kind without one);
// the Mandelbrot set's depends on its start value in the current block.
const char *DiagramTitle(bool complex, int kind);
