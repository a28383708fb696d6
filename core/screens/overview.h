// The parameter overview "Ingevoerde gegevens voor Functietype: ".
#pragma once

#include <cstdint>

struct ParamBlock;

// Shows record rec of block (-1: its CurRecord). With noQuestion nonzero it
// returns 1 at once; otherwise it asks "Zijn de ingevoerde gegevens goed
// (J/n)?" and returns 1 for J or ENTER, else 0.
int16_t ToonGegevens(ParamBlock *block, int16_t rec, int16_t noQuestion);
