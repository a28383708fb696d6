// The drawing dispatcher: the one way into graphics for every diagram.
#pragma once

#include <cstdint>

// Set after a Julia set has been drawn; while set, the graphics mode is not
// re-entered and the complex stepwise diagrams draw over the Julia picture.
// The parameter form clears it.
extern int16_t JuliaVisible;

// Draws the current record's diagram of `kind` (RealDiagram or
// ComplexDiagram), then runs the interaction loop on it. redraw 1 shows the
// saved screen copy instead when nothing has changed since the last drawing.
// Returns the interaction loop's result.
int16_t Tekenen(int16_t redraw, int16_t kind);

// The title of a diagram kind in the data bar ("" for a kind without one).
const char *DiagramTitle(bool complex, int kind);
