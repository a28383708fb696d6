// The drawing dispatcher: the one way into graphics for every diagram.
#pragma once

#include <cstdint>

#include "draw/coordrecord.h"

// Set after a Julia set has been drawn; while set, the graphics mode is not
// re-entered and the complex stepwise diagrams draw over the Julia picture.
// Read anywhere; written only here (ForgetJuliaPicture clears it).
extern int16_t JuliaVisible;

// The parameter form's edits make the Julia picture on the screen stale:
// the next complex stepwise diagram starts on a clear screen again.
void ForgetJuliaPicture();

// Draws the current record's diagram of `kind` (RealDiagram or
// ComplexDiagram), then runs the interaction loop on it. redraw 1 shows the
// saved screen copy instead when nothing has changed since the last drawing.
// Returns the interaction loop's result.
int16_t Tekenen(int16_t redraw, int16_t kind);

// Tekenen without the interaction loop: draws the picture (or, for redraw
// 1 with nothing changed, shows the saved copy) and gives its window and
// the drawing routine's result. False, with result the key that closed the
// message, when memory for the data bar was short and nothing was drawn.
bool DrawDiagram(int16_t redraw, int16_t kind, CoordRecord &w, int16_t &result);
