// The parameter form "PARAMETER - MENU:".
#pragma once

#include <cstdint>

struct ParamBlock;

// Edits the record named by block's CurRecord. row: the row the bar starts
// on; diagram: the block's RealDiagram or ComplexDiagram (as its
// ComplexMode says). Returns the row on which the user left the form.
int16_t Gegevens(int16_t row, ParamBlock *block, int16_t diagram);
